/*
 * Takes DMX datagrams off two UDP sockets on one thread and passes on the frames that change
 * something. start() opens the sockets, joins the multicast groups and makes the wake pipe before
 * it starts the thread, so run() works on descriptors that stay put until stop() has joined it.
 * run() polls, parses by the socket a datagram came in on and asks takes() whether the frame goes
 * to the sink. takes() compares it with the last frame of the same universe and protocol in last_,
 * which needs no lock because start() resets it while no thread runs.
 */
#include "live/dmx_receiver.h"

#include "live/artnet_packet.h"
#include "live/sacn_packet.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A non-blocking UDP socket bound to address:port; -1 and `why` when it cannot be.
int OpenSocket(const QString& address, int port, int* bound, QString* why)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(uint16_t(port));
    // inet_pton reads dotted IPv4 only, so a host name such as localhost is refused. The range
    // test uses the int, because the cast above has already wrapped 65536 to 0.
    if (port < 0 || port > 65535 || ::inet_pton(AF_INET, address.toLatin1().constData(), &local.sin_addr) != 1) {
        if (why)
            *why = QCoreApplication::translate("DmxReceiver", "Неверный адрес %1:%2").arg(address).arg(port);
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        if (why)
            *why = QCoreApplication::translate("DmxReceiver", "Порт %1:%2 занят или недоступен: %3")
                       .arg(address)
                       .arg(port)
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return -1;
    }
    // Asks which port was really bound: with port 0 the kernel picks a free one.
    sockaddr_in got{};
    socklen_t len = sizeof got;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&got), &len);
    *bound = ntohs(got.sin_port);
    return fd;
}
} // namespace

DmxReceiver::~DmxReceiver()
{
    stop();
}

bool DmxReceiver::start(const DmxReceiverSettings& settings, std::function<void(const DmxFrame&)> sink, QString* why)
{
    stop();
    if (settings.artnet && (artnet_ = OpenSocket(settings.address, settings.artnetPort, &boundArtnet_, why)) < 0) {
        stop();
        return false;
    }
    // A failure here also closes an Art-Net socket opened just before, as stop() cleans up a
    // half-finished start too.
    if (settings.sacn && (sacn_ = OpenSocket(settings.address, settings.sacnPort, &boundSacn_, why)) < 0) {
        stop();
        return false;
    }
    for (const int u : settings.sacnUniverses) {
        if (sacn_ < 0 || u < 1 || u > sacn::MaxUniverse)
            continue;
        ip_mreq group{};
        // Universe 258 is 0x0102, which gives the group 239.255.1.2.
        group.imr_multiaddr.s_addr = htonl(0xEFFF0000u | uint32_t(u));
        ::inet_pton(AF_INET, settings.address.toLatin1().constData(), &group.imr_interface);
        ::setsockopt(sacn_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group);
    }
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        stop();
        return false;
    }
    sink_ = std::move(sink);
    frames_ = 0;
    refused_ = 0;
    repeats_ = 0;
    outranked_ = 0;
    last_ = {};
    thread_ = std::thread([this] { run(); });
    return true;
}

void DmxReceiver::stop()
{
    // poll() waits without a timeout, so a byte in the pipe is what ends the thread. The join
    // comes before the closes, or run() could poll a descriptor number already reused elsewhere.
    // Must not be called from the sink, where the thread would join itself.
    if (thread_.joinable()) {
        const char c = 1;
        [[maybe_unused]] const auto n = ::write(wake_[1], &c, 1);
        thread_.join();
    }
    for (int* fd : {&artnet_, &sacn_, &wake_[0], &wake_[1]})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    boundArtnet_ = boundSacn_ = 0;
}

bool DmxReceiver::takes(const DmxFrame& f)
{
    constexpr int64_t SourceTimeout = 2'500'000'000; // E1.31's network data loss
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
    Last* slot = nullptr;
    for (Last& l : last_)
        if (l.used && l.frame.universe == f.universe && l.frame.protocol == f.protocol) {
            slot = &l;
            break;
        }
    if (!slot) {
        // A slot stays with its universe and protocol until the next start(), so with eight taken
        // a ninth is filtered neither for repeats nor for priority.
        for (Last& l : last_)
            if (!l.used) {
                l.used = true;
                l.frame = f;
                l.topPriority = f.priority;
                l.topPriorityUntil = f.terminated ? 0 : now + SourceTimeout;
                return true;
            }
        return true; // more universes than kept: each frame goes on
    }
    if (f.protocol == DmxProtocol::Sacn) {
        // After a frame of priority 150, one of 100 is dropped for 2.5 s, then takes over and sets
        // the top to 100. An equal or higher priority passes at once. A dropped frame leaves the
        // hold as it was, even when it ends its own stream.
        if (f.priority < slot->topPriority && now < slot->topPriorityUntil) {
            outranked_.fetch_add(1);
            return false;
        }
        slot->topPriority = f.priority;
        // A source that ends its stream gives the universe up at once.
        slot->topPriorityUntil = f.terminated ? 0 : now + SourceTimeout;
        if (f.terminated)
            return false; // its last frame holds no new levels
    }
    // Sequence and priority are left out: a frame that differs only there is a repeat.
    const bool same = slot->frame.count == f.count && slot->frame.data == f.data;
    slot->frame = f;
    if (same)
        repeats_.fetch_add(1);
    return !same;
}

void DmxReceiver::run()
{
    uint8_t buffer[1500];
    // poll() skips negative descriptors, so a protocol that is switched off needs no case of its
    // own.
    pollfd fds[3] = {{wake_[0], POLLIN, 0}, {artnet_, POLLIN, 0}, {sacn_, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        for (int k = 1; k < 3; ++k) {
            if (fds[k].fd < 0 || !(fds[k].revents & POLLIN))
                continue;
            for (int burst = 0; burst < 64; ++burst) { // then look at the other socket and the stop
                // The socket does not block: a negative result normally means it is drained.
                // Datagrams left after 64 make the next poll() return at once.
                const ssize_t n = ::recv(fds[k].fd, buffer, sizeof buffer, 0);
                if (n < 0)
                    break;
                const auto frame = k == 1 ? artnet::ParseDmx(buffer, size_t(n)) : sacn::ParseData(buffer, size_t(n));
                if (!frame) {
                    refused_.fetch_add(1);
                    continue;
                }
                frames_.fetch_add(1);
                if (takes(*frame))
                    sink_(*frame);
            }
        }
    }
}
