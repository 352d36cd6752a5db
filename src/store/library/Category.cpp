/*
 * Holds the file name, tab caption and required count of each category, one row per Category in
 * enum order, since categoryInfo indexes the array by the enumerator's value. Duty draws from 40
 * positions, every other category from 100.
 */
#include "store/library/Category.h"

const CategoryInfo& categoryInfo(Category category)
{
    static const std::array<CategoryInfo, kCategoryCount> infos = {{
        {QStringLiteral("yinx.dat"), QStringLiteral("印象"), 100},
        {QStringLiteral("jilv.dat"), QStringLiteral("纪律"), 100},
        {QStringLiteral("keta.dat"), QStringLiteral("课堂"), 100},
        {QStringLiteral("faya.dat"), QStringLiteral("发言"), 100},
        {QStringLiteral("zuoy.dat"), QStringLiteral("作业"), 100},
        {QStringLiteral("gong.dat"), QStringLiteral("工作"), 40},
        {QStringLiteral("chen.dat"), QStringLiteral("成绩"), 100},
        {QStringLiteral("qiwa.dat"), QStringLiteral("期望"), 100},
    }};
    return infos[static_cast<std::size_t>(indexOf(category))];
}
