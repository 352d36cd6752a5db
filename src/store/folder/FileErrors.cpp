/*
 * Turns a failed read or write into a reason in Chinese and into the VelmoraError that carries it
 * to the teacher. reason tries its sources in a fixed order: text already in Chinese, then what
 * causeOnDisk sees on the file system now, then the error number, then English phrases. The last
 * two are matched against the table from causes(). reasonOf serves callers with only an error
 * number, and throwWriteError checks for a full disk before asking reason.
 */
#include "store/folder/FileErrors.h"

#include "store/VelmoraError.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

namespace {

// Shared by the table and causeOnDisk, so a cause found either way reaches the teacher in the same
// words.
const QString kNoSuchFile = QStringLiteral("文件不存在");
const QString kNoSuchFolder = QStringLiteral("所在的文件夹不存在");
const QString kReadFolder = QStringLiteral("这是一个文件夹，不是文件");
const QString kNoReadPermission = QStringLiteral("没有读取这个文件的权限");
const QString kNoNewFilePermission = QStringLiteral("没有在这个文件夹里新建文件的权限");
const QString kReadOnlyDisk = QStringLiteral("磁盘是只读的（例如 U 盘的写保护开关已打开）");
const QString kDiskFull = QStringLiteral("磁盘空间不足");

// A cause the system names by number, and the English words Qt or the C library give it.
struct Cause
{
    int number;
    QString forReading;
    QString forWriting;
    // Matched as case-insensitive substrings of the system's text; a null second entry is skipped
    // in the search.
    const char* english[2]; // the second may be null
};

// Function-local statics, built on the first call. Order matters only for the English search,
// where the first match wins: "Too many open files in system" also contains EMFILE's phrase, and
// both give the same wording. EDQUOT is listed only where the platform defines it.
std::span<const Cause> causes()
{
    static const QString noPermission = QStringLiteral("没有写入这个文件或文件夹的权限");
    static const QString tooManyFiles = QStringLiteral("同时打开的文件太多，请关闭一些程序后再试");
    static const QString busy = QStringLiteral("文件正被其他程序使用");
    static const QString notPermitted = QStringLiteral("系统不允许这样做（文件或文件夹也许被设为不可更改）");
    static const QString ioError = QStringLiteral("读写磁盘时出错（磁盘或 U 盘也许损坏了，或已被拔出）");
    static const Cause table[] = {
        {ENOENT, kNoSuchFile, kNoSuchFolder, {"No such file or directory"}},
        {ENOTDIR,
         QStringLiteral("路径中有一级不是文件夹"),
         QStringLiteral("路径中有一级不是文件夹"),
         {"Not a directory"}},
        {EISDIR, kReadFolder, FileErrors::kFolderReason, {"Is a directory", "file to open is a directory"}},
        {EACCES, kNoReadPermission, noPermission, {"Permission denied", "Access is denied"}},
        {EPERM, notPermitted, notPermitted, {"Operation not permitted"}},
        {EROFS, kReadOnlyDisk, kReadOnlyDisk, {"Read-only file system"}},
        {ENOSPC, kDiskFull, kDiskFull, {"No space left on device", "There is not enough space on the disk"}},
#ifdef EDQUOT
        {EDQUOT, kDiskFull, kDiskFull, {"Disk quota exceeded"}},
#endif
        {EMFILE, tooManyFiles, tooManyFiles, {"Too many open files"}},
        {ENFILE, tooManyFiles, tooManyFiles, {"Too many open files in system"}},
        {EIO, ioError, ioError, {"Input/output error"}},
        {ENAMETOOLONG,
         QStringLiteral("文件名或路径太长"),
         QStringLiteral("文件名或路径太长"),
         {"File name too long"}},
        {EFBIG, QStringLiteral("文件太大"), QStringLiteral("文件太大"), {"File too large"}},
        {EBUSY, busy, busy, {"Device or resource busy"}},
        {ETXTBSY, busy, busy, {"Text file busy"}},
        {ENOMEM,
         QStringLiteral("内存不足"),
         QStringLiteral("内存不足"),
         {"Cannot allocate memory", "Out of memory"}},
    };
    return table;
}

const QString& wording(const Cause& cause, FileErrors::Access access)
{
    return access == FileErrors::Access::Read ? cause.forReading : cause.forWriting;
}

// Chinese already: a character from the CJK blocks on.
bool isChinese(const QString& text)
{
    // Any single character at or above U+2E80 counts, so a message holding one full-width
    // punctuation mark among English words is kept as it is.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x2E80; });
}

// The cause the file system shows now; empty when nothing there explains the failure.
QString causeOnDisk(const QString& path, FileErrors::Access access)
{
    const QFileInfo info(path);
    if (access == FileErrors::Access::Read) {
        if (!info.exists())
            return kNoSuchFile;
        if (info.isDir())
            return kReadFolder;
        return info.isReadable() ? QString() : kNoReadPermission;
    }
    // For writing, the checks run from the widest cause down: a folder in the file's place, a
    // missing parent, a read-only disk, then the file's or the folder's own permission. Example:
    // an existing writable file on a writable disk gives an empty result, and errno decides.
    if (info.isDir())
        return FileErrors::kFolderReason;
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return kNoSuchFolder;
    // Asked before the file's permission, so a write-protected USB drive is named as such rather
    // than as a read-only file.
    if (QStorageInfo(folder.absoluteFilePath()).isReadOnly())
        return kReadOnlyDisk;
    if (info.exists())
        return info.isWritable() ? QString() : FileErrors::kReadOnlyReason;
    return folder.isWritable() ? QString() : kNoNewFilePermission;
}

QString unknownCause(const QString& systemReason)
{
    const QString trimmed = systemReason.trimmed();
    // Blank system text gives the bare unknown sentence, without empty brackets.
    return trimmed.isEmpty() ? QStringLiteral("原因不明")
                             : QStringLiteral("原因不明（系统的说明是“%1”）").arg(trimmed);
}

} // namespace

namespace FileErrors {

QString reason(const QString& path, Access access, const QString& systemReason, int errorNumber)
{
    // Our own reasons, such as kReadOnlyReason, pass here untouched.
    if (isChinese(systemReason))
        return systemReason;
    if (const QString onDisk = causeOnDisk(path, access); !onDisk.isEmpty())
        return onDisk;
    // An errorNumber of 0 matches no entry, because no errno value is 0, and the search falls
    // through to the English text.
    for (const Cause& cause : causes()) {
        if (cause.number == errorNumber)
            return wording(cause, access);
    }
    for (const Cause& cause : causes()) {
        for (const char* english : cause.english) {
            // Example: errno 0 with "Access is denied" finds EACCES's entry and gives its reading
            // or writing wording.
            if (english && systemReason.contains(QLatin1StringView(english), Qt::CaseInsensitive))
                return wording(cause, access);
        }
    }
    return unknownCause(systemReason);
}

QString reasonOf(int errorNumber)
{
    // No access is known here, so the writing wording is given.
    for (const Cause& cause : causes()) {
        if (cause.number == errorNumber)
            return cause.forWriting;
    }
    const QString system = QString::fromLocal8Bit(std::strerror(errorNumber));
    return isChinese(system) ? system : unknownCause(system);
}

void throwReadError(const QString& path, const QString& systemReason, int errorNumber)
{
    throw VelmoraError(
        QStringLiteral("无法打开文件“%1”：%2")
            .arg(QDir::toNativeSeparators(path), reason(path, Access::Read, systemReason, errorNumber)));
}

void throwWriteError(const QString& path, const QString& systemReason, int errorNumber, qint64 size)
{
    const QFileInfo info(path);
    const QStorageInfo storage(info.absolutePath());
    // With the default size of 0, only ENOSPC leads here. A save of 4096 bytes to a disk with 1000
    // bytes free also does, whatever errno says.
    if (errorNumber == ENOSPC || (storage.isValid() && storage.bytesAvailable() < size)) {
        throw VelmoraError(
            QStringLiteral("磁盘空间不足：文件夹“%1”放不下“%2”。请腾出空间或换一个文件夹后再试")
                .arg(QDir::toNativeSeparators(info.absolutePath()), info.fileName()));
    }
    throw VelmoraError(
        QStringLiteral("无法写入文件“%1”：%2")
            .arg(QDir::toNativeSeparators(path), reason(path, Access::Write, systemReason, errorNumber)));
}

} // namespace FileErrors
