/*
 * Pushes written data to the disk, for a file and for a folder's entries.
 */
#include "platform/DiskSync.h"

#include <QFile>
#include <QFileDevice>

#include <fcntl.h>
#include <unistd.h>

namespace DiskSync {

bool file(QFileDevice& file)
{
    // flush empties Qt's buffer into the kernel, then fsync writes it out; either failing gives
    // false.
    return file.flush() && ::fsync(file.handle()) == 0;
}

void directory(const QString& path)
{
    // A folder that cannot be opened is skipped without a word, and so is a failed sync.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace DiskSync
