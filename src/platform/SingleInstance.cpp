#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>

namespace {
QString perUserName(const QString& name)
{
    // One lock per user: two teachers on one PC each run their own copy.
    return QStringLiteral("velmora-%1-%2").arg(name, qEnvironmentVariable("USER", QStringLiteral("user")));
}
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name),
      m_lock(std::make_unique<QLockFile>(
          QDir(QDir::tempPath()).filePath(perUserName(name) + QStringLiteral(".lock"))))
{
    // Only a dead owner makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit activationRequested();
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() const
{
    return perUserName(m_name);
}

bool SingleInstance::acquire()
{
    if (!m_lock->tryLock(0))
        return false;
    // A socket left by a crashed copy would stop listen(); we hold the lock, so it is stale.
    QLocalServer::removeServer(serverName());
    m_server.listen(serverName());
    return true;
}

void SingleInstance::notifyRunningInstance() const
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (socket.waitForConnected(1000))
        socket.disconnectFromServer();
}
