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

    const std::string& clientName() const { return actualName_; }
    // The points the ring is kept filled to: the latency the driver adds.
    std::size_t target() const;

private:
    friend struct JackCallbacks;
    void process(uint32_t frames);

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
