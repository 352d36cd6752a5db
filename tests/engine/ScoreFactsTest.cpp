#include "engine/ScoreFacts.h"
#include "store/format/RosterImport.h"
#include "store/format/ScoreSheetImport.h"
#include "store/record/Roster.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(ROSTER_FIXTURES "/") + QString::fromUtf8(name);
}

// The fixtures' class of 45 and its two exams: scores fall with the student's place in the list; in
// the final the 41st student climbs to the top in 数学, the 11th is first in 语文 in both, and the last
// misses the 英语 paper.
class ScoreFactsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        students = Roster::withDistinctEntries(
            {}, RosterImport::fromFile(fixture("scores-midterm.xlsx")).students, true);
        for (const Student& student : students)
            names.append(student.name);
        exams = {
            ScoreSheetImport::fromFile(fixture("scores-midterm.xlsx"), students, QStringLiteral("期中考试"))
                .exam,
            ScoreSheetImport::fromFile(fixture("scores-final.xlsx"), students, QStringLiteral("期末考试"))
                .exam};
    }

    Students students;
    QStringList names;
    QList<Exam> exams;
};

} // namespace

TEST_F(ScoreFactsTest, suggestedGroupsTakeTheirSharesOfTheClass)
{
    const ScoreFacts::SuggestedGroups groups = ScoreFacts::suggestedGroups(exams, names, {});
    // The 11th, first in 语文, is among the best; the 41st climbed out of the last; the last missed a paper.
    EXPECT_EQ(groups.top, names.mid(0, 8) << names[10]);
    EXPECT_EQ(groups.bottom, QStringList(names.mid(37, 3)) << names.mid(41, 4));
    EXPECT_EQ(groups.progress, QStringList{names[40]});

    const ScoreFacts::SuggestedGroups wider = ScoreFacts::suggestedGroups(exams, names, {40, 40, 15});
    EXPECT_EQ(wider.top.size(), 18);
    EXPECT_EQ(wider.bottom.size(), 18);
    EXPECT_TRUE(ScoreFacts::suggestedGroups(exams.mid(0, 1), names, {}).progress.isEmpty());
}

TEST_F(ScoreFactsTest, eachNotableStudentGetsOneFactAndNoSentenceSaysANumberOrAPlace)
{
    using Kind = ScoreFacts::Fact::Kind;
    EXPECT_EQ(ScoreFacts::notableFact(exams, names[40]),
              (ScoreFacts::Fact{Kind::SubjectGain, QStringLiteral("数学")}));
    EXPECT_EQ(ScoreFacts::notableFact(exams, names[10]),
              (ScoreFacts::Fact{Kind::StrongSubject, QStringLiteral("语文")}));
    EXPECT_EQ(ScoreFacts::notableFact(exams, names[20]), std::nullopt);
    EXPECT_EQ(ScoreFacts::notableFact({}, names[40]), std::nullopt);

    const QRegularExpression forbidden(QStringLiteral("[0-9０-９]|名次|排名|第|分数|同学|班级"));
    int withFact = 0;
    for (const QString& name : names) {
        const std::optional<ScoreFacts::Fact> fact = ScoreFacts::notableFact(exams, name);
        if (!fact)
            continue;
        ++withFact;
        for (const SchoolStage stage : kAllSchoolStages) {
            for (int variant = 0; variant < 3; ++variant) {
                const QString sentence = ScoreFacts::sentence(*fact, stage, variant);
                EXPECT_FALSE(sentence.contains(forbidden)) << sentence.toStdString();
                EXPECT_TRUE(sentence.endsWith(u'。') || sentence.endsWith(u'！')) << sentence.toStdString();
                EXPECT_TRUE(fact->subject.isEmpty() || sentence.contains(fact->subject))
                    << sentence.toStdString();
            }
        }
    }
    // The top of the class in some subject, and the one who climbed; not the middle.
    EXPECT_GE(withFact, 9);
    EXPECT_LE(withFact, 12);
}

TEST_F(ScoreFactsTest, theLineUnderTheEditorShowsEachSubjectsDirection)
{
    EXPECT_EQ(ScoreFacts::summaryLine(exams, names[40]),
              QStringLiteral("期中 → 期末：语文 →，数学 ↑，英语 →"));
    EXPECT_EQ(ScoreFacts::summaryLine(exams, names[20]),
              QStringLiteral("期中 → 期末：语文 →，数学 →，英语 →"));
    EXPECT_EQ(ScoreFacts::summaryLine(exams.mid(0, 1), names[10]), QStringLiteral("期中：语文在班级前列"));
    EXPECT_EQ(ScoreFacts::summaryLine(exams.mid(0, 1), names[30]), QStringLiteral("期中：已导入成绩"));
    EXPECT_TRUE(ScoreFacts::summaryLine(exams, QStringLiteral("转来的学生")).isEmpty());
}
