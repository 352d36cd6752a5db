/*
 * Tests SentenceUsage, which counts how often each library sentence occurs in the class's
 * comments, per category. setComments replaces the whole class, setComment updates one student's
 * text, setSentences sets a category's sentences, and counts returns one number per sentence. The
 * tests check that one edit changes only that comment's share of the counts. They also check that
 * a category counted for the first time after edits sees the comments as they are at that point.
 */
#include "store/library/SentenceUsage.h"

#include <gtest/gtest.h>

namespace {

const QString kGood = QStringLiteral("你很好。");
const QString kGreat = QStringLiteral("你很棒。");

// The three comments hold 你很好。 three times in all and 你很棒。 never, so Impression starts at {3, 0,
// 0}; the empty sentence counts 0.
SentenceUsage classOfThree()
{
    SentenceUsage usage;
    usage.setSentences(Category::Impression, {kGood, kGreat, QString()});
    usage.setComments({QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")},
                      {QStringLiteral("张三：你很好。你很好。"), QStringLiteral("李四：你很好。"),
                       QStringLiteral("王五：")});
    return usage;
}

} // namespace

TEST(SentenceUsage, countsEveryUseInTheClassComments)
{
    struct Case
    {
        QStringList sentences;
        QString comment;
        QList<int> counts;
    };
    // A sentence that only partly appears counts 0, and so does any sentence against an empty
    // comment. A sentence held twice gets the same count in both places.
    const Case cases[] = {
        {{kGood, kGreat, QString()}, QStringLiteral("你很好。你很好。你很棒。"), {2, 1, 0}},
        // Occurrences overlap as they do in the text: "好好" twice in "好好好".
        {{QStringLiteral("好好"), QStringLiteral("好")}, QStringLiteral("好好好"), {2, 3}},
        {{QStringLiteral("你很好。希望你")}, QStringLiteral("你很好。希望"), {0}},
        {{kGood}, QString(), {0}},
        // A sentence held twice, and one sharing its first four characters with another.
        {{kGood, QStringLiteral("你很好。加油"), kGood}, QStringLiteral("你很好。加油！"), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SentenceUsage usage;
        usage.setComments({QStringLiteral("张三")}, {c.comment});
        usage.setSentences(Category::Duty, c.sentences);
        EXPECT_EQ(usage.counts(Category::Duty), c.counts) << qPrintable(c.comment);
    }
}

TEST(SentenceUsage, aChangedCommentIsCountedAgainAndTheRestStay)
{
    SentenceUsage usage = classOfThree();
    EXPECT_EQ(usage.counts(Category::Impression), (QList<int>{3, 0, 0}));

    // 张三's text goes from two uses of 你很好。 to one use of 你很棒。, so the counts move from {3, 0, 0}
    // to {1, 1, 0}.
    usage.setComment(QStringLiteral("张三"), QStringLiteral("张三：你很棒。"));
    EXPECT_EQ(usage.counts(Category::Impression), (QList<int>{1, 1, 0}));
    usage.setComment(QStringLiteral("王五"), QStringLiteral("王五：你很好。"));
    EXPECT_EQ(usage.counts(Category::Impression), (QList<int>{2, 1, 0}));
    // Emptying 李四's comment removes that comment's one use.
    usage.setComment(QStringLiteral("李四"), QString());
    EXPECT_EQ(usage.counts(Category::Impression), (QList<int>{1, 1, 0}));
    // Another library's counts are its own.
    EXPECT_EQ(usage.counts(Category::Grades), QList<int>());
}

TEST(SentenceUsage, aNewClassOrANewLibraryIsCountedWhole)
{
    SentenceUsage usage = classOfThree();
    // Replacing the class drops all three earlier comments; only 赵六's text counts.
    usage.setComments({QStringLiteral("赵六")}, {QStringLiteral("赵六：你很棒。你很好。")});
    EXPECT_EQ(usage.counts(Category::Impression), (QList<int>{1, 1, 0})) << "the old class is forgotten";

    usage.setSentences(Category::Impression, {kGreat, QStringLiteral("你")});
    // 你 occurs once in 你很棒。 and once in 你很好。 within 赵六's text, so it counts 2.
    EXPECT_EQ(usage.counts(Category::Impression), (QList<int>{1, 2}));
    usage.setComment(QStringLiteral("赵六"), QStringLiteral("赵六："));
    // Setting identical sentences again still gives the counts of the current text, {0, 0}, after
    // 赵六's comment was emptied.
    usage.setSentences(Category::Impression, {kGreat, QStringLiteral("你")});
    EXPECT_EQ(usage.counts(Category::Impression), (QList<int>{0, 0}))
        << "the same sentences keep their counts";
}

TEST(SentenceUsage, aLibraryFirstAskedForAfterChangesCountsTheCommentsAsTheyAreThen)
{
    SentenceUsage usage = classOfThree();
    usage.setSentences(Category::Grades, {kGreat, kGood, QStringLiteral("加油。")});
    EXPECT_EQ(usage.counts(Category::Impression), (QList<int>{3, 0, 0}));

    usage.setComment(QStringLiteral("张三"), QStringLiteral("张三：你很棒。加油。"));
    usage.setComment(QStringLiteral("王五"), QStringLiteral("王五：加油。加油。"));
    // Grades is first asked for after both edits. 张三 gives one 你很棒。 and one 加油。, 李四 gives one 你很好。
    // and 王五 gives two 加油。, which makes {1, 1, 3}.
    EXPECT_EQ(usage.counts(Category::Grades), (QList<int>{1, 1, 3}))
        << "a text the other library counted already, and texts counted only now";
    usage.setComment(QStringLiteral("李四"), QStringLiteral("李四：你很棒。"));
    EXPECT_EQ(usage.counts(Category::Grades), (QList<int>{2, 0, 3}));
    // Impression was last counted at {3, 0, 0}, and it now reflects all three edits as {0, 2, 0}.
    EXPECT_EQ(usage.counts(Category::Impression), (QList<int>{0, 2, 0}));
}
