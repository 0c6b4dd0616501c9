#include "DisplayStandIn.h"

#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

// Far above the numbers of real servers, and of the virtual displays that
// xvfb-run -a, counting up from 99, starts for other tests at the same time:
// a stand-in bound where such a server is to listen would keep it from
// starting.
constexpr int FirstNumber = 5000;
constexpr int LastNumber = 5999;

// A socket bound to the address, listening when it answers; -1 when the
// address is taken.
int boundSocket(int family, const sockaddr* address, socklen_t size, DisplayStandIn::Answers answers)
{
    const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        throw std::runtime_error("no socket");
    if (::bind(socket, address, size) == 0
        && (answers == DisplayStandIn::Answers::No || ::listen(socket, SOMAXCONN) == 0))
        return socket;
    ::close(socket);
    return -1;
}

// An address in the abstract namespace, or of a socket file.
int unixSocket(const QByteArray& name, bool abstract, DisplayStandIn::Answers answers)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (offset + static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        throw std::runtime_error("socket name too long");
    std::memcpy(address.sun_path + offset, name.constData(), static_cast<std::size_t>(name.size()));
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size());
    return boundSocket(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), size, answers);
}

} // namespace

DisplayStandIn DisplayStandIn::local(Answers answers)
{
    for (int number = FirstNumber; number <= LastNumber; ++number) {
        const QString socketFile = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (QFileInfo::exists(socketFile))
            continue;
        const int socket = unixSocket(QFile::encodeName(socketFile), true, answers);
        if (socket >= 0)
            return { socket, QStringLiteral(":%1").arg(number) };
    }
    throw std::runtime_error("no display number free");
}

DisplayStandIn DisplayStandIn::overTcp(Answers answers)
{
    for (int number = FirstNumber; number <= LastNumber; ++number) {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int socket
            = boundSocket(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address, answers);
        if (socket >= 0)
            return { socket, QStringLiteral("127.0.0.1:%1").arg(number) };
    }
    throw std::runtime_error("no display port free");
}

DisplayStandIn DisplayStandIn::wayland(const QString& path, Answers answers)
{
    const int socket = unixSocket(QFile::encodeName(path), false, answers);
    if (socket < 0)
        throw std::runtime_error("the Wayland socket cannot be made");
    return { socket, path };
}

DisplayStandIn::DisplayStandIn(int socket, QString name)
    : m_socket(socket)
    , m_name(std::move(name))
{
}

DisplayStandIn::DisplayStandIn(DisplayStandIn&& other) noexcept
    : m_socket(std::exchange(other.m_socket, -1))
    , m_name(std::move(other.m_name))
{
}

DisplayStandIn::~DisplayStandIn()
{
    if (m_socket >= 0)
        ::close(m_socket);
}
