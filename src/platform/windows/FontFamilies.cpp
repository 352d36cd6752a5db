#include "platform/FontFamilies.h"

// 微软雅黑, 宋体 and 楷体 come with every Chinese Windows; the others are for Wine and odd installs.
namespace FontFamilies {

QStringList screen()
{
    return {QStringLiteral("Microsoft YaHei"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("WenQuanYi Zen Hei")};
}

QStringList song()
{
    return {QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("AR PL UMing CN")};
}

QStringList kai()
{
    return {QStringLiteral("KaiTi"), QStringLiteral("STKaiti"), QStringLiteral("AR PL UKai CN"),
            QStringLiteral("Noto Serif CJK SC")};
}

} // namespace FontFamilies
