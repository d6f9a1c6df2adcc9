#pragma once
// A small IDN unit on 127.0.0.1 for the tests, written from IDN-Hello: it
// answers scan requests and service-map requests (one laser projector
// service), and keeps every real-time packet it receives. It can also answer a
// scan with bad datagrams first (short, another command, oversized).
#include "devices/idn_protocol.h"
#include "devices/udp_socket.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class IdnResponder {
public:
    // unitSerial: the last byte of the unit ID, so that units can differ.
    explicit IdnResponder(const char* name = "TestUnit", uint8_t serviceId = 3, uint8_t unitSerial = 0xA5)
        : name_(name), serviceId_(serviceId), unitSerial_(unitSerial)
    {
        socket_.open(0x7F000001, 0);
        port_ = socket_.localPort();
        thread_ = std::thread([this] { run(); });
    }
    ~IdnResponder() { stop(); }
    void stop()
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
        socket_.close();
    }
    UdpAddress address() const { return UdpAddress{0x7F000001, port_}; }
    std::string addressText() const { return "127.0.0.1:" + std::to_string(port_); }
    void sendBadRepliesFirst() { bad_ = true; }
    // Sees each stream packet as it arrives, on the responder's thread (set
    // before the stream starts).
    std::function<void(const std::vector<uint8_t>&)> onStreamPacket;

    // Real-time packets received so far (commands 0x40 .. 0x45).
    std::vector<std::vector<uint8_t>> stream() const
    {
        std::lock_guard lock(mutex_);
        return stream_;
    }
    std::size_t streamCount() const
    {
        std::lock_guard lock(mutex_);
        return stream_.size();
    }
    bool closeReceived() const
    {
        std::lock_guard lock(mutex_);
        for (const auto& p : stream_)
            if (p.size() >= 4 && p[0] == idn::ChannelMessageClose)
                return true;
        return false;
    }
    // Arrival times of the packets that start a frame chunk.
    std::vector<std::chrono::steady_clock::time_point> chunkArrivals() const
    {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    // The durations those chunks carry, microseconds.
    std::vector<uint32_t> chunkDurations() const
    {
        std::lock_guard lock(mutex_);
        return durations_;
    }
    // Waits up to ms for a condition on the received stream.
    template <class F> bool waitFor(F condition, int ms = 3000) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

private:
    void run()
    {
        std::vector<uint8_t> in;
        UdpAddress from;
        while (running_) {
            if (!socket_.receive(in, from, 20))
                continue;
            if (in.size() < 4)
                continue;
            const uint8_t command = in[0];
            if (command == idn::ScanRequest) {
                if (bad_) {
                    socket_.sendTo(from, std::vector<uint8_t>{idn::ScanResponse, 0}); // short
                    std::vector<uint8_t> wrong(44, 0);
                    wrong[0] = idn::ServiceMapResponse; // another command
                    socket_.sendTo(from, wrong);
                    std::vector<uint8_t> oversized(44, 0);
                    oversized[0] = idn::ScanResponse;
                    oversized[4] = 200; // a struct larger than the datagram
                    socket_.sendTo(from, oversized);
                }
                std::vector<uint8_t> r(44, 0);
                r[0] = idn::ScanResponse;
                r[2] = in[2];
                r[3] = in[3];
                r[4] = 40;   // struct size
                r[5] = 0x10; // protocol 1.0
                r[6] = 0x01; // real-time streaming offered
                r[8] = 7;    // unit id: length, category, id bytes
                r[9] = 1;
                for (int i = 0; i < 6; ++i)
                    r[10 + i] = uint8_t(0xA0 + i);
                r[15] = unitSerial_;
                std::memcpy(&r[24], name_, std::min<std::size_t>(20, std::strlen(name_)));
                socket_.sendTo(from, r);
            } else if (command == idn::ServiceMapRequest) {
                std::vector<uint8_t> r(4 + 4 + 24, 0);
                r[0] = idn::ServiceMapResponse;
                r[2] = in[2];
                r[3] = in[3];
                r[4] = 4;  // header size
                r[5] = 24; // entry size
                r[6] = 0;  // relays
                r[7] = 1;  // services
                r[8] = serviceId_;
                r[9] = idn::ServiceTypeLaserProjector;
                r[10] = 0x01;
                std::memcpy(&r[12], "Laser", 5);
                socket_.sendTo(from, r);
            } else if (command >= idn::ChannelMessage && command <= 0x45) {
                std::lock_guard lock(mutex_);
                if (onStreamPacket)
                    onStreamPacket(in);
                stream_.push_back(in);
                if (in.size() >= 8 && (in[7] == idn::ChunkFrame || in[7] == idn::ChunkFrameFirstFragment)) {
                    arrivals_.push_back(std::chrono::steady_clock::now());
                    const std::size_t at = 12 + ((in[6] & 0x40) && in.size() > 12 ? 4 + 4 * std::size_t(in[12]) : 0);
                    durations_.push_back(in.size() >= at + 4 ? uint32_t(in[at + 1] << 16 | in[at + 2] << 8 | in[at + 3]) : 0);
                }
            }
        }
    }

    const char* name_;
    uint8_t serviceId_;
    uint8_t unitSerial_;
    UdpSocket socket_;
    uint16_t port_ = 0;
    std::atomic<bool> running_{true};
    std::atomic<bool> bad_{false};
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> stream_;
    std::vector<std::chrono::steady_clock::time_point> arrivals_;
    std::vector<uint32_t> durations_;
    std::thread thread_;
};
