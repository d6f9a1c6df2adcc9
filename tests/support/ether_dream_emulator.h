#pragma once
// An Ether Dream DAC for the tests, written from the published protocol. It
// takes an address of its own on the loopback network (127.x.y.z, port 7765),
// broadcasts its status to 127.255.255.255 on the port a test gives, serves one
// TCP client at a time (another is turned away), answers every command with
// its status, and drains its buffer at the point rate: an empty buffer while
// playing is an under-run (playback idle, the under-run flag set). On demand
// it answers the next data command with a NAK, enters an emergency stop,
// drops the connection, stops answering, sends a reply nobody asked for, or
// answers a command twice. It records the commands, the
// points it took, the points it played (with the rate each played at, and
// where each stop came) and the fill.
#include "devices/ether_dream_discovery.h"
#include "devices/ether_dream_protocol.h"
#include "devices/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

class EtherDreamEmulator {
public:
    struct Options {
        uint16_t capacity = 1799;
        uint32_t maxPointRate = 100000;
        int broadcastMs = 100;
        // Where the broadcasts go (127.255.255.255:port); 0: none. A DAC sends
        // to 7654; tests name a port of their own, so that the DACs of tests
        // running side by side stay out of each other's lists.
        uint16_t broadcastPort = 0;
    };
    using Clock = std::chrono::steady_clock;

    EtherDreamEmulator() : EtherDreamEmulator(Options()) {}
    explicit EtherDreamEmulator(Options o) : o_(o)
    {
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 50 && listen_ < 0; ++attempt) {
            ip_ = 0x7F000000u | (random() % 254 + 1) << 16 | (random() % 254 + 1) << 8 | (random() % 253 + 2);
            listen_ = listenOn(ip_);
        }
        mac_ = {0x02, uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random())};
        broadcaster_.open(ip_, 0, true);
        thread_ = std::thread([this] { run(); });
    }
    ~EtherDreamEmulator() { stop(); }
    void stop()
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
        if (client_ >= 0)
            ::close(client_);
        if (listen_ >= 0)
            ::close(listen_);
        client_ = listen_ = -1;
        broadcaster_.close();
    }

    bool ok() const { return listen_ >= 0; }
    uint32_t ip() const { return ip_; }
    const std::array<uint8_t, 6>& mac() const { return mac_; }
    // What discovery would have found, for a test that does not listen.
    EtherDreamDac dac() const
    {
        std::lock_guard lock(m_);
        return EtherDreamDac{ip_, broadcastLocked(), Clock::now()};
    }

    // ----- On demand -----
    // The next data command gets this reply code; with dropToIdle the DAC
    // first falls back to idle (a stream it lost), without the under-run flag.
    void nakNextData(uint8_t code, bool dropToIdle = false)
    {
        std::lock_guard lock(m_);
        nakCode_ = code;
        nakDropToIdle_ = dropToIdle;
    }
    // The projector's stop input: light engine in emergency stop, playback idle.
    void emergencyStop(bool inputStaysActive = false)
    {
        std::lock_guard lock(m_);
        enterEmergencyStop(etherdream::EngineStopByInput | (inputStaysActive ? etherdream::EngineStopInputActive : 0));
    }
    void releaseStopInput()
    {
        std::lock_guard lock(m_);
        status_.lightEngineFlags &= uint16_t(~etherdream::EngineStopInputActive);
    }
    void dropClient() { dropClient_ = true; }
    // The next reply names another command than the one it answers (a DAC out of step).
    void garbleNextReply() { garble_ = true; }
    // One reply, naming `command`, that answers nothing the host sent.
    void unsolicitedReply(uint8_t command) { unsolicited_ = command; }
    // The next data command is answered twice.
    void doubleNextDataReply() { doubleData_ = true; }
    // Takes the commands but answers none of them (a DAC that hung).
    void stopAnswering() { mute_ = true; }
    // The buffer runs dry at once, as behind a host that stalled.
    void forceUnderrun()
    {
        std::lock_guard lock(m_);
        if (status_.playback != uint8_t(P::Playing))
            return;
        ++underruns_;
        status_.playbackFlags |= etherdream::PlaybackUnderflow;
        toIdle();
    }

    // ----- Records -----
    std::vector<uint8_t> commands() const
    {
        std::lock_guard lock(m_);
        return commands_;
    }
    std::vector<etherdream::WirePoint> points() const
    {
        std::lock_guard lock(m_);
        return points_;
    }
    struct Played {
        etherdream::WirePoint point;
        uint32_t rate = 0;
    };
    // What the DAC drew, in order; and, for each stop and emergency stop that
    // ended a stream, how many points it had drawn by then.
    std::vector<Played> played() const
    {
        std::lock_guard lock(m_);
        return drawn_;
    }
    std::vector<std::size_t> stops() const
    {
        std::lock_guard lock(m_);
        return stops_;
    }
    // The least fill from now on is what minFullnessPlaying() reports next.
    void resetMinFullness() { minFullness_ = SIZE_MAX; }
    etherdream::Status status() const
    {
        std::lock_guard lock(m_);
        return status_;
    }
    int underruns() const { return underruns_; }
    int overflowsRefused() const { return overflowsRefused_; }
    int clientsTurnedAway() const { return turnedAway_; }
    std::size_t maxFullness() const { return maxFullness_; }
    // The least the buffer held while it played (from the first begin); capacity before.
    std::size_t minFullnessPlaying() const { return minFullness_; }
    uint64_t pointsPlayed() const { return played_; }
    uint32_t currentRate() const
    {
        std::lock_guard lock(m_);
        return rate_;
    }
    bool connected() const { return connected_; }

    template <class F> bool waitFor(F condition, int ms = 3000) const
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

private:
    using P = etherdream::Playback;

    static int listenOn(uint32_t ip)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(ip);
        a.sin_port = htons(etherdream::StreamPort);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    etherdream::Broadcast broadcastLocked() const
    {
        etherdream::Broadcast b;
        b.mac = mac_;
        b.hardwareRevision = 2;
        b.softwareRevision = 30;
        b.bufferCapacity = o_.capacity;
        b.maxPointRate = o_.maxPointRate;
        b.status = status_;
        b.status.bufferFullness = uint16_t(buffer_.size());
        return b;
    }

    void enterEmergencyStop(uint16_t why)
    {
        if (status_.playback == uint8_t(P::Playing))
            stops_.push_back(drawn_.size());
        status_.lightEngine = uint8_t(etherdream::LightEngine::EmergencyStop);
        status_.lightEngineFlags |= why;
        if (status_.playback != uint8_t(P::Idle))
            status_.playbackFlags |= etherdream::PlaybackEmergencyStop;
        toIdle();
    }
    void toIdle()
    {
        status_.playback = uint8_t(P::Idle);
        buffer_.clear();
        queued_.clear();
        owed_ = 0;
    }

    // Plays what the time since the last call allows, at the current rate.
    void drain(Clock::time_point now)
    {
        if (status_.playback != uint8_t(P::Playing)) {
            lastDrain_ = now;
            return;
        }
        owed_ += std::chrono::duration<double>(now - lastDrain_).count() * rate_;
        lastDrain_ = now;
        while (owed_ >= 1 && !buffer_.empty()) {
            if ((buffer_.front().control & etherdream::PointRateChange) && !queued_.empty()) {
                // The time still owed plays at the new rate.
                owed_ = owed_ * queued_.front() / std::max<uint32_t>(rate_, 1);
                rate_ = queued_.front();
                queued_.pop_front();
            }
            drawn_.push_back({buffer_.front(), rate_});
            buffer_.pop_front();
            owed_ -= 1;
            ++played_;
            ++status_.pointCount;
        }
        if (owed_ >= 1 && buffer_.empty()) {
            ++underruns_;
            status_.playbackFlags |= etherdream::PlaybackUnderflow;
            toIdle();
            return;
        }
        minFullness_ = std::min<std::size_t>(minFullness_, buffer_.size());
    }

    void reply(uint8_t code, uint8_t command)
    {
        status_.bufferFullness = uint16_t(buffer_.size());
        status_.pointRate = rate_;
        const auto bytes = etherdream::WriteReply({code, garble_.exchange(false) ? uint8_t('x') : command, status_});
        if (client_ >= 0)
            ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    // Handles whole commands at the start of the input; false while one is incomplete.
    bool handleOne()
    {
        using namespace etherdream;
        if (in_.empty())
            return false;
        const uint8_t c = in_[0];
        const bool streaming = status_.playback != uint8_t(P::Idle);
        const auto U32 = [&](std::size_t at) {
            return uint32_t(in_[at]) | uint32_t(in_[at + 1]) << 8 | uint32_t(in_[at + 2]) << 16 | uint32_t(in_[at + 3]) << 24;
        };
        std::size_t used = 1;
        switch (c) {
        case Prepare:
            if (status_.lightEngine == uint8_t(LightEngine::Ready) && status_.playback == uint8_t(P::Idle)) {
                status_.playback = uint8_t(P::Prepared);
                status_.playbackFlags &= uint16_t(~(PlaybackUnderflow | PlaybackEmergencyStop));
                buffer_.clear();
                reply(Ack, c);
            } else
                reply(NakInvalid, c);
            break;
        case Begin:
            if (in_.size() < 7)
                return false;
            used = 7;
            if (status_.playback == uint8_t(P::Prepared) && !buffer_.empty()) {
                rate_ = U32(3);
                status_.playback = uint8_t(P::Playing);
                lastDrain_ = Clock::now();
                owed_ = 0;
                everPlayed_ = true;
                reply(Ack, c);
            } else
                reply(NakInvalid, c);
            break;
        case QueueRate:
            if (in_.size() < 5)
                return false;
            used = 5;
            if (!streaming)
                reply(NakInvalid, c);
            else if (queued_.size() >= 16)
                reply(NakFull, c);
            else {
                queued_.push_back(U32(1));
                reply(Ack, c);
            }
            break;
        case Data: {
            if (in_.size() < DataHeaderBytes)
                return false;
            const std::size_t n = std::size_t(in_[1] | in_[2] << 8);
            used = DataHeaderBytes + n * PointBytes;
            if (in_.size() < used)
                return false;
            if (nakCode_) {
                if (nakDropToIdle_)
                    toIdle();
                reply(nakCode_, c);
                nakCode_ = 0;
            } else if (!streaming)
                reply(NakInvalid, c);
            else if (buffer_.size() + n > o_.capacity) {
                ++overflowsRefused_;
                reply(NakFull, c);
            } else {
                for (std::size_t j = 0; j < n; ++j) {
                    const WirePoint w = ReadPoint(&in_[DataHeaderBytes + j * PointBytes]);
                    buffer_.push_back(w);
                    points_.push_back(w);
                }
                maxFullness_ = std::max<std::size_t>(maxFullness_, buffer_.size());
                reply(Ack, c);
                if (doubleData_.exchange(false))
                    reply(Ack, c);
            }
            break;
        }
        case Stop:
            if (streaming) {
                if (status_.playback == uint8_t(P::Playing))
                    stops_.push_back(drawn_.size());
                toIdle();
                reply(Ack, c);
            } else
                reply(NakInvalid, c);
            break;
        case 0x00:
        case EmergencyStop:
            enterEmergencyStop(EngineStopByCommand);
            reply(Ack, c);
            break;
        case ClearEmergencyStop:
            if (!status_.emergencyStop())
                reply(NakInvalid, c);
            else if (status_.lightEngineFlags & EngineStopInputActive)
                reply(NakStopCondition, c);
            else {
                status_.lightEngine = uint8_t(LightEngine::Ready);
                status_.lightEngineFlags = 0;
                reply(Ack, c);
            }
            break;
        case Ping:
            reply(Ack, c);
            break;
        default:
            reply(NakInvalid, c);
        }
        commands_.push_back(c);
        in_.erase(in_.begin(), in_.begin() + std::ptrdiff_t(used));
        return true;
    }

    void closeClient()
    {
        ::close(client_);
        client_ = -1;
        connected_ = false;
        toIdle(); // a DAC that loses its host stops playing
        in_.clear();
    }

    void run()
    {
        auto nextBroadcast = Clock::now();
        std::vector<uint8_t> chunk(65536);
        while (running_) {
            pollfd fds[2] = {{listen_, POLLIN, 0}, {client_, POLLIN, 0}};
            ::poll(fds, client_ >= 0 ? 2 : 1, 1);
            std::lock_guard lock(m_);
            const auto now = Clock::now();
            drain(now);
            if (o_.broadcastPort != 0 && now >= nextBroadcast) {
                broadcaster_.sendTo(UdpAddress{0x7FFFFFFF, o_.broadcastPort}, etherdream::WriteBroadcast(broadcastLocked()));
                nextBroadcast = now + std::chrono::milliseconds(o_.broadcastMs);
            }
            if (dropClient_.exchange(false) && client_ >= 0)
                closeClient();
            if (const uint8_t c = unsolicited_.exchange(0); c != 0 && client_ >= 0)
                reply(etherdream::Ack, c);
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd >= 0 && client_ >= 0) {
                    ::close(fd); // one host at a time
                    ++turnedAway_;
                } else if (fd >= 0) {
                    client_ = fd;
                    connected_ = true;
                    reply(etherdream::Ack, etherdream::Ping); // the greeting: a status as if pinged
                }
            }
            if (client_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(client_, chunk.data(), chunk.size(), 0);
                if (n == 0 || (n < 0 && errno != EAGAIN)) {
                    closeClient();
                    continue;
                }
                if (n > 0 && !mute_)
                    in_.insert(in_.end(), chunk.begin(), chunk.begin() + n);
                while (handleOne()) {
                }
            }
        }
    }

    Options o_;
    uint32_t ip_ = 0;
    std::array<uint8_t, 6> mac_{};
    int listen_ = -1, client_ = -1;
    UdpSocket broadcaster_;
    std::thread thread_;
    std::atomic<bool> running_{true};
    mutable std::mutex m_;
    etherdream::Status status_{};
    std::deque<etherdream::WirePoint> buffer_;
    std::deque<uint32_t> queued_;
    uint32_t rate_ = 0;
    double owed_ = 0;
    Clock::time_point lastDrain_ = Clock::now();
    std::vector<uint8_t> in_;
    uint8_t nakCode_ = 0;
    bool nakDropToIdle_ = false;
    bool everPlayed_ = false;
    std::atomic<bool> dropClient_{false}, connected_{false}, garble_{false}, doubleData_{false}, mute_{false};
    std::atomic<uint8_t> unsolicited_{0};
    std::vector<Played> drawn_;
    std::vector<std::size_t> stops_;
    std::vector<uint8_t> commands_;
    std::vector<etherdream::WirePoint> points_;
    std::atomic<int> underruns_{0}, overflowsRefused_{0}, turnedAway_{0};
    std::atomic<std::size_t> maxFullness_{0}, minFullness_{SIZE_MAX};
    std::atomic<uint64_t> played_{0};
};
