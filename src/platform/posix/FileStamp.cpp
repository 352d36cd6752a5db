/*
 * Identifies a regular file and its state by device, inode, size, and modification and
 * status-change times in nanoseconds.
 */
#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

std::optional<FileStamp> FileStamp::of(const QString& path)
{
    struct stat status
    {
    };
    // A missing path, or one that is not a regular file such as a folder, gives no stamp.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    constexpr qint64 kNsPerSecond = 1'000'000'000;
    return FileStamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                     status.st_mtim.tv_sec * kNsPerSecond + status.st_mtim.tv_nsec,
                     status.st_ctim.tv_sec * kNsPerSecond + status.st_ctim.tv_nsec};
}
