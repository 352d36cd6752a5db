/*
 * Checks RecordFile in a temporary directory. A missing file, a directory in its place and an
 * absent key all read as empty strings, and writes go out GBK-encoded with CRLF lines. A failed
 * write throws VelmoraError and leaves the file's bytes as they were. A shipped dezod.dat is
 * renamed to dezod.ini only when no dezod.ini exists.
 */
#include "store/RecordFile.h"
#include "store/VelmoraError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::gbk;

class RecordFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // dir is declared before record, so it is created before record is built from its path.
    RecordFile record = RecordFile::inDirectory(dir.path());
    QString iniPath() const { return dir.filePath(QStringLiteral("dezod.ini")); }
    QString datPath() const { return dir.filePath(QStringLiteral("dezod.dat")); }
};

TEST_F(RecordFileTest, missingFileReadsEmptyAndFirstWriteCreatesIt)
{
    EXPECT_EQ(record.read(u"md", u"md"), QString());
    record.write(u"py", u"张三", u"张三：好学生");
    EXPECT_EQ(TestSupport::readFile(iniPath()), gbk(QStringLiteral("[py]\r\n张三=张三：好学生\r\n")));
}

TEST_F(RecordFileTest, writesAreSeenByTheNextRead)
{
    record.write(u"py", u"Tom", u"Tom：好");
    // A fresh RecordFile finds the value with the section and key written in another case.
    EXPECT_EQ(RecordFile(iniPath()).read(u"PY", u"tom"), QStringLiteral("Tom：好"));
}

TEST_F(RecordFileTest, readOnlyFileFailsWithItsPathAndStaysWhole)
{
    record.write(u"py", u"张三", u"旧评语");
    const QByteArray before = TestSupport::readFile(iniPath());
    // The test is skipped when the file cannot be made immutable, since a write would then
    // succeed.
    if (!TestSupport::makeImmutable(iniPath(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    try {
        record.write(u"py", u"张三", u"新评语");
        ADD_FAILURE() << "write to a read-only file reported success";
    } catch (const VelmoraError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Unable to write to %1").arg(iniPath()));
    }
    // The attribute is cleared again before the check so the temporary directory can still be
    // removed.
    TestSupport::makeImmutable(iniPath(), false);
    EXPECT_EQ(TestSupport::readFile(iniPath()), before);
}

TEST_F(RecordFileTest, directoryInPlaceOfTheFileReadsEmptyAndRefusesWrites)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dezod.ini")));
    EXPECT_EQ(record.read(u"md", u"md"), QString());
    EXPECT_THROW(record.write(u"md", u"md", u"张三"), VelmoraError);
}

TEST_F(RecordFileTest, batchWriteStoresAllKeysInOneReplacement)
{
    record.write(u"xs", u"1", u"旧 ");
    record.write(u"xs", {{QStringLiteral("1"), QStringLiteral("张三 ")}, {QStringLiteral("2"), QString()}});
    // The trailing space is kept, and an empty value is written as a bare key followed by =.
    EXPECT_EQ(TestSupport::readFile(iniPath()), gbk(QStringLiteral("[xs]\r\n1=张三 \r\n2=\r\n")));
}

TEST_F(RecordFileTest, adoptsTheShippedCopyByRenaming)
{
    TestSupport::writeFile(datPath(), gbk(QStringLiteral("[md]\r\nmd=张三 李四\r\n")));
    RecordFile::adoptShippedCopy(dir.path());
    EXPECT_FALSE(QFile::exists(datPath()));
    EXPECT_EQ(record.read(u"md", u"md"), QStringLiteral("张三 李四"));
}

TEST_F(RecordFileTest, adoptionLeavesAnExistingRecordFileAlone)
{
    TestSupport::writeFile(iniPath(), gbk(QStringLiteral("[md]\r\nmd=王五\r\n")));
    TestSupport::writeFile(datPath(), gbk(QStringLiteral("[md]\r\nmd=张三\r\n")));
    RecordFile::adoptShippedCopy(dir.path());
    // The shipped copy stays, and reads still come from the existing file.
    EXPECT_TRUE(QFile::exists(datPath()));
    EXPECT_EQ(record.read(u"md", u"md"), QStringLiteral("王五"));
}

TEST_F(RecordFileTest, adoptionWithoutShippedCopyIsSilent)
{
    RecordFile::adoptShippedCopy(dir.path());
    EXPECT_FALSE(QFile::exists(iniPath()));
    EXPECT_EQ(record.read(u"md", u"md"), QString());
}
