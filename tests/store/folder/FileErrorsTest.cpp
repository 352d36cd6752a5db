/*
 * Tests how FileErrors turns failed file operations into messages in Chinese. Real reads and
 * writes through WholeFile and AtomicFile are made to fail in order to check the full messages.
 * FileErrors::reason is then fed system texts and error numbers directly, and throwWriteError is
 * checked for its disk-full wording. Every message names the path with native separators, and each
 * test builds its files inside its own temporary folder.
 */
#include "store/folder/FileErrors.h"

#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/format/WholeFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <limits>

namespace {

// Runs the operation and returns the VelmoraError message it throws. If nothing is thrown it
// returns a fixed text, so a missing throw fails the comparison instead of passing. Other
// exception types are not caught.
QString messageOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const VelmoraError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

// Real reads and writes that fail: what the file system shows is said in Chinese, whatever words Qt
// had for it.
TEST(FileErrors, failedReadsAndWritesOfRealFilesSayWhyInChinese)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("班级"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString missing = dir.filePath(QStringLiteral("没有.txt"));
    const QString inMissingFolder = dir.filePath(QStringLiteral("没有/评语.txt"));
    // Each case fails for a reason visible on disk: a missing file, a folder in place of a file,
    // or a missing parent folder.
    const struct
    {
        QString path;
        std::function<void()> operation;
        QString message;
    } cases[] = {
        {missing, [&] { WholeFile::read(missing); }, QStringLiteral("无法打开文件“%1”：文件不存在")},
        {folder, [&] { WholeFile::read(folder); },
         QStringLiteral("无法打开文件“%1”：这是一个文件夹，不是文件")},
        {folder, [&] { AtomicFile::save(folder, "x"); },
         QStringLiteral("无法写入文件“%1”：同名的是一个文件夹，不是文件")},
        {inMissingFolder, [&] { AtomicFile::save(inMissingFolder, "x"); },
         QStringLiteral("无法写入文件“%1”：所在的文件夹不存在")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(c.operation), c.message.arg(QDir::toNativeSeparators(c.path)));

    // Root writes whatever the permission bits say: only the immutable attribute stops it.
    const QString locked = dir.filePath(QStringLiteral("dezod.ini"));
    TestSupport::writeFile(locked, "old");
    // The test skips where the immutable attribute cannot be set, because only that attribute
    // stops root from writing.
    if (!TestSupport::makeImmutable(locked, true) || !TestSupport::makeImmutable(folder, true))
        GTEST_SKIP() << "file system without the immutable attribute";
    const QString inLockedFolder = QDir(folder).filePath(QStringLiteral("新.txt"));
    // A locked existing file and a locked folder get different wordings: the file is read-only, or
    // the folder permits no new file.
    EXPECT_EQ(messageOf([&] { AtomicFile::save(locked, "new"); }),
              QStringLiteral("无法写入文件“%1”：文件是只读的").arg(QDir::toNativeSeparators(locked)));
    EXPECT_EQ(messageOf([&] { AtomicFile::save(inLockedFolder, "new"); }),
              QStringLiteral("无法写入文件“%1”：没有在这个文件夹里新建文件的权限")
                  .arg(QDir::toNativeSeparators(inLockedFolder)));
    QString reason;
    // replace reports the same reason through its out parameter, without the path prefix that save
    // puts in its exception.
    EXPECT_FALSE(AtomicFile::replace(inLockedFolder, "new", &reason));
    EXPECT_EQ(reason, QStringLiteral("没有在这个文件夹里新建文件的权限")) << "replace words it too";
    // The attributes are cleared so that the temporary folder can be removed, and the old bytes
    // prove that the failed save changed nothing.
    TestSupport::makeImmutable(locked, false);
    TestSupport::makeImmutable(folder, false);
    EXPECT_EQ(TestSupport::readFile(locked), "old");
}

// Where the file system shows nothing, the error number or the system's English words tell the
// cause; a reason in Chinese stays, and an unknown one is kept in brackets.
TEST(FileErrors, theSystemsReasonIsWordedInChinese)
{
    // The file exists and is writable, so the reason must come from the error number or the
    // system's text. Access chooses between read and write wording where the two differ.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dezod.ini"));
    TestSupport::writeFile(path, "x");
    using FileErrors::Access;
    const struct
    {
        Access access;
        QString systemReason;
        int errorNumber;
        QString reason;
    } cases[] = {
        {Access::Write, QStringLiteral("Permission denied"), EACCES,
         QStringLiteral("没有写入这个文件或文件夹的权限")},
        {Access::Read, QStringLiteral("Permission denied"), 0, QStringLiteral("没有读取这个文件的权限")},
        {Access::Write, QStringLiteral("Read-only file system"), EROFS,
         QStringLiteral("磁盘是只读的（例如 U 盘的写保护开关已打开）")},
        {Access::Write, QStringLiteral("No space left on device"), 0, QStringLiteral("磁盘空间不足")},
        {Access::Read, QStringLiteral("Too many open files"), EMFILE,
         QStringLiteral("同时打开的文件太多，请关闭一些程序后再试")},
        {Access::Read, QStringLiteral("Input/output error"), 0,
         QStringLiteral("读写磁盘时出错（磁盘或 U 盘也许损坏了，或已被拔出）")},
        {Access::Write, QStringLiteral("不允许的操作"), EPERM, QStringLiteral("不允许的操作")},
        {Access::Write, QStringLiteral("Stale file handle"), 0,
         QStringLiteral("原因不明（系统的说明是“Stale file handle”）")},
        {Access::Read, QString(), 0, QStringLiteral("原因不明")},
    };
    for (const auto& c : cases) {
        // In the second case the error number is 0, so "Permission denied" is matched by its
        // English text alone. A reason that is already Chinese is passed through, and an unknown
        // English reason is quoted inside the "unknown" wording.
        EXPECT_EQ(FileErrors::reason(path, c.access, c.systemReason, c.errorNumber), c.reason)
            << c.systemReason.toStdString();
    }
    // reasonOf maps an error number alone and uses the write wording for EACCES.
    EXPECT_EQ(FileErrors::reasonOf(EACCES), QStringLiteral("没有写入这个文件或文件夹的权限"));
}

// throwWriteError names the file and the given reason. When ENOSPC is reported, or when the size
// cannot fit, it names the folder and the file name instead.
TEST(FileErrors, writeErrorsNameTheFileAndAFullDiskItsFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dezod.ini"));
    const QString folder = QDir::toNativeSeparators(dir.path());
    const QString diskFull =
        QStringLiteral("磁盘空间不足：文件夹“%1”放不下“dezod.ini”。请腾出空间或换一个文件夹后再试")
            .arg(folder);
    const struct
    {
        int failure;
        qint64 size;
        QString message;
    } cases[] = {
        {EACCES, 10, QStringLiteral("无法写入文件“%1”：拒绝访问").arg(QDir::toNativeSeparators(path))},
        {ENOSPC, 10, diskFull},
        // The system may not say ENOSPC (a buffered write, a network folder); the free room does.
        {0, std::numeric_limits<qint64>::max(), diskFull},
    };
    // The maximum qint64 size cannot fit in any folder, so the disk-full message appears even
    // though the error number is 0.
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf([&] {
                      FileErrors::throwWriteError(path, QStringLiteral("拒绝访问"), c.failure, c.size);
                  }),
                  c.message);
    }
}
