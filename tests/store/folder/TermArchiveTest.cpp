/*
 * Checks TermArchive's read-only view of a finished term: the date and time stamped into an
 * archived record copy's file name, the notes file that shares that stamp, and the roster with
 * each student's comment and notes. The fixture writes a GBK term copy under the archive folder.
 * The live record file is never created, so any write would show up as a new file.
 */
#include "store/folder/TermArchive.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using TestSupport::gbk;

// A finished term as 新学期 leaves it: the record copy and, with the same stamp, the notes of that term.
class ArchivedTermTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Only record.path() is used, to show the live record is never created and that a path with no
    // stamp yields none.
    RecordFile record{dir.filePath(QStringLiteral("dezod.ini"))};
    // The stamp 20261213-160509 in this name is what archivedAt turns into 2026-12-13 16:05:09.
    const QString termPath = dir.filePath(QStringLiteral("archive/dezod-20261213-160509.ini"));
    // Same stamp with the czjl prefix: this is the notes file notesPath must pair with termPath.
    const QString notesFile = dir.filePath(QStringLiteral("archive/czjl-20261213-160509.txt"));

    void SetUp() override
    {
        QDir(dir.path()).mkpath(TermArchive::kFolder);
        // 王五 is in the md roster line but has no py, xh or xb entry, so the expected result gives
        // that student empty fields.
        TestSupport::writeFile(termPath,
                               gbk(QStringLiteral("[md]\r\nmd=张三 Li 王五\r\n[py]\r\n张三=张三：上学期。\r\n"
                                                  "Li=Li：好。\r\n[xh]\r\n张三=01\r\nLi=02\r\n"
                                                  "[xb]\r\n张三=男\r\nLi=女\r\n")));
    }
};

TEST_F(ArchivedTermTest, aTermReadsItsRosterCommentsAndTheNotesKeptWithItWithoutWritingAnything)
{
    // The notes name students as the teacher typed them; a later term's notes are not this term's.
    const QByteArray notes = gbk(QStringLiteral("[张三]\r\n2026-10-20 ★ 运动会800米第二名\r\n"
                                                "[LI]\r\n2026-11-02 当上了纪律委员\r\n没有日期的一条\r\n"));
    TestSupport::writeFile(notesFile, notes);
    // A notes file with a different stamp; its 王五 entry must not reach this term's students.
    TestSupport::writeFile(dir.filePath(QStringLiteral("archive/czjl-20270701-090000.txt")),
                           gbk(QStringLiteral("[王五]\r\n2027-03-01 下学期的\r\n")));
    const QByteArray term = TestSupport::readFile(termPath);

    EXPECT_EQ(TermArchive::archivedAt(termPath), QDateTime(QDate(2026, 12, 13), QTime(16, 5, 9)));
    EXPECT_EQ(TermArchive::notesPath(termPath), notesFile);
    // The notes section [LI] lands on student Li, so notes names match roster names regardless of
    // Latin case. A leading ★ becomes the true flag and is cut from the text. A line with no date
    // gets an invalid QDate.
    const QList<TermArchive::TermStudent> expected{
        {{QStringLiteral("张三"), QStringLiteral("01"), QStringLiteral("男")},
         QStringLiteral("张三：上学期。"),
         {{QDate(2026, 10, 20), QStringLiteral("运动会800米第二名"), true}}},
        {{QStringLiteral("Li"), QStringLiteral("02"), QStringLiteral("女")},
         QStringLiteral("Li：好。"),
         {{QDate(2026, 11, 2), QStringLiteral("当上了纪律委员"), false},
          {QDate(), QStringLiteral("没有日期的一条"), false}}},
        {{QStringLiteral("王五"), {}, {}}, {}, {}},
    };
    EXPECT_EQ(TermArchive::readTerm(termPath), expected);

    // Nothing is written: both files keep their bytes, the archive holds exactly the two notes
    // files plus the term copy, and the live record is still absent.
    EXPECT_EQ(TestSupport::readFile(termPath), term);
    EXPECT_EQ(TestSupport::readFile(notesFile), notes);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("archive"))).entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(QFileInfo::exists(record.path()));
}

TEST_F(ArchivedTermTest, aTermWithoutItsNotesFileHasNoNotes)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
    };
    // The cases share one fixture and run in order, so each case also sees the files the earlier
    // cases made.
    const Case cases[] = {
        {"archived before notes went with the term", [] {}},
        {"only another term has notes",
         [&] {
             TestSupport::writeFile(dir.filePath(QStringLiteral("archive/czjl-20260701-090000.txt")),
                                    gbk(QStringLiteral("[张三]\r\n2026-03-01 别的学期\r\n")));
         }},
        {"a folder where the notes file would be", [&] { QDir(dir.path()).mkpath(notesFile); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(TermArchive::notesPath(termPath), std::nullopt);
        const QList<TermArchive::TermStudent> students = TermArchive::readTerm(termPath);
        // ASSERT stops the loop, so the index into students below is never out of range.
        ASSERT_EQ(students.size(), 3);
        EXPECT_EQ(students[0].comment, QStringLiteral("张三：上学期。"));
        for (const TermArchive::TermStudent& student : students)
            EXPECT_TRUE(student.notes.isEmpty()) << student.student.name.toStdString();
    }
    // A path that is no archived term's copy has no stamp and so no notes.
    EXPECT_EQ(TermArchive::notesPath(record.path()), std::nullopt);
    // Without a stamp, archivedAt gives an invalid QDateTime rather than some default time.
    EXPECT_FALSE(TermArchive::archivedAt(record.path()).isValid());
}
