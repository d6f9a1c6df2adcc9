#pragma once
// Receives DMX over UDP on a thread of its own: ArtDmx packets on the Art-Net
// port, E1.31 data packets on the sACN port, each bound to the address the
// user chose (127.0.0.1 in the tests, never a broadcast). Every datagram goes
// through the parsers; a frame is handed to the sink on the receiver's thread.
// The receiver only listens: it never sends, polls or joins a group unless
// asked to join the sACN multicast group of a universe.
#include "live/dmx_frame.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

struct DmxReceiverSettings {
    QString address = QStringLiteral("0.0.0.0"); // the local address both sockets bind
    bool artnet = true, sacn = true; // which to receive
    int artnetPort = 6454; // 0: any free port (the tests), told by artnetPort()
    int sacnPort = 5568;
    // The sACN universes whose multicast groups (239.255.hi.lo) to join on the
    // interface of `address` (a desk sends E1.31 to them); none: unicast only.
    std::vector<int> sacnUniverses;
};

class DmxReceiver {
public:
    DmxReceiver() = default;
    ~DmxReceiver();
    DmxReceiver(const DmxReceiver&) = delete;
    DmxReceiver& operator=(const DmxReceiver&) = delete;

    // Opens the sockets and starts the thread; false (and `why`) when a socket
    // cannot be bound. A running receiver is stopped first.
    bool start(const DmxReceiverSettings& settings, std::function<void(const DmxFrame&)> sink,
               QString* why = nullptr);
    void stop();
    bool running() const { return thread_.joinable(); }
    // The ports really bound (a port of 0 asked for any port is told here).
    int artnetPort() const { return boundArtnet_; }
    int sacnPort() const { return boundSacn_; }

    int64_t frames() const { return frames_.load(); }
    int64_t refused() const { return refused_.load(); } // datagrams that were no DMX frame
    // Frames equal to the last one of their universe: a desk repeats its
    // universe 44 times a second, and a repeat changes nothing, so it is not
    // handed over (the window thread is not woken for it).
    int64_t repeats() const { return repeats_.load(); }
    // sACN frames of a lower priority than a source that sent the same universe
    // in the last 2.5 s (E1.31's timeout for a lost source): not handed over.
    int64_t outranked() const { return outranked_.load(); }

private:
    void run();
    int artnet_ = -1, sacn_ = -1;
    int boundArtnet_ = 0, boundSacn_ = 0;
    int wake_[2] = {-1, -1};
    std::function<void(const DmxFrame&)> sink_;
    std::thread thread_;
    // False when the frame is to be dropped (a repeat, or outranked).
    bool takes(const DmxFrame& frame);
    struct Last {
        bool used = false;
        DmxFrame frame;
        int64_t topPriorityUntil = 0; // steady nanoseconds: the top sACN priority holds until then
        uint8_t topPriority = 0;
    };
    std::array<Last, 8> last_{}; // the receiver thread's own
    std::atomic<int64_t> frames_{0}, refused_{0}, repeats_{0}, outranked_{0};
};
