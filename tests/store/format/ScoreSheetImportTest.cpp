/*
 * Tests that ScoreSheetImport turns a score table into an exam for a class. It takes the subjects
 * from the header, matches each row to a student by number or by name, and keeps a missing or 缺考
 * score as an empty value. Students found on only one side are listed, and leftOutMessage names
 * them. fixtureClass keys two same-named students apart, so only the number can tell their rows
 * apart. A table that cannot be read right is refused whole with a VelmoraError that gives the
 * reason.
 */
#include "store/format/ScoreSheetImport.h"
#include "store/VelmoraError.h"
#include "store/format/RosterImport.h"
#include "store/record/Roster.h"

#include <gtest/gtest.h>

namespace {

QString fixture(const char* name)
{
    // ROSTER_FIXTURES is a string literal, so it joins "/" at compile time, and the file name is
    // appended to the result.
    return QStringLiteral(ROSTER_FIXTURES "/") + QString::fromUtf8(name);
}

// The class of the score fixtures, keyed as the roster dialog keys it: the second 王浩 has an entry of
// his own, so the sheet's name alone cannot find him.
Students fixtureClass()
{
    const Students listed = RosterImport::fromFile(fixture("scores-midterm.xlsx")).students;
    return Roster::withDistinctEntries({}, listed, true);
}

RosterImport::Table table(const char* csv)
{
    return RosterImport::csvTable(QString::fromUtf8(csv), u',');
}

// Builds a class from name and number pairs with the third field left default; an empty number
// leaves matching to the name alone.
Students students(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list)
{
    Students result;
    for (const auto& [name, number] : list)
        result.append({QString::fromUtf16(name), QString::fromUtf16(number), {}});
    return result;
}

} // namespace

TEST(ScoreSheetImport, anExamSystemsSheetIsMatchedByNumberWithItsSubjectsAndAbsences)
{
    const Students students = fixtureClass();
    ASSERT_EQ(students.size(), 45);
    // The first two entries are the two 王浩 of the sheet, and their names must differ, or the
    // per-student lookups below would read one key twice.
    ASSERT_NE(students[0].name, students[1].name);

    const ScoreSheetImport::Result result =
        ScoreSheetImport::fromFile(fixture("scores-final.xlsx"), students, QStringLiteral("期末考试"));
    EXPECT_EQ(result.exam.name, QStringLiteral("期末考试"));
    // 总分 and 班级排名 are not subjects.
    EXPECT_EQ(result.exam.subjects,
              QStringList({QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")}));
    // One score list per student of the class: all 45 rows matched.
    EXPECT_EQ(result.exam.scores.size(), 45);
    EXPECT_TRUE(result.notInClass.isEmpty());
    EXPECT_TRUE(result.notInSheet.isEmpty());
    // Each 王浩 gets his own scores.
    EXPECT_EQ(result.exam.scores.value(students[0].name).value(0), 98.0);
    EXPECT_EQ(result.exam.scores.value(students[1].name).value(0), 96.8);
    // "缺考" is an absent score.
    EXPECT_EQ(result.exam.scores.value(students[44].name).value(2), std::nullopt);
    EXPECT_TRUE(ScoreSheetImport::leftOutMessage(result).isEmpty());
}

TEST(ScoreSheetImport, studentsMissingOnEitherSideAreNamedAndTheRestIsTaken)
{
    // No numbers are given here, so every row is matched by name, and 王浩(2) is an entry name no
    // sheet row carries.
    const Students students = ::students({{u"王浩", u""}, {u"王浩(2)", u""}, {u"李娜", u""}, {u"张伟", u""}});
    Students sameName = students;
    // A copy where two entries share the name 王浩, for the second table below.
    sameName[1].name = QStringLiteral("王浩");
    // The blank line is skipped, and 张伟's empty 语文 cell gives an empty score, just as 缺考 does for
    // 李娜.
    const ScoreSheetImport::Result result =
        ScoreSheetImport::fromTable(table("姓名,语文,数学\n李娜,90,缺考\n赵六,80,70\n\n张伟,,88.5\n"),
                                    students, QStringLiteral("期中考试"));
    EXPECT_EQ(result.exam.scores.value(QStringLiteral("李娜")),
              (QList<std::optional<double>>{90.0, std::nullopt}));
    EXPECT_EQ(result.exam.scores.value(QStringLiteral("张伟")),
              (QList<std::optional<double>>{std::nullopt, 88.5}));
    EXPECT_EQ(result.notInClass, QStringList{QStringLiteral("赵六")});
    // Both 王浩 entries lack a row, and they are listed in class order.
    EXPECT_EQ(result.notInSheet, QStringList({QStringLiteral("王浩"), QStringLiteral("王浩(2)")}));
    const QString message = ScoreSheetImport::leftOutMessage(result);
    EXPECT_TRUE(message.contains(QStringLiteral("赵六"))) << message.toStdString();
    // The message joins left-out names with 、.
    EXPECT_TRUE(message.contains(QStringLiteral("王浩、王浩(2)"))) << message.toStdString();

    // Two students of one name: the name alone finds neither.
    const ScoreSheetImport::Result shared = ScoreSheetImport::fromTable(
        table("姓名,语文\n王浩,90\n李娜,80\n"), sameName, QStringLiteral("期中考试"));
    ASSERT_EQ(shared.notInClass.size(), 1);
    // The lone 王浩 row matches neither entry, so it is left out, and its entry mentions 学号.
    EXPECT_TRUE(shared.notInClass[0].contains(QStringLiteral("学号")));
}

TEST(ScoreSheetImport, aSheetThatCannotBeReadRightIsRefusedWhole)
{
    const Students students = ::students({{u"王浩", u"20240301"}, {u"李娜", u"20240302"}});
    const struct
    {
        const char* csv;
        const char* reason;
    } cases[] = {
        {"学号,姓名,总分\n20240301,王浩,90\n", "找不到表头"},
        {"学号,姓名,语文\n20240301,王浩,优\n", "第 2 行“语文”一栏不是分数：“优”"},
        {"学号,姓名,语文\n20240301,王浩,90\n20240301,王浩,91\n", "第 2 行和第 3 行是同一个学生“王浩”"},
        {"学号,姓名,语文\n20240309,赵六,90\n", "没有一个学生对得上本班名单"},
    };
    // Each table must throw; reaching ADD_FAILURE means a bad table was accepted. Rows are counted
    // with the header as row 1, so the first data row is 第 2 行.
    for (const auto& c : cases) {
        try {
            ScoreSheetImport::fromTable(table(c.csv), students, QStringLiteral("期中考试"));
            ADD_FAILURE() << c.csv;
        } catch (const VelmoraError& error) {
            // Only the reason must appear in the message, so the text around it may differ.
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.reason)))
                << error.message().toStdString();
        }
    }
}
