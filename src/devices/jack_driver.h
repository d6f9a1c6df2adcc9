#pragma once
// The JACK driver: a JACK client with five output ports x, y, r, g, b that an
// audio interface with DC-coupled outputs turns into scanner and colour
// signals. The point rate is the server's sample rate. The output thread
// fills a lock-free ring; the process callback copies it to the ports and
// never locks, allocates or waits; when the ring runs dry it sends blanked
// centre points and counts them. A server that goes away fails the stream.
#include "devices/laser_driver.h"
#include "devices/spsc_ring.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

// Frames placed in time: how many may wait for their turn (the one shown included).
inline constexpr std::size_t JackTimedSlots = 8;

// The most points of a frame the program's JACK output places in time (an
// optimised frame of the store's 2045 points with its anchors and dwell fits).
inline constexpr std::size_t JackTimedFramePoints = 16384;

// The ports in their order.
inline constexpr int JackChannels = 5;
inline constexpr const char* JackPortNames[JackChannels] = {"x", "y", "r", "g", "b"};

struct JackOutputOptions {
    std::string server;     // the server's name; empty: the default server
    std::string clientName = "orv-animator";
    bool swapAxes = false;  // X goes to the y port and Y to the x port
    bool invertX = false;   // the x port's signal negated (after a swap)
    bool invertY = false;
    std::array<int, JackChannels> scalePercent{100, 100, 100, 100, 100}; // 0 .. 100 per port
    bool colourOnOff = false; // colours full on or off instead of analogue levels
    // The port each of ours is connected to at open (a physical playback port); empty: none.
    std::array<std::string, JackChannels> connectTo{};
    // Frames placed in time (sendFrameAt) beside the stream of points: the
    // most points one frame may have; 0: the stream only. From the first frame
    // placed the ports play the frames placed, until endTimedFrames().
    std::size_t timedFramePoints = 0;
};

// The options as the process callback applies them, computed once.
struct JackMapping {
    std::array<float, JackChannels> gain{}; // full scale per port, signed for an inverted axis
    bool swapAxes = false;
    bool colourOnOff = false;
    explicit JackMapping(const JackOutputOptions& o);
    JackMapping() = default;
    // One sample per port for a point: positions -1 .. 1 (16-bit full range), colours 0 .. 1.
    std::array<float, JackChannels> samples(const DevicePoint& p) const
    {
        const float x = float(p.x) / 32768.0f, y = float(p.y) / 32768.0f;
        const auto level = [this](uint8_t c) { return colourOnOff ? (c ? 1.0f : 0.0f) : float(c) / 255.0f; };
        return {gain[0] * (swapAxes ? y : x), gain[1] * (swapAxes ? x : y), gain[2] * level(p.r),
                gain[3] * level(p.g), gain[4] * level(p.b)};
    }
};

// What a server says about itself to a short-lived client.
struct JackServerInfo {
    bool running = false;
    int sampleRate = 0;
    std::vector<std::string> playbackPorts; // the interface's physical outputs
};
JackServerInfo ProbeJackServer(const std::string& server);

// Points the callback sent while the ring was dry, readable after the driver is gone.
struct JackCounters {
    std::atomic<uint64_t> drySamples{0};
    std::atomic<uint64_t> samples{0};
};

class JackDriver : public LaserDriver {
public:
    explicit JackDriver(JackOutputOptions options, std::shared_ptr<JackCounters> counters = nullptr);
    ~JackDriver() override;

    DeviceInfo info() const override;
    bool open(QString& error) override;
    bool send(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error) override;
    void close() override;
    int pointRate(int wanted) override;
    bool pacesItself() const override { return true; }
    bool room(DriverRoom& r, QString& error) override;
    QString linkDetails() const override;

    // Frames placed in time, for a show that plays to the song's clock on the
    // same server: the frame's points, over and over from their first one,
    // from server frame `from` (the sample inside its period where the frame
    // begins) until the next frame begins or until `until`, after which the
    // output is blanked. Frames come in the order they begin; false with a
    // text when the link failed. A frame that finds no room is dropped and
    // counted (timedRoom() says how many fit).
    bool sendFrameAt(std::span<const DevicePoint> points, uint32_t from, uint32_t until, QString& error);
    std::size_t timedRoom() const;
    // Drops every frame sent so far (the show jumped elsewhere): the output
    // is blanked until the next frame sent begins.
    void clearTimedFrames();
    // Drops every frame sent and goes back to the stream of points.
    void endTimedFrames();
    bool timedFramesOn() const { return timedActive_.load(std::memory_order_relaxed); }
    // The server's frame clock now (jack_frame_time).
    uint32_t frameTimeNow() const;
    uint64_t droppedFrames() const { return droppedFrames_.load(std::memory_order_relaxed); }

    const std::string& clientName() const { return actualName_; }
    // The points the ring is kept filled to: the latency the driver adds.
    std::size_t target() const;

private:
    friend struct JackCallbacks;
    void process(uint32_t frames);
    void processTimed(uint32_t frames, float* const* out);

    struct TimedSlot {
        std::vector<DevicePoint> points; // timedFramePoints long, set aside at open
        std::size_t count = 0;
        uint32_t from = 0, until = 0;
    };
    std::vector<TimedSlot> slots_;
    alignas(64) std::atomic<std::size_t> slotHead_{0}; // written by sendFrameAt
    alignas(64) std::atomic<std::size_t> slotTail_{0}; // the frame shown; written by the callback
    std::atomic<std::size_t> clearUpTo_{0}; // frames before this one are dropped
    std::atomic<uint64_t> droppedFrames_{0};
    std::atomic<bool> timedActive_{false}; // the frames placed play, not the stream

    JackOutputOptions options_;
    std::shared_ptr<JackCounters> counters_;
    JackMapping mapping_;
    jack_client_t* client_ = nullptr;
    std::array<jack_port_t*, JackChannels> ports_{};
    std::unique_ptr<SpscRing<DevicePoint>> ring_;
    std::string actualName_;
    std::atomic<int> sampleRate_{0};
    std::atomic<uint32_t> bufferSize_{0};
    std::atomic<bool> gone_{false};
    std::atomic<bool> blank_{false};
    std::atomic<bool> started_{false}; // the first point reached the callback
};
