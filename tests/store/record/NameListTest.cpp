/*
 * Tests NameList. split breaks text on ASCII spaces only, drops empty pieces, keeps duplicates and
 * keeps at most kMaxNames names, while count reports every name past that limit. joinRoster and
 * joinSet differ by a trailing space, and sameName ignores only ASCII letter case.
 */
#include "store/record/NameList.h"

#include <gtest/gtest.h>

TEST(NameList, splitsByTheOneRule)
{
    struct Case
    {
        QString text;
        QStringList names;
    };
    const Case cases[] = {
        {QString(), {QString()}},
        {QStringLiteral("张三"), {QStringLiteral("张三")}},
        {QStringLiteral("张三 李四 "), {QStringLiteral("张三"), QStringLiteral("李四")}},
        {QStringLiteral("  张三   李四"), {QStringLiteral("张三"), QStringLiteral("李四")}},
        {QStringLiteral("张三\u3000李四"), {QStringLiteral("张三\u3000李四")}},
        {QStringLiteral("张三\t李四"), {QStringLiteral("张三\t李四")}},
        {QStringLiteral("张三 李四 张三"),
         {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("张三")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameList::split(c.text), c.names) << c.text.toStdString();
}

TEST(NameList, takesAtMostAThousandNames)
{
    QStringList names;
    for (int i = 0; i <= NameList::kMaxNames; ++i)
        names.append(QStringLiteral("学生%1").arg(i));
    // kMaxNames + 1 names go in and split keeps the first kMaxNames, so the last one kept is
    // 学生999.
    const QStringList taken = NameList::split(NameList::joinRoster(names));
    ASSERT_EQ(taken.size(), NameList::kMaxNames);
    EXPECT_EQ(taken.back(), QStringLiteral("学生999"));
    EXPECT_EQ(NameList::count(NameList::joinRoster(names)), NameList::kMaxNames + 1)
        << "counts past the limit";
    EXPECT_EQ(NameList::count(u"  张三   李四 "), 2);
}

TEST(NameList, joinsRosterAndSetsTheirOwnWay)
{
    const QStringList names = {QStringLiteral("张三"), QStringLiteral("李四")};
    EXPECT_EQ(NameList::joinRoster(names), QStringLiteral("张三 李四"));
    EXPECT_EQ(NameList::joinSet(names), QStringLiteral("张三 李四 "));
    // split drops the trailing space that joinSet adds, so the joined names come back unchanged.
    EXPECT_EQ(NameList::split(NameList::joinSet(names)), names);
}

TEST(NameList, sameNameIgnoresLatinCaseOnly)
{
    EXPECT_TRUE(NameList::sameName(u"Tom张", u"tOM张"));
    EXPECT_FALSE(NameList::sameName(u"Tom", u"Tom "));
    EXPECT_FALSE(NameList::sameName(u"Ａ", u"ａ")) << "full-width letters are other characters";
}
