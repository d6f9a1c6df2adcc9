#pragma once
// A small IPv4 UDP socket (POSIX): the output thread sends from it without any
// event loop, and the scan waits on it with a timeout.
#include "devices/socket_error.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct UdpAddress {
    uint32_t ip = 0; // host order
    uint16_t port = 0;
    std::string text() const;
    // "a.b.c.d" or "a.b.c.d:port" (port defaults to defaultPort).
    static std::optional<UdpAddress> parse(const std::string& text, uint16_t defaultPort);
    bool isLoopback() const { return (ip >> 24) == 127; }
    friend bool operator==(const UdpAddress&, const UdpAddress&) = default;
};

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens a socket bound to bindIp:bindPort (0: any port); broadcast allowed
    // when asked; `shared`: other programs may listen on the same port, and
    // each gets every broadcast.
    bool open(uint32_t bindIp = 0, uint16_t bindPort = 0, bool broadcast = false, bool shared = false);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; } // for an event loop's notifier
    uint16_t localPort() const;
    bool sendTo(const UdpAddress& to, std::span<const uint8_t> bytes, SocketError* error = nullptr);
    // Fixes the peer: send() goes there, and a peer that went away shows as a
    // send error (the port-unreachable answer of its host).
    bool connectTo(const UdpAddress& to);
    bool send(std::span<const uint8_t> bytes, SocketError* error = nullptr);
    // Waits up to timeoutMs for one datagram (at most 65535 bytes).
    bool receive(std::vector<uint8_t>& bytes, UdpAddress& from, int timeoutMs);

private:
    int fd_ = -1;
};

// The IPv4 broadcast addresses of the machine's interfaces that are up (no loopback).
std::vector<uint32_t> LocalBroadcastAddresses();
