#include "store/AtomicFile.h"

#include "store/VelmoraError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The temporary copy carries our own mark, so that leftovers are recognised without ever touching a
// teacher's "dezod.ini.backup".
const QString kTemporaryMark = QStringLiteral(".velmora-");

bool syncFile(QFileDevice& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

// Without this a power cut after the rename may bring back the old directory entry.
void syncDirectory(const QString& directory)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(directory);
#endif
}

bool writeInPlace(const QString& path, QByteArrayView data, QString* error)
{
    QFile file(path);
    const bool written = file.open(QIODevice::ReadWrite) &&
                         file.write(data.constData(), data.size()) == data.size() &&
                         file.resize(data.size()) && syncFile(file);
    if (!written)
        *error = file.errorString();
    return written;
}

} // namespace

namespace AtomicFile {

bool replace(const QString& path, QByteArrayView data, QString* error)
{
    // A rename would happily replace a read-only file, so the file's own permission is asked first.
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable())) {
        *error = info.isFile() ? QStringLiteral("Permission denied") : QStringLiteral("Is a directory");
        return false;
    }
    QTemporaryFile temporary(info.absoluteFilePath() + kTemporaryMark + QStringLiteral("XXXXXX"));
    if (!temporary.open()) {
        // A folder that refuses new files while the file itself may be written: in place is all
        // that is left.
        if (info.exists())
            return writeInPlace(path, data, error);
        *error = temporary.errorString();
        return false;
    }
    const QFileDevice::Permissions permissions =
        info.exists() ? info.permissions()
                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                            QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (temporary.write(data.constData(), data.size()) != data.size() || !syncFile(temporary) ||
        !temporary.setPermissions(permissions)) {
        *error = temporary.errorString();
        return false;
    }
    std::error_code renameError;
    // Unlike QFile::rename, this replaces an existing file, and in one step.
    std::filesystem::rename(std::filesystem::path(temporary.fileName().toStdU16String()),
                            std::filesystem::path(info.absoluteFilePath().toStdU16String()), renameError);
    if (renameError) {
        *error = QString::fromLocal8Bit(renameError.message());
        return false;
    }
    temporary.setAutoRemove(false);
    syncDirectory(info.absolutePath());
    return true;
}

void removeLeftovers(const QString& path)
{
    const QFileInfo info(path);
    const QString pattern = info.fileName() + kTemporaryMark + QStringLiteral("??????");
    const QFileInfoList leftovers = info.absoluteDir().entryInfoList({pattern}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& leftover : leftovers)
        QFile::remove(leftover.absoluteFilePath());
}

void save(const QString& path, QByteArrayView data)
{
    QString reason;
    if (!replace(path, data, &reason))
        throw VelmoraError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace AtomicFile
