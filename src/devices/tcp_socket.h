#pragma once
// A small IPv4 TCP client socket (POSIX) for the output thread: connect, send
// and receive, each with a timeout, without any event loop. Nagle is off: the
// DAC protocols answer every small command.
#include "devices/socket_error.h"
#include "devices/udp_socket.h"

#include <cstdint>
#include <span>

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    bool connectTo(const UdpAddress& to, int timeoutMs, SocketError* error = nullptr);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // All of bytes, or false (the peer went away, or timeoutMs passed).
    bool sendAll(std::span<const uint8_t> bytes, int timeoutMs, SocketError* error = nullptr);
    // Exactly out.size() bytes, or false (closed by the peer, an error, or timeoutMs passed).
    bool receiveExact(std::span<uint8_t> out, int timeoutMs, SocketError* error = nullptr);
    // Bytes from the peer wait to be read (a connection the peer closed shows at the next receive).
    bool hasPending() const;

private:
    int fd_ = -1;
};
