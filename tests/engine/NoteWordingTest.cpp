/*
 * Checks NoteWording: problemOf and addressed over a table of notes about the student 甲七, the
 * openings and frames that Frames puts around notes, and the word tables behind subjectsOf and
 * refutes. Each Frames object is built from a std::mt19937_64 with a fixed seed and a class size.
 * The expected openings hold for the seeds given here.
 */
#include "engine/NoteWording.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A note, the text addressed must turn it into, and the Problem that problemOf must report;
// problem defaults to None for notes that are kept.
struct Case
{
    const char16_t* note;
    const char16_t* said; // nullptr: the note is left out
    NoteWording::Problem problem = NoteWording::Problem::None;
};

} // namespace

// Notes as teachers jot them, about the student 甲七.
TEST(NoteWording, jottedNotesAreSaidToTheStudentOrLeftOutWithTheirProblem)
{
    using Problem = NoteWording::Problem;
    // Kept notes lose their end punctuation and speak to 你. 你 either replaces 他, 她 or the
    // student's name, or is put in front, sometimes inside a frame such as 作为…，. Notes about
    // another person's deeds, or with a rank or a score, are dropped.
    const QList<Case> cases = {
        {u"你当上了数学课代表，作业收发及时", u"你当上了数学课代表，作业收发及时"},
        {u"当上数学课代表。", u"你当上数学课代表"},
        {u"爱问问题", u"你爱问问题"},
        {u"他当上了数学课代表，很负责", u"你当上了数学课代表，很负责"},
        {u"甲七这学期当上了数学课代表", u"你这学期当上了数学课代表"},
        {u"她在合唱比赛中担任领唱！", u"你在合唱比赛中担任领唱"},
        {u"运动会上她跑了第一", u"运动会上你跑了第一"},
        {u"其他同学有困难，他总是第一个帮忙", u"其他同学有困难，你总是第一个帮忙"},
        {u"值日班长管得好", u"作为值日班长，你管得好"},
        {u"宣传委员，黑板报获年级一等奖", u"你担任宣传委员，黑板报获年级一等奖"},
        {u"运动会800米第二名", u"你在运动会800米中获得了第二名"},
        {u"口算比赛全班第一", u"你在口算比赛中获得了全班第一"},
        {u"合唱比赛站第一排，声音洪亮", u"你在合唱比赛中站第一排，声音洪亮"},
        {u"模拟联合国大会上获“杰出代表”", u"你在模拟联合国大会上获“杰出代表”"},
        {u"这学期当选区三好学生", u"这学期你当选区三好学生"},
        {u"同桌生病时，她主动帮他补课", nullptr, Problem::ThirdPerson},
        {u"老师表扬了他的作文", nullptr, Problem::ThirdPerson},
        {u"上学期期末考了班级第30名，这学期进步到第12名", nullptr, Problem::RankOrScore},
        {u"数学考了98分", nullptr, Problem::RankOrScore},
        {u"数学全班第一", nullptr, Problem::RankOrScore},
        {u"期中排名进步了", nullptr, Problem::RankOrScore},
        {u"每天练字15分钟，十分认真", u"你每天练字15分钟，十分认真"},
    };
    for (const Case& c : cases) {
        const QString note = QString::fromUtf16(c.note);
        SCOPED_TRACE(note.toStdString());
        // Both calls get the student's name, so a note that names 甲七 can be rewritten to 你.
        EXPECT_EQ(NoteWording::problemOf(note, QStringLiteral("甲七")), c.problem);
        const std::optional<QString> said = NoteWording::addressed(note, QStringLiteral("甲七"));
        // value_or turns an unexpectedly dropped note into a readable mismatch instead of an
        // exception.
        if (c.said)
            EXPECT_EQ(said.value_or(QStringLiteral("(left out)")), QString::fromUtf16(c.said));
        else
            EXPECT_FALSE(said.has_value());
    }
}

TEST(NoteWording, aNoteThatTellsTimeAnywhereTakesNoGlueAndGlueVariesOverTheClass)
{
    std::mt19937_64 generator(3);
    NoteWording::Frames frames(generator, 45);
    // Notes holding 这学期, 本周 or 十月 get no opening, only a full stop; two notes are joined with ；.
    EXPECT_EQ(frames.highlight({QStringLiteral("你每天坚持读绘本，这学期读了三十多本")}),
              QStringLiteral("你每天坚持读绘本，这学期读了三十多本。"));
    EXPECT_EQ(frames.highlight({QStringLiteral("你本周值日特别认真")}),
              QStringLiteral("你本周值日特别认真。"));
    EXPECT_EQ(frames.highlight({QStringLiteral("你坚持晨跑"), QStringLiteral("你十月参加了合唱")}),
              QStringLiteral("你坚持晨跑；你十月参加了合唱。"));

    // Every student of a class of 45 has a note without a time: no frame opens more than nine.
    std::map<QString, int> openings;
    // 45 calls, one for each student, all on a note that tells no time.
    for (int i = 0; i < 45; ++i) {
        const QString sentence = frames.highlight({QStringLiteral("你爱问问题")});
        ASSERT_TRUE(sentence.endsWith(QStringLiteral("你爱问问题。"))) << sentence.toStdString();
        // Removing the note and its full stop leaves the opening, which is empty when none was
        // used.
        const QString glue = sentence.chopped(QStringLiteral("你爱问问题。").size());
        if (!glue.isEmpty())
            ++openings[glue];
    }
    // Exactly four distinct openings appear, and none of them more than nine times, so they spread
    // over the class.
    EXPECT_EQ(openings.size(), 4u);
    for (const auto& [glue, count] : openings)
        EXPECT_LE(count, 9) << glue.toStdString();
}

TEST(NoteWording, aConcernIsAskedOfAChildAndRemindedToAnOlderStudent)
{
    std::mt19937_64 generator(5);
    NoteWording::Frames frames(generator, 10);
    // LowerPrimary asks, with 老师有个小建议 and a closing 好吗？; Senior reminds, with 老师也想提醒你 and a
    // closing 。.
    const QString child = frames.concern(QStringLiteral("你课间爱在走廊追跑"), SchoolStage::LowerPrimary);
    EXPECT_TRUE(child.startsWith(QStringLiteral("老师有个小建议：你课间爱在走廊追跑，")))
        << child.toStdString();
    EXPECT_TRUE(child.endsWith(QStringLiteral("好吗？")));
    const QString older = frames.concern(QStringLiteral("你晚自习常说话"), SchoolStage::Senior);
    EXPECT_TRUE(older.startsWith(QStringLiteral("老师也想提醒你：你晚自习常说话，"))) << older.toStdString();
    EXPECT_TRUE(older.endsWith(u'。'));
}

TEST(NoteWording, subjectsAndDeniedTraitsFollowTheWordTables)
{
    // Categories come out in the order Duty, Homework here; a note that matches no table word
    // gives an empty list.
    EXPECT_EQ(NoteWording::subjectsOf(QStringLiteral("你当上了数学课代表，作业收发及时")),
              (QList<Category>{Category::Duty, Category::Homework}));
    EXPECT_EQ(NoteWording::subjectsOf(QStringLiteral("课间爱在走廊追跑")),
              QList<Category>{Category::Discipline});
    EXPECT_TRUE(NoteWording::subjectsOf(QStringLiteral("你爱读历史书")).isEmpty());

    const QString keepsAtIt = QStringLiteral("你在学农实践中第一个下地干活，最能吃苦");
    // refutes is true when the sentence denies a trait the note shows, here persistence against
    // 三分钟热度, and false for a sentence that does not touch it.
    EXPECT_TRUE(NoteWording::refutes(keepsAtIt,
                                     QStringLiteral("你聪明机灵，可做事常常只有三分钟热度，难以坚持到底。")));
    EXPECT_FALSE(NoteWording::refutes(keepsAtIt, QStringLiteral("你为人朴实，待人实在。")));
    // A sentence that denies the fault agrees with the note.
    EXPECT_FALSE(
        NoteWording::refutes(QStringLiteral("你值日很认真"), QStringLiteral("对待每一次作业，你都不马虎。")));
}
