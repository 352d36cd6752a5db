#include "platform/ExclusiveFileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// flock() locks belong to the open file, not to the process's other descriptors of it, so they
// neither disturb nor depend on the record locks a database library takes on the same file.
ExclusiveFileLock::~ExclusiveFileLock()
{
    if (m_file >= 0)
        ::close(int(m_file));
}

ExclusiveFileLock::Result ExclusiveFileLock::tryLock(const QString& path, QString* reason)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Failed;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        *reason = QString::fromLocal8Bit(std::strerror(error));
        return Result::Failed;
    }
    if (m_file >= 0)
        ::close(int(m_file));
    m_file = descriptor;
    return Result::Locked;
}
