#include "store/folder/TermArchive.h"
#include "store/VelmoraError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using TestSupport::gbk;

class TermArchiveTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    RecordFile record{dir.filePath(QStringLiteral("dezod.ini"))};
    const QByteArray term1 = gbk(QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n张三=张三：第一学期。\r\n"
                                                "李四=李四：很好。\r\n退学的=退学的：留着。\r\n"
                                                "[xs]\r\n1=张三\r\n[setup]\r\nteacher=王老师\r\n"));
    const QStringList roster{QStringLiteral("张三"), QStringLiteral("李四")};
};

TEST_F(TermArchiveTest, newTermKeepsADatedCopyAndEmptiesTheClassCommentsOnly)
{
    TestSupport::writeFile(record.path(), term1);
    const QString copy =
        TermArchive::startNewTerm(record, roster, QDateTime(QDate(2027, 1, 20), QTime(16, 5, 9)));
    EXPECT_EQ(copy, dir.filePath(QStringLiteral("archive/dezod-20270120-160509.ini")));
    EXPECT_EQ(TestSupport::readFile(copy), term1);

    EXPECT_EQ(record.read(RecordFile::kCommentSection, QStringLiteral("张三")), QString());
    EXPECT_EQ(record.read(RecordFile::kCommentSection, QStringLiteral("李四")), QString());
    EXPECT_EQ(record.read(RecordFile::kCommentSection, QStringLiteral("退学的")),
              QStringLiteral("退学的：留着。"));
    EXPECT_EQ(record.read(RecordFile::kRosterSection, RecordFile::kRosterKey), QStringLiteral("张三 李四"));
    EXPECT_EQ(record.read(RecordFile::kSetSection, QStringLiteral("1")), QStringLiteral("张三"));
    EXPECT_EQ(record.read(RecordFile::kSetupSection, QStringLiteral("teacher")), QStringLiteral("王老师"));

    // The next term's archive is the newest; the first stays as it was.
    record.write(RecordFile::kCommentSection, QStringLiteral("张三"), QStringLiteral("张三：第二学期。"));
    TermArchive::startNewTerm(record, roster, QDateTime(QDate(2027, 7, 2), QTime(9, 0)));
    const QStringList archives = TermArchive::archives(record.path());
    ASSERT_EQ(archives.size(), 2);
    EXPECT_EQ(archives.last(), copy);
    EXPECT_EQ(TermArchive::lastTerm(record.path())->read(RecordFile::kCommentSection, QStringLiteral("张三")),
              QStringLiteral("张三：第二学期。"));
}

TEST_F(TermArchiveTest, anArchiveThatCannotBeWrittenEmptiesNothing)
{
    TestSupport::writeFile(record.path(), term1);
    // A file where the archive folder belongs.
    TestSupport::writeFile(dir.filePath(QStringLiteral("archive")), QByteArray("x"));
    EXPECT_THROW(TermArchive::startNewTerm(record, roster), VelmoraError);
    EXPECT_EQ(TestSupport::readFile(record.path()), term1);
    EXPECT_FALSE(TermArchive::lastTerm(record.path()));
}

// A finished term as 新学期 leaves it: the record copy and, with the same stamp, the notes of that term.
class ArchivedTermTest : public TermArchiveTest
{
protected:
    const QString termPath = dir.filePath(QStringLiteral("archive/dezod-20261213-160509.ini"));
    const QString notesFile = dir.filePath(QStringLiteral("archive/czjl-20261213-160509.txt"));

    void SetUp() override
    {
        QDir(dir.path()).mkpath(TermArchive::kFolder);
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
    TestSupport::writeFile(dir.filePath(QStringLiteral("archive/czjl-20270701-090000.txt")),
                           gbk(QStringLiteral("[王五]\r\n2027-03-01 下学期的\r\n")));
    const QByteArray term = TestSupport::readFile(termPath);

    EXPECT_EQ(TermArchive::archivedAt(termPath), QDateTime(QDate(2026, 12, 13), QTime(16, 5, 9)));
    EXPECT_EQ(TermArchive::notesPath(termPath), notesFile);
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
        ASSERT_EQ(students.size(), 3);
        EXPECT_EQ(students[0].comment, QStringLiteral("张三：上学期。"));
        for (const TermArchive::TermStudent& student : students)
            EXPECT_TRUE(student.notes.isEmpty()) << student.student.name.toStdString();
    }
    // A path that is no archived term's copy has no stamp and so no notes.
    EXPECT_EQ(TermArchive::notesPath(record.path()), std::nullopt);
    EXPECT_FALSE(TermArchive::archivedAt(record.path()).isValid());
}
