#include "platform/SingleInstance.h"

#include "platform/MachineName.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kLockFileName = QStringLiteral(".velmora.lock");

QString keyFor(const QString& dataDir)
{
    const QFileInfo info(dataDir);
    const QString canonical =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("velmora-") + QString::fromLatin1(hash.left(16));
}

} // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent), m_dataDir(dataDir), m_key(keyFor(dataDir))
{
    connect(&m_channel, &ActivationChannel::knocked, this, &SingleInstance::activationRequested);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath() const
{
    return QDir(m_dataDir).filePath(kLockFileName);
}

bool SingleInstance::acquire()
{
    // The lock lives beside the record file, so every account and environment meets the same one.
    // A folder that cannot take it (a class opened read-only) falls back to one named after the
    // folder in the temporary folder.
    for (const QString& path :
         {lockPath(), QDir(QDir::tempPath()).filePath(m_key + QStringLiteral(".lock"))}) {
        auto lock = std::make_unique<QLockFile>(path);
        // Only a dead owner makes the lock stale, never its age.
        lock->setStaleLockTime(0);
        qint64 pid = 0;
        QString host;
        QString application;
        // A lock file that says nothing is stale; removing it fails while a live holder, still writing
        // it, holds the file's system lock.
        if (QFileInfo::exists(path) && !lock->getLockInfo(&pid, &host, &application))
            lock->removeStaleLockFile();
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            break;
        }
        if (lock->error() == QLockFile::LockFailedError)
            return false;
    }
    if (!m_lock)
        return false;
    m_channel.listen(m_key);
    return true;
}

std::optional<SingleInstance::ForeignHolder> SingleInstance::foreignHolder() const
{
    QLockFile lock(lockPath());
    qint64 pid = 0;
    QString host;
    QString application;
    // Computer names are not case-sensitive.
    if (!lock.getLockInfo(&pid, &host, &application) || host.isEmpty() ||
        host.compare(MachineName::ofLockHolders(), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return ForeignHolder{host, QFileInfo(lockPath()).lastModified()};
}

bool SingleInstance::takeOver()
{
    if (!foreignHolder())
        return false;
    QLockFile(lockPath()).removeStaleLockFile();
    return acquire();
}

void SingleInstance::notifyRunningInstance() const
{
    ActivationChannel::knock(m_key);
}
