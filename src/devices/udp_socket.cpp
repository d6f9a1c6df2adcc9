/*
 * Sends and receives IPv4 datagrams over one descriptor, and lists the broadcast addresses of the
 * local interfaces. Addresses and ports are kept in host order and turned to network order only
 * around the system calls. open() has to succeed before anything is sent; then sendTo() names a
 * peer for each datagram, or connectTo() fixes one for send(). Failures come back as false, port 0
 * or an empty result, with a SocketError filled in for the sends when the caller passes one.
 */
#include "devices/udp_socket.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

std::string UdpAddress::text() const
{
    // The shift binds tighter than the mask, so each term is one byte: 0xC0A80105 gives
    // 192.168.1.5.
    return std::to_string(ip >> 24) + "." + std::to_string(ip >> 16 & 255) + "." + std::to_string(ip >> 8 & 255)
           + "." + std::to_string(ip & 255) + ":" + std::to_string(port);
}

std::optional<UdpAddress> UdpAddress::parse(const std::string& text, uint16_t defaultPort)
{
    std::string host = text;
    long port = defaultPort;
    if (const auto colon = text.find(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        const std::string p = text.substr(colon + 1);
        // Digits only, so signs and spaces are refused, and at most five of them, so stol cannot
        // overflow. "99999" passes here and fails the range check below.
        if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        port = std::stol(p);
        if (port < 1 || port > 65535)
            return std::nullopt;
    }
    in_addr a{};
    // inet_pton takes numeric dotted addresses only: a host name, or the empty host of ":7000",
    // gives no address.
    if (inet_pton(AF_INET, host.c_str(), &a) != 1)
        return std::nullopt;
    return UdpAddress{ntohl(a.s_addr), uint16_t(port)};
}

UdpSocket::~UdpSocket()
{
    close();
}

bool UdpSocket::open(uint32_t bindIp, uint16_t bindPort, bool broadcast, bool shared)
{
    close();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    if (broadcast) {
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    }
    // Both options are set before bind(), since address reuse is decided when the port is bound.
    if (shared) {
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(bindIp);
    a.sin_port = htons(bindPort);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // Puts fd_ back to -1, so isOpen() is false after a failed bind.
        close();
        return false;
    }
    return true;
}

void UdpSocket::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Asks the kernel, which chose the port itself if open() was given 0.
uint16_t UdpSocket::localPort() const
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return 0;
    return ntohs(a.sin_port);
}

bool UdpSocket::sendTo(const UdpAddress& to, std::span<const uint8_t> bytes, SocketError* error)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(to.ip);
    a.sin_port = htons(to.port);
    const ssize_t n = ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Anything but the full length is a failure. errno means something only when the call returned
    // -1, so a short count is reported as its own kind with code 0.
    if (n == ssize_t(bytes.size()))
        return true;
    if (error)
        *error = n < 0 ? SocketError::FromErrno(errno) : SocketError{SocketError::Kind::ShortSend, 0};
    return false;
}

bool UdpSocket::connectTo(const UdpAddress& to)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(to.ip);
    a.sin_port = htons(to.port);
    // On a datagram socket this sends nothing; it only records the peer in the kernel.
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

bool UdpSocket::send(std::span<const uint8_t> bytes, SocketError* error)
{
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), 0);
    if (n == ssize_t(bytes.size()))
        return true;
    if (error)
        *error = n < 0 ? SocketError::FromErrno(errno) : SocketError{SocketError::Kind::ShortSend, 0};
    return false;
}

bool UdpSocket::receive(std::vector<uint8_t>& bytes, UdpAddress& from, int timeoutMs)
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout of 0 only looks, a negative one waits without limit; a timeout and a failed poll
    // both return false.
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    // Room for the largest datagram, since recvfrom drops what does not fit; cut to the real
    // length below. An empty datagram still returns true, with no bytes.
    bytes.resize(65535);
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const ssize_t n = ::recvfrom(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), &len);
    if (n < 0) {
        bytes.clear();
        return false;
    }
    bytes.resize(std::size_t(n));
    from = UdpAddress{ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
    return true;
}

std::vector<uint32_t> LocalBroadcastAddresses()
{
    std::vector<uint32_t> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)
            || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_BROADCAST) || !i->ifa_broadaddr)
            continue;
        const uint32_t b = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr);
        // Two interfaces on the same subnet share a broadcast address, which is listed once.
        if (std::find(out.begin(), out.end(), b) == out.end())
            out.push_back(b);
    }
    ::freeifaddrs(list);
    return out;
}
