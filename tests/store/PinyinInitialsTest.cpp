/*
 * Checks PinyinInitials::of: lowercase initials for Chinese names, the middle dot skipped, Latin
 * letters kept, and one character for each initial from a to z except i, u and v.
 */
#include "store/PinyinInitials.h"

#include <gtest/gtest.h>

TEST(PinyinInitials, commonNamesGiveTheirInitials)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"王浩", "wh"},
        {u"张伟", "zw"},
        {u"欧阳娜娜", "oynn"},
        {u"迪丽努尔·艾力", "dlneal"},
        {u"Tom李", "toml"},
        {u"赵钱孙李", "zqsl"},
        {u"啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝座", "abcdefghjklmnopqrstwxyzz"},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(PinyinInitials::of(QString::fromUtf16(name)), QString::fromLatin1(initials));
}
