/*
 * Tests SentenceSearch::matches against one sentence that mixes Chinese and Latin text, and
 * PinyinInitials::of for single characters, including one with two readings.
 */
#include "store/library/SentenceSearch.h"
#include "store/library/PinyinInitials.h"

#include <gtest/gtest.h>

TEST(SentenceSearch, findsTextOrPinyinInitials)
{
    struct Case
    {
        const char* query;
        bool matches;
    };
    const QString sentence = QStringLiteral("你上课认真听讲，作业Word版也按时交。");
    // Surrounding spaces are trimmed and case is ignored. Initials must come from consecutive
    // characters: rt skips 真 and fails, and a space inside the query prevents a match. The empty
    // query matches.
    const Case cases[] = {
        {"认真", true},
        {" 认真 ", true},
        {"rz", true},
        {"RZTJ", true},
        {"zyw", true}, // Latin letter as
                       // itself
        {"word", true},
        {"rt", false},
        {"认听", false},
        {"sk", true},
        {"r z", false},
        {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SentenceSearch::matches(sentence, QString::fromUtf8(c.query)), c.matches) << c.query;
}

TEST(PinyinInitials, knowsCommonHanziWithBothReadingsOfPolyphones)
{
    EXPECT_EQ(PinyinInitials::of(u'啊'), QStringLiteral("a"));
    EXPECT_EQ(PinyinInitials::of(u'座'), QStringLiteral("z"));
    EXPECT_EQ(PinyinInitials::of(u'哈'), QStringLiteral("h"));
    EXPECT_EQ(PinyinInitials::of(u'击'), QStringLiteral("j"));
    // 长 has two readings, so of returns both initials, and 张长江 matches zzj through the z reading.
    EXPECT_TRUE(PinyinInitials::of(u'长').contains(u'c'));
    EXPECT_TRUE(PinyinInitials::of(u'长').contains(u'z'));
    EXPECT_TRUE(PinyinInitials::of(u'，').isEmpty());
    EXPECT_TRUE(PinyinInitials::matches(QStringLiteral("张长江"), QStringLiteral("zzj")));
}
