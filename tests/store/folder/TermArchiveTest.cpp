#include "store/folder/TermArchive.h"
#include "store/VelmoraError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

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
