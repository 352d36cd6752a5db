#include "store/record/StudentNotes.h"

#include "store/VelmoraError.h"
#include "store/record/SchoolStage.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::gbk;

namespace {

class StudentNotesTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    StudentNotes notes = StudentNotes::inDirectory(dir.path());
};

namespace {

// What a rename of the roster writes into the notes file.
void rename(const StudentNotes& notes, const QList<StudentNotes::Renaming>& renames)
{
    if (const std::optional<QByteArray> bytes = notes.renamedBytes(renames))
        TestSupport::writeFile(notes.path(), *bytes);
}

} // namespace

TEST_F(StudentNotesTest, notesAreStoredAsReadableLinesAndReadBack)
{
    notes.add(QStringLiteral("张三"),
              {QDate(2026, 9, 15), QStringLiteral("当上了数学课代表\n作业收发及时 "), true});
    notes.add(QStringLiteral("李四"), {QDate(2026, 10, 8), QStringLiteral("上课爱接话"), false});
    notes.add(QStringLiteral("张三"), {QDate(2026, 10, 20), QStringLiteral("运动会800米第二名"), false});
    notes.setHighlight(QStringLiteral("张三"), 1, true);

    EXPECT_EQ(TestSupport::readFile(notes.path()),
              gbk(QStringLiteral("[张三]\r\n2026-09-15 ★ 当上了数学课代表 作业收发及时\r\n"
                                 "2026-10-20 ★ 运动会800米第二名\r\n[李四]\r\n2026-10-08 上课爱接话\r\n")));
    EXPECT_EQ(notes.notesOf(QStringLiteral("李四")),
              (QList<Note>{{QDate(2026, 10, 8), QStringLiteral("上课爱接话"), false}}));
    EXPECT_EQ(
        notes.highlightsByName().value(QStringLiteral("张三")),
        (QStringList{QStringLiteral("当上了数学课代表 作业收发及时"), QStringLiteral("运动会800米第二名")}));
    EXPECT_THROW(notes.add(QStringLiteral("李四"), {QDate(), QStringLiteral(" \n "), false}), VelmoraError);

    notes.remove(QStringLiteral("李四"), 0);
    EXPECT_TRUE(notes.notesOf(QStringLiteral("李四")).isEmpty());
    EXPECT_FALSE(TestSupport::fromGbk(TestSupport::readFile(notes.path())).contains(QStringLiteral("李四")));
}

TEST_F(StudentNotesTest, aFileEditedElsewhereIsReadAsTheTeacherWroteIt)
{
    // UTF-8, LF line ends, a line without a date, blank lines and a note before any student.
    TestSupport::writeFile(notes.path(), QStringLiteral("迷路的一行\n[Tom]\n\n帮同学修好了自行车\n"
                                                        "2026-11-02 ★ 合唱比赛领唱\n")
                                             .toUtf8());
    EXPECT_EQ(notes.notesOf(QStringLiteral("tom")),
              (QList<Note>{{QDate(), QStringLiteral("帮同学修好了自行车"), false},
                           {QDate(2026, 11, 2), QStringLiteral("合唱比赛领唱"), true}}));
}

TEST_F(StudentNotesTest, renamingMovesTheNotesAndJoinsThemToTheNewNamesOwn)
{
    notes.add(QStringLiteral("王小明"), {QDate(2026, 9, 1), QStringLiteral("班长"), true});
    notes.add(QStringLiteral("王晓明"), {QDate(2026, 9, 2), QStringLiteral("爱读书"), false});
    notes.add(QStringLiteral("李娜"), {QDate(2026, 9, 3), QStringLiteral("合唱领唱"), false});
    rename(notes, {{QStringLiteral("王小明"), QStringLiteral("王晓明")}});
    EXPECT_TRUE(notes.notesOf(QStringLiteral("王小明")).isEmpty());
    EXPECT_EQ(notes.notesOf(QStringLiteral("王晓明")),
              (QList<Note>{{QDate(2026, 9, 2), QStringLiteral("爱读书"), false},
                           {QDate(2026, 9, 1), QStringLiteral("班长"), true}}));

    // Two students who trade names at once keep their own notes.
    rename(notes, {{QStringLiteral("王晓明"), QStringLiteral("李娜")},
                   {QStringLiteral("李娜"), QStringLiteral("王晓明")}});
    EXPECT_EQ(notes.notesOf(QStringLiteral("李娜")).size(), 2);
    EXPECT_EQ(notes.notesOf(QStringLiteral("王晓明")),
              (QList<Note>{{QDate(2026, 9, 3), QStringLiteral("合唱领唱"), false}}));

    // A rename of a student without notes leaves the file as it is.
    const QByteArray before = TestSupport::readFile(notes.path());
    rename(notes, {{QStringLiteral("赵六"), QStringLiteral("赵小六")}});
    EXPECT_EQ(TestSupport::readFile(notes.path()), before);
}

TEST_F(StudentNotesTest, aFileThatIsNoCleanTextIsNeverRewritten)
{
    const QByteArray damaged = gbk(QStringLiteral("[张三]\r\n班长\r\n")) + QByteArray("\x81\x20\xff", 3);
    TestSupport::writeFile(notes.path(), damaged);
    EXPECT_THROW(notes.add(QStringLiteral("张三"), {QDate(), QStringLiteral("新的一条"), false}),
                 VelmoraError);
    EXPECT_EQ(TestSupport::readFile(notes.path()), damaged);
}

TEST(CompositionSettingsTest, stageAndLengthTargetsLiveInTheirOwnSection)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    const CompositionSettings settings(record);
    // A record file of an earlier version: the libraries beside it were written for 初中.
    EXPECT_EQ(settings.stage(), SchoolStage::Junior);
    EXPECT_EQ(settings.lengthTarget(SchoolStage::Senior), (LengthRange{170, 250}));

    settings.setStage(SchoolStage::LowerPrimary);
    settings.setLengthTarget(SchoolStage::LowerPrimary, {60, 110});
    EXPECT_THROW(settings.setLengthTarget(SchoolStage::Senior, {200, 150}), VelmoraError);
    EXPECT_EQ(settings.stage(), SchoolStage::LowerPrimary);
    EXPECT_EQ(settings.lengthTarget(SchoolStage::LowerPrimary), (LengthRange{60, 110}));
    EXPECT_EQ(settings.lengthTarget(SchoolStage::UpperPrimary), (LengthRange{120, 180}));
    EXPECT_EQ(record.read(u"pysz", u"xueduan"), QStringLiteral("xiaoxuedi"));

    record.write(u"pysz", u"zishu.gaozhong", u"很长");
    EXPECT_EQ(settings.lengthTarget(SchoolStage::Senior), (LengthRange{170, 250}));
    EXPECT_EQ(CompositionSettings::libraryDirectory(dir.path(), SchoolStage::UpperPrimary),
              QDir(dir.path()).filePath(QStringLiteral("xiaoxue")));
    EXPECT_EQ(CompositionSettings::libraryDirectory(dir.path(), SchoolStage::Junior), dir.path());
}

} // namespace
