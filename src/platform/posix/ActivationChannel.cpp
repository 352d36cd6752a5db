/*
 * Lets a second copy reach the running one through a Unix socket named after the key. The running
 * copy calls listen, the second copy calls knock, and each connection that arrives becomes one
 * knocked signal. Only a successful listen sets m_listener, so only then does the destructor close
 * the socket and remove its file.
 */
#include "platform/ActivationChannel.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>

// A plain Unix socket in the temporary folder, watched by the event loop: it needs nothing beyond
// Qt Core, so a start-up loads no network library.
namespace {

std::optional<sockaddr_un> addressOf(const QString& name)
{
    const QByteArray path = QFile::encodeName(QDir(QDir::tempPath()).filePath(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zero-filled and the copy leaves out the path's final zero, so the path must
    // be strictly shorter than sun_path; a path exactly as long as sun_path is refused.
    if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return address;
}

} // namespace

ActivationChannel::ActivationChannel(QObject* parent) : QObject(parent) {}

ActivationChannel::~ActivationChannel()
{
    if (const auto* notifier = static_cast<QSocketNotifier*>(m_listener)) {
        ::close(static_cast<int>(notifier->socket()));
        if (const std::optional<sockaddr_un> address = addressOf(m_name))
            ::unlink(address->sun_path);
    }
}

void ActivationChannel::listen(const QString& name)
{
    const std::optional<sockaddr_un> address = addressOf(name);
    if (!address)
        return;
    // Non-blocking, so the accept loop below stops with an error once no connection is left,
    // instead of waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    ::unlink(address->sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    m_name = name;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, fd] {
        int peer = -1;
        // Drains every pending connection on one wake-up. Each connection is closed unread and
        // counts as one knock, so three waiting copies give three signals.
        while ((peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
            ::close(peer);
            emit knocked();
        }
    });
    m_listener = notifier;
}

void ActivationChannel::knock(const QString& name)
{
    const std::optional<sockaddr_un> address = addressOf(name);
    if (!address)
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // A listening Unix socket takes the connection at once; nobody listening refuses it at once.
    ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
    ::close(fd);
}
