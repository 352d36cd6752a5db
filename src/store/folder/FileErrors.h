#pragma once

#include <QString>

// Why a file could not be read or written, in the teacher's words. Qt words the commonest causes
// (no permission, no such file, a full disk, too many open files) in English whatever the language,
// and the system words the others in its own language: every failure to open, read or write a file
// reaches the teacher through here instead.
namespace FileErrors {

enum class Access
{
    Read,
    Write,
};

// Our own reasons for not writing a file, also given by `reason`.
inline const QString kReadOnlyReason = QStringLiteral("文件是只读的");
inline const QString kFolderReason = QStringLiteral("同名的是一个文件夹，不是文件");

// The reason a read or write of `path` failed. A reason already in Chinese (ours, or the system's in
// a Chinese locale) is kept; otherwise the cause is told from what the file system shows now (no such
// file or folder, a folder in the file's place, a read-only file or disk), else from `errorNumber`
// (errno, 0 for none), else from the system's English text; an unknown cause keeps that text in
// brackets after a Chinese sentence.
QString reason(const QString& path, Access access, const QString& systemReason, int errorNumber = 0);

// The reason for an error number alone, where there is no file to look at (a folder not created).
QString reasonOf(int errorNumber);

// Fails with "无法打开文件“<path>”：<reason>".
[[noreturn]] void throwReadError(const QString& path, const QString& systemReason, int errorNumber = 0);

// Fails with "无法写入文件“<path>”：<reason>"; a full disk (`errorNumber` is ENOSPC, or the disk has
// less room than `size` bytes) with "磁盘空间不足" and the folder, so the teacher knows what to free
// or where else to go.
[[noreturn]] void throwWriteError(const QString& path, const QString& systemReason, int errorNumber = 0,
                                  qint64 size = 0);

} // namespace FileErrors
