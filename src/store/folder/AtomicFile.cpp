#include "store/folder/AtomicFile.h"

#include "platform/DiskSync.h"
#include "store/VelmoraError.h"
#include "store/folder/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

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

// The copy beside the file that replaces it: created anew under a name of our own (an existing file is
// never opened), and closed for real before the rename, which Windows refuses for an open file.
// Removed unless it took the file's place.
class TemporaryCopy
{
public:
    explicit TemporaryCopy(const QFileInfo& info)
    {
        static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 16; ++attempt) {
            QString name = info.absoluteFilePath() + kTemporaryMark;
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
            m_file.setFileName(name);
            // Only a name already taken is worth another try.
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !QFileInfo::exists(name))
                return;
        }
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    ~TemporaryCopy()
    {
        if (m_kept || m_file.fileName().isEmpty())
            return;
        // Closing may fail (a full disk); the copy goes all the same.
        m_file.close();
        QFile::remove(m_file.fileName());
    }

    QFile& file() { return m_file; }
    void keep() { m_kept = true; }

private:
    QFile m_file;
    bool m_kept = false;
};
// Puts the filled temporary copy in the file's place: synced, with the old file's permissions, in
// one rename.
bool commit(TemporaryCopy& copy, const QFileInfo& info, QString* error)
{
    const QFileDevice::Permissions permissions =
        info.exists() ? info.permissions()
                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                            QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile& temporary = copy.file();
    if (!DiskSync::file(temporary) || !temporary.setPermissions(permissions)) {
        *error = temporary.errorString();
        return false;
    }
    temporary.close();
    std::error_code renameError;
    // Unlike QFile::rename, this replaces an existing file, and in one step.
    std::filesystem::rename(std::filesystem::path(temporary.fileName().toStdU16String()),
                            std::filesystem::path(info.absoluteFilePath().toStdU16String()), renameError);
    if (renameError) {
        *error = QString::fromLocal8Bit(renameError.message());
        return false;
    }
    copy.keep();
    DiskSync::directory(info.absolutePath());
    return true;
}

// Why an existing file is not ours to replace; empty when it is, or when there is no file yet.
QString refusalOf(const QFileInfo& info)
{
    if (!info.exists() || (info.isFile() && info.isWritable()))
        return {};
    return info.isFile() ? FileErrors::kReadOnlyReason : FileErrors::kFolderReason;
}

// `replace` with the system's reason.
bool replaceFile(const QString& path, QByteArrayView data, QString* error)
{
    // A rename would happily replace a read-only file, so the file's own permission is asked first.
    const QFileInfo info(path);
    if (const QString refusal = refusalOf(info); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    TemporaryCopy copy(info);
    QFile& temporary = copy.file();
    if (!temporary.isOpen()) {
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
    return commit(copy, info, error);
}

} // namespace

namespace AtomicFile {

bool replace(const QString& path, QByteArrayView data, QString* error)
{
    errno = 0;
    if (replaceFile(path, data, error))
        return true;
    *error = FileErrors::reason(path, FileErrors::Access::Write, *error, errno);
    return false;
}

void removeLeftovers(const QStringList& paths)
{
    // One listing per folder: the files of a class share one or two.
    QHash<QString, QSet<QString>> namesByFolder;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        namesByFolder[info.absolutePath()].insert(info.fileName());
    }
    const QString pattern = QStringLiteral("*") + kTemporaryMark + QStringLiteral("??????");
    for (auto folder = namesByFolder.cbegin(); folder != namesByFolder.cend(); ++folder) {
        const QFileInfoList candidates =
            QDir(folder.key()).entryInfoList({pattern}, QDir::Files | QDir::Hidden);
        for (const QFileInfo& candidate : candidates) {
            const QString name = candidate.fileName();
            if (folder->contains(name.chopped(kTemporaryMark.size() + 6)))
                QFile::remove(candidate.absoluteFilePath());
        }
    }
}

void save(const QString& path, QByteArrayView data)
{
    QString reason;
    errno = 0;
    if (!replaceFile(path, data, &reason))
        FileErrors::throwWriteError(path, reason, errno, data.size());
}

void saveWrittenBy(const QString& path, const std::function<void(const QString& temporaryPath)>& write)
{
    const QFileInfo info(path);
    QString reason = refusalOf(info);
    errno = 0;
    if (reason.isEmpty()) {
        TemporaryCopy copy(info);
        if (!copy.file().isOpen()) {
            reason = copy.file().errorString();
        } else {
            try {
                write(copy.file().fileName());
            } catch (const VelmoraError& error) {
                FileErrors::throwWriteError(path, error.message(), errno);
            }
            if (commit(copy, info, &reason))
                return;
        }
    }
    FileErrors::throwWriteError(path, reason, errno);
}

} // namespace AtomicFile
