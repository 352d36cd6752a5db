/*
 * Tests RecordFile, which reads and writes keyed values in sections of a text file in a directory
 * and writes it as GBK with CRLF line ends. A missing file, a folder in the file's place or a
 * non-text file reads as empty with problem() set. Writes to such files, or to a read-only file,
 * throw VelmoraError and leave the bytes as they were. A file in another encoding is rewritten on
 * the first write, a shipped dezod.dat can be adopted by renaming, and changes by other objects or
 * programs are seen on the next call.
 */
#include "store/record/RecordFile.h"
#include "store/VelmoraError.h"
#include "store/format/TextCodec.h"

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
    // inDirectory places the file at dezod.ini inside dir, the same path that iniPath returns.
    RecordFile record = RecordFile::inDirectory(dir.path());
    QString iniPath() const { return dir.filePath(QStringLiteral("dezod.ini")); }
    QString datPath() const { return dir.filePath(QStringLiteral("dezod.dat")); }
};

TEST_F(RecordFileTest, missingFileReadsEmptyAndFirstWriteCreatesIt)
{
    // Reading a missing file does not create it; the first write produces the section header and
    // key in GBK with CRLF.
    EXPECT_EQ(record.read(u"md", u"md"), QString());
    record.write(u"py", u"张三", u"张三：好学生");
    EXPECT_EQ(TestSupport::readFile(iniPath()), gbk(QStringLiteral("[py]\r\n张三=张三：好学生\r\n")));
}

TEST_F(RecordFileTest, writesAreSeenByTheNextRead)
{
    record.write(u"py", u"Tom", u"Tom：好");
    // Section and key lookups ignore case, so PY and tom find what py and Tom stored.
    EXPECT_EQ(RecordFile(iniPath()).read(u"PY", u"tom"), QStringLiteral("Tom：好"));
}

TEST_F(RecordFileTest, whatItWroteIsNeverReadInAnotherEncoding)
{
    // GBK whose bytes also read as UTF-8 Chinese ("中A"): only the memory of our write tells them apart.
    const QString gbkText = TestSupport::fromGbk("\xE4\xB8\xAD\x41");
    ASSERT_EQ(
        TextCodec::detect(gbk(QStringLiteral("[py]\r\nk=") + gbkText + QStringLiteral("\r\n"))).encoding,
        TextCodec::Encoding::Utf8);
    record.write(u"py", u"k", gbkText);
    EXPECT_EQ(record.read(u"py", u"k"), gbkText);
    // A second write must keep the earlier GBK value intact in the file as well, as the byte
    // comparison shows.
    record.write(u"py", u"l", u"再写一条");
    EXPECT_EQ(record.read(u"py", u"k"), gbkText);
    EXPECT_EQ(TestSupport::readFile(iniPath()),
              gbk(QStringLiteral("[py]\r\nk=%1\r\nl=再写一条\r\n").arg(gbkText)));
}

TEST_F(RecordFileTest, readOnlyFileFailsWithItsPathAndStaysWhole)
{
    record.write(u"py", u"张三", u"旧评语");
    const QByteArray before = TestSupport::readFile(iniPath());
    // If makeImmutable is not supported, the test is skipped rather than failed.
    if (!TestSupport::makeImmutable(iniPath(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    try {
        record.write(u"py", u"张三", u"新评语");
        ADD_FAILURE() << "write to a read-only file reported success";
    } catch (const VelmoraError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("无法写入文件“%1”：文件是只读的").arg(iniPath()));
    }
    // The attribute is cleared again before the comparison, so the directory can be removed
    // afterwards.
    TestSupport::makeImmutable(iniPath(), false);
    EXPECT_EQ(TestSupport::readFile(iniPath()), before);
}

TEST_F(RecordFileTest, directoryInPlaceOfTheFileReadsEmptyAndRefusesWrites)
{
    // A folder with the record file's name: reads give empty with a problem set, and writes throw
    // with the folder message.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dezod.ini")));
    EXPECT_EQ(record.read(u"md", u"md"), QString());
    EXPECT_FALSE(record.problem().isEmpty());
    try {
        record.write(u"md", u"md", u"张三");
        ADD_FAILURE() << "write into a folder reported success";
    } catch (const VelmoraError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("无法写入文件“%1”：同名的是一个文件夹，不是文件").arg(iniPath()));
    }
}

TEST_F(RecordFileTest, batchWriteStoresAllKeysInOneReplacement)
{
    record.write(u"xs", u"1", u"旧 ");
    // The batch replaces key 1 and adds key 2 with an empty value; the trailing spaces in values
    // are kept as written.
    record.write(u"xs", {{QStringLiteral("1"), QStringLiteral("张三 ")}, {QStringLiteral("2"), QString()}});
    EXPECT_EQ(TestSupport::readFile(iniPath()), gbk(QStringLiteral("[xs]\r\n1=张三 \r\n2=\r\n")));
}

TEST_F(RecordFileTest, adoptsTheShippedCopyByRenaming)
{
    TestSupport::writeFile(datPath(), gbk(QStringLiteral("[md]\r\nmd=张三 李四\r\n")));
    // The shipped dezod.dat is renamed to dezod.ini, so the .dat file is gone afterwards.
    RecordFile::adoptShippedCopy(dir.path());
    EXPECT_FALSE(QFile::exists(datPath()));
    EXPECT_EQ(record.read(u"md", u"md"), QStringLiteral("张三 李四"));
}

TEST_F(RecordFileTest, adoptionLeavesAnExistingRecordFileAlone)
{
    TestSupport::writeFile(iniPath(), gbk(QStringLiteral("[md]\r\nmd=王五\r\n")));
    TestSupport::writeFile(datPath(), gbk(QStringLiteral("[md]\r\nmd=张三\r\n")));
    // An existing dezod.ini takes precedence: the .dat file stays in place and the ini's value is
    // read.
    RecordFile::adoptShippedCopy(dir.path());
    EXPECT_TRUE(QFile::exists(datPath()));
    EXPECT_EQ(record.read(u"md", u"md"), QStringLiteral("王五"));
}

TEST_F(RecordFileTest, adoptionWithoutShippedCopyIsSilent)
{
    RecordFile::adoptShippedCopy(dir.path());
    EXPECT_FALSE(QFile::exists(iniPath()));
    EXPECT_EQ(record.read(u"md", u"md"), QString());
}

TEST_F(RecordFileTest, writeThatChangesNothingLeavesAReadOnlyFileAlone)
{
    record.write(u"py", u"张三", u"张三：好");
    if (!TestSupport::makeImmutable(iniPath(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    // Writing the value already stored leaves the file as it is, so the write succeeds even on an
    // immutable file; a different value throws.
    EXPECT_NO_THROW(record.write(u"py", u"张三", u"张三：好"));
    EXPECT_THROW(record.write(u"py", u"张三", u"张三：更好"), VelmoraError);
    TestSupport::makeImmutable(iniPath(), false);
}

TEST_F(RecordFileTest, writableFileInAFolderThatRefusesNewFilesIsWrittenInPlace)
{
    record.write(u"py", u"张三", u"旧");
    // The folder refuses new files but the file itself is writable, so the write goes into the
    // file in place and leaves no other file behind.
    if (!TestSupport::makeImmutable(dir.path(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    EXPECT_NO_THROW(record.write(u"py", u"张三", u"新评语"));
    TestSupport::makeImmutable(dir.path(), false);
    EXPECT_EQ(record.read(u"py", u"张三"), QStringLiteral("新评语"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("dezod.ini")});
}

TEST_F(RecordFileTest, fileInAnotherEncodingIsTakenOverAtTheFirstWrite)
{
    // A UTF-8 file with LF line ends is read as it is. The first write rewrites the whole file in
    // GBK with CRLF, keeping the earlier sections in order and appending the new one.
    TestSupport::writeFile(iniPath(),
                           QStringLiteral("[md]\nmd=张三 李四\n[setup]\nteacher=王老师\n").toUtf8());
    EXPECT_EQ(record.read(u"md", u"md"), QStringLiteral("张三 李四"));
    record.write(u"py", u"张三", u"张三：好");
    EXPECT_EQ(TestSupport::readFile(iniPath()),
              gbk(QStringLiteral(
                  "[md]\r\nmd=张三 李四\r\n[setup]\r\nteacher=王老师\r\n[py]\r\n张三=张三：好\r\n")));
}

TEST_F(RecordFileTest, fileThatIsNoTextIsReportedAndNeverWrittenInto)
{
    // Bytes with NULs and invalid sequences are not text: problem() is set, reads give empty, and
    // a write throws without touching the file.
    const QByteArray garbage("\x00\x01\x80\xFF[md]\x00\x9A", 10);
    TestSupport::writeFile(iniPath(), garbage);
    EXPECT_FALSE(record.problem().isEmpty());
    EXPECT_EQ(record.read(u"md", u"md"), QString());
    EXPECT_THROW(record.write(u"py", u"张三", u"张三："), VelmoraError);
    EXPECT_EQ(TestSupport::readFile(iniPath()), garbage);
}

// What a read or write remembered must never hide a change made since, by another copy or program.
TEST_F(RecordFileTest, changesMadeElsewhereAreSeenAfterAWriteOrRead)
{
    record.write(u"py", u"张三", u"张三：好");
    // A second RecordFile on the same path writes after this one, and this object's next read must
    // return the newer value.
    RecordFile(iniPath()).write(u"py", u"张三", u"张三：很好");
    EXPECT_EQ(record.read(u"py", u"张三"), QStringLiteral("张三：很好")) << "another copy's write";

    TestSupport::writeFile(iniPath(), gbk(QStringLiteral("[py]\r\n张三=张三：非常好\r\n")));
    EXPECT_EQ(record.read(u"py", u"张三"), QStringLiteral("张三：非常好")) << "another program's edit";

    const QByteArray garbage("\x00\x01\x80\xFF[py]\x00\x9A", 10);
    TestSupport::writeFile(iniPath(), garbage);
    // Although this object read valid text just before, the file has since become non-text, so the
    // write throws and the bytes are left alone.
    EXPECT_THROW(record.write(u"py", u"张三", u"张三：非常好"), VelmoraError);
    EXPECT_EQ(TestSupport::readFile(iniPath()), garbage);
}
