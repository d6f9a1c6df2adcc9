#pragma once
// A LaserCube for the tests, written from the published network protocol. It
// takes an address of its own on the loopback network (127.x.y.z) with the
// protocol's ports, answers the information request, keeps the output and
// buffer-reply switches and the point rate it was sent, takes data messages
// into a buffer of `capacity` points that drains at the point rate while the
// output is on, and answers each data message with its free room. It records
// the points played, the times the buffer ran empty while the output was on,
// the points that did not fit, and the messages it could not read. On demand
// it falls silent (a lost cube).
#include "devices/lasercube_protocol.h"
#include "devices/udp_socket.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

class LaserCubeEmulator {
public:
    using Clock = std::chrono::steady_clock;
    explicit LaserCubeEmulator(uint16_t capacity = 6000, uint32_t maxRate = 40000) : capacity_(capacity)
    {
        info_.firmwareMajor = 0;
        info_.firmwareMinor = 13;
        info_.rate = 30000;
        info_.maxRate = maxRate;
        info_.bufferSize = capacity;
        info_.modelName = "LaserCube 2.0 (emulated)";
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 50; ++attempt) {
            ip_ = 0x7F000000u | (random() % 254 + 1) << 16 | (random() % 254 + 1) << 8 | (random() % 253 + 2);
            if (commands_.open(ip_, lasercube::CommandPort) && data_.open(ip_, lasercube::DataPort))
                break;
            commands_.close();
            data_.close();
        }
        thread_ = std::thread([this] { run(); });
    }
    ~LaserCubeEmulator() { stop(); }
    void stop()
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }

    UdpAddress address() const { return {ip_, 0}; }
    void setSilent(bool s) { silent_ = s; }

    struct Record {
        std::vector<lasercube::DataPoint> played;
        std::vector<Clock::time_point> emptied; // the buffer ran dry while the output was on
        uint64_t overflow = 0;
        uint64_t unreadable = 0;
        uint64_t messages = 0;
        int lowestFill = 1 << 30; // after the first data, while the output was on
        bool outputOn = false;
        bool repliesOn = false;
        uint32_t rate = 0;
        std::vector<uint8_t> commands; // first bytes, in order
    };
    Record record() const
    {
        std::lock_guard g(lock_);
        return rec_;
    }

private:
    void answer(UdpSocket& s, const UdpAddress& to, const std::vector<uint8_t>& bytes)
    {
        if (!silent_)
            s.sendTo(to, bytes);
    }
    void onCommand(const std::vector<uint8_t>& b, const UdpAddress& from)
    {
        std::lock_guard g(lock_);
        if (b.empty()) {
            ++rec_.unreadable;
            return;
        }
        rec_.commands.push_back(b[0]);
        switch (b[0]) {
        case lasercube::GetFullInfo: {
            info_.outputEnabled = rec_.outputOn;
            info_.bufferFree = uint16_t(capacity_ - buffer_.size());
            info_.rate = rate_;
            answer(commands_, from, lasercube::InfoMessage(info_));
            break;
        }
        case lasercube::EnableBufferReplies:
            rec_.repliesOn = b.size() > 1 && b[1] != 0;
            break;
        case lasercube::SetOutput:
            rec_.outputOn = b.size() > 1 && b[1] != 0;
            break;
        case lasercube::SetRate:
            if (b.size() >= 5)
                rate_ = rec_.rate = uint32_t(b[1]) | uint32_t(b[2]) << 8 | uint32_t(b[3]) << 16 | uint32_t(b[4]) << 24;
            break;
        case lasercube::ClearBuffer:
            buffer_.clear();
            break;
        default:
            ++rec_.unreadable;
        }
    }
    void onData(const std::vector<uint8_t>& b, const UdpAddress& from)
    {
        std::lock_guard g(lock_);
        const auto d = lasercube::ParseData(b);
        if (!d) {
            ++rec_.unreadable;
            return;
        }
        ++rec_.messages;
        started_ = true;
        for (const auto& p : d->points) {
            if (buffer_.size() < capacity_)
                buffer_.push_back(p);
            else
                ++rec_.overflow;
        }
        if (rec_.repliesOn) {
            const uint16_t free = uint16_t(capacity_ - buffer_.size());
            answer(data_, from, {lasercube::BufferFree, d->message, uint8_t(free), uint8_t(free >> 8)});
        }
    }
    void drain()
    {
        std::lock_guard g(lock_);
        const auto now = Clock::now();
        if (!rec_.outputOn || !started_) {
            drained_ = now;
            credit_ = 0;
            return;
        }
        credit_ += std::chrono::duration<double>(now - drained_).count() * rate_;
        drained_ = now;
        while (credit_ >= 1.0) {
            credit_ -= 1.0;
            if (buffer_.empty()) {
                if (!wasEmpty_)
                    rec_.emptied.push_back(now);
                wasEmpty_ = true;
                credit_ = 0;
                break;
            }
            wasEmpty_ = false;
            rec_.played.push_back(buffer_.front());
            buffer_.pop_front();
        }
        rec_.lowestFill = std::min(rec_.lowestFill, int(buffer_.size()));
    }
    void run()
    {
        std::vector<uint8_t> bytes;
        UdpAddress from;
        while (running_) {
            pollfd fds[2] = {{commands_.fd(), POLLIN, 0}, {data_.fd(), POLLIN, 0}};
            ::poll(fds, 2, 1);
            for (int n = 0; (fds[0].revents & POLLIN) && n < 64 && commands_.receive(bytes, from, 0); ++n)
                if (!silent_)
                    onCommand(bytes, from);
            for (int n = 0; (fds[1].revents & POLLIN) && n < 256 && data_.receive(bytes, from, 0); ++n)
                if (!silent_)
                    onData(bytes, from);
            drain();
        }
    }

    std::size_t capacity_;
    uint32_t ip_ = 0;
    UdpSocket commands_, data_;
    std::atomic<bool> running_{true};
    std::atomic<bool> silent_{false};
    mutable std::mutex lock_;
    lasercube::Info info_;
    uint32_t rate_ = 30000;
    std::deque<lasercube::DataPoint> buffer_;
    bool started_ = false;
    bool wasEmpty_ = false;
    Clock::time_point drained_ = Clock::now();
    double credit_ = 0;
    Record rec_;
    std::thread thread_;
};
