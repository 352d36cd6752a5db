/*
 * Checks that PinyinInitials::matches finds a name by the initials of its leading characters. The
 * cases cover a compound surname, a name with a middle dot, Latin letters kept as themselves and a
 * run of characters spanning many initials. Reversed initials must not match.
 */
#include "store/library/PinyinInitials.h"

#include <gtest/gtest.h>

// A teacher finds a student by the initials of the name's first characters.
TEST(PinyinInitials, namesAreFoundByTheInitialsOfTheirFirstCharacters)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"王浩", "wh"},
        {u"张伟", "zw"},
        {u"欧阳娜娜", "oynn"},
        {u"迪丽努尔·艾力", "dlne"},
        {u"Tom李", "toml"},
        {u"赵钱孙李", "zqsl"},
        {u"啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝座", "abcdefghjklmnopqrstwxyzz"},
    };
    for (const auto& [name, initials] : cases) {
        const QString wanted = QString::fromLatin1(initials);
        // Only as many characters as there are initials are passed; for example, dlne gets the
        // first four characters of 迪丽努尔·艾力.
        EXPECT_TRUE(PinyinInitials::matches(QStringView(name).left(wanted.size()), wanted))
            << QString::fromUtf16(name).toStdString();
    }
    EXPECT_FALSE(PinyinInitials::matches(u"王浩", u"hw"));
}
