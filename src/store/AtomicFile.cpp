#include "store/AtomicFile.h"

#include "platform/DiskSync.h"
#include "store/VelmoraError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// The temporary copy carries our own mark, so that leftovers are recognised without ever touching a
// teacher's "dezod.ini.backup".
const QString kTemporaryMark = QStringLiteral(".velmora-");

bool writeInPlace(const QString& path, QByteArrayView data, QString* error)
{
    QFile file(path);
    const bool written = file.open(QIODevice::ReadWrite) &&
                         file.write(data.constData(), data.size()) == data.size() &&
                         file.resize(data.size()) && DiskSync::file(file);
    if (!written)
        *error = file.errorString();
    return written;
}

QTemporaryFile beside(const QFileInfo& info)
{
    return QTemporaryFile(info.absoluteFilePath() + kTemporaryMark + QStringLiteral("XXXXXX"));
}

// Puts the filled temporary copy in the file's place: synced, with the old file's permissions, in
// one rename.
bool commit(QTemporaryFile& temporary, const QFileInfo& info, QString* error)
{
    const QFileDevice::Permissions permissions =
        info.exists() ? info.permissions()
                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                            QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!DiskSync::file(temporary) || !temporary.setPermissions(permissions)) {
        *error = temporary.errorString();
        return false;
    }
    // Some systems refuse to rename a file that is still open.
    temporary.close();
    std::error_code renameError;
    // Unlike QFile::rename, this replaces an existing file, and in one step.
    std::filesystem::rename(std::filesystem::path(temporary.fileName().toStdU16String()),
                            std::filesystem::path(info.absoluteFilePath().toStdU16String()), renameError);
    if (renameError) {
        *error = QString::fromLocal8Bit(renameError.message());
        return false;
    }
    temporary.setAutoRemove(false);
    DiskSync::directory(info.absolutePath());
    return true;
}

// A full disk is named as such, with its folder, so the teacher knows what to free or where else to go.
[[noreturn]] void throwCannotCreate(const QString& path, const QString& reason, qint64 size, int failure)
{
    const QFileInfo info(path);
    const QStorageInfo storage(info.absolutePath());
    if (failure == ENOSPC || (storage.isValid() && storage.bytesAvailable() < size)) {
        throw VelmoraError(
            QStringLiteral("磁盘空间不足：文件夹“%1”放不下“%2”。请腾出空间或换一个文件夹后再试")
                .arg(QDir::toNativeSeparators(info.absolutePath()), info.fileName()));
    }
    throw VelmoraError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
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
    QTemporaryFile temporary = beside(info);
    if (!temporary.open()) {
        // A folder that refuses new files while the file itself may be written: in place is all
        // that is left.
        if (info.exists())
            return writeInPlace(path, data, error);
        *error = temporary.errorString();
        return false;
    }
    if (temporary.write(data.constData(), data.size()) != data.size()) {
        *error = temporary.errorString();
        return false;
    }
    return commit(temporary, info, error);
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
    errno = 0;
    if (!replace(path, data, &reason))
        throwCannotCreate(path, reason, data.size(), errno);
}

void saveWrittenBy(const QString& path, const std::function<void(const QString& temporaryPath)>& write)
{
    const QFileInfo info(path);
    QString reason;
    errno = 0;
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        reason = info.isFile() ? QStringLiteral("Permission denied") : QStringLiteral("Is a directory");
    else if (QTemporaryFile temporary = beside(info); !temporary.open())
        reason = temporary.errorString();
    else {
        try {
            write(temporary.fileName());
        } catch (const VelmoraError& error) {
            throwCannotCreate(path, error.message(), 0, errno);
        }
        if (commit(temporary, info, &reason))
            return;
    }
    throwCannotCreate(path, reason, 0, errno);
}

} // namespace AtomicFile
