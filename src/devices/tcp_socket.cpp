#include "devices/tcp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int LeftMs(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

bool Fail(SocketError* error, SocketError why)
{
    if (error)
        *error = why;
    return false;
}

bool Fail(SocketError* error, SocketError::Kind why)
{
    return Fail(error, SocketError{why, 0});
}

} // namespace

TcpSocket::~TcpSocket()
{
    close();
}

void TcpSocket::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool TcpSocket::connectTo(const UdpAddress& to, int timeoutMs, SocketError* error)
{
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
        return Fail(error, SocketError::FromErrno(errno));
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(to.ip);
    a.sin_port = htons(to.port);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (errno != EINPROGRESS) {
            const int why = errno;
            close();
            return Fail(error, SocketError::FromErrno(why));
        }
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) {
            close();
            return Fail(error, SocketError::Kind::ConnectTimedOut);
        }
        int soError = 0;
        socklen_t len = sizeof soError;
        ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &len);
        if (soError != 0) {
            close();
            return Fail(error, SocketError::FromErrno(soError));
        }
    }
    return true;
}

bool TcpSocket::sendAll(std::span<const uint8_t> bytes, int timeoutMs, SocketError* error)
{
    if (fd_ < 0)
        return Fail(error, SocketError::Kind::NotConnected);
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return Fail(error, SocketError::FromErrno(errno));
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, LeftMs(end)) <= 0)
            return Fail(error, SocketError::Kind::SendTimedOut);
    }
    return true;
}

bool TcpSocket::receiveExact(std::span<uint8_t> out, int timeoutMs, SocketError* error)
{
    if (fd_ < 0)
        return Fail(error, SocketError::Kind::NotConnected);
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::recv(fd_, out.data() + done, out.size() - done, 0);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n == 0)
            return Fail(error, SocketError::Kind::ClosedByPeer);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return Fail(error, SocketError::FromErrno(errno));
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, LeftMs(end)) <= 0)
            return Fail(error, SocketError::Kind::NoReply);
    }
    return true;
}

bool TcpSocket::hasPending() const
{
    if (fd_ < 0)
        return false;
    uint8_t byte = 0;
    return ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}
