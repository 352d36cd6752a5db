/*
 * Lets a second copy reach the running one through Qt's local server. Each incoming connection
 * emits knocked once.
 */
#include "platform/ActivationChannel.h"

#include <QLocalServer>
#include <QLocalSocket>

// A named pipe through Qt's local server.
ActivationChannel::ActivationChannel(QObject* parent) : QObject(parent) {}

ActivationChannel::~ActivationChannel() = default;

void ActivationChannel::listen(const QString& name)
{
    auto* server = new QLocalServer(this);
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        delete server;
        return;
    }
    m_name = name;
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            // Each connection is parented to the server and deletes itself once the other side
            // disconnects.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit knocked();
        }
    });
    m_listener = server;
}

void ActivationChannel::knock(const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    // Waits at most one second for the running copy; if no connection is made, the socket's
    // destructor ends the attempt.
    if (socket.waitForConnected(1000))
        socket.disconnectFromServer();
}
