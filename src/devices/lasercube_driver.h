#pragma once
// A LaserCube over the network as a laser output. At open it asks for the
// cube's information, turns on the buffer replies, sets the point rate and
// turns the output on (the cube's arm). It paces the stream itself: the room
// is what keeps the cube's buffer at most a tenth of a second ahead of the
// beam, from the free room each reply reports, the points sent since the
// message it answers and the points played since; points go out in messages
// of at most 140. A cube that stops answering for a second ends the stream
// with a text. The end sends blanked points where the beam stands, waits for
// them to play and turns the output and the replies off.
#include "devices/lasercube_protocol.h"
#include "devices/laser_driver.h"
#include "devices/udp_socket.h"

#include <array>
#include <atomic>
#include <chrono>

struct LaserCubeDevice {
    UdpAddress address; // the cube's IP; the ports are the protocol's
    lasercube::Info info;
};

// Asks each target (a cube's address, or a broadcast the user chose) for its
// information and gathers the answers for waitMs.
std::vector<LaserCubeDevice> ScanLaserCubes(const std::vector<UdpAddress>& targets, int waitMs);

class LaserCubeDriver : public LaserDriver {
public:
    static constexpr int ReplyTimeoutMs = 1000;
    static constexpr std::chrono::milliseconds MaxAhead{100};
    static constexpr std::chrono::milliseconds CloseWait{300};

    explicit LaserCubeDriver(LaserCubeDevice cube);
    ~LaserCubeDriver() override;

    DeviceInfo info() const override;
    bool open(QString& error) override;
    bool send(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error) override;
    void close() override;
    int pointRate(int wanted) override;
    bool pacesItself() const override { return true; }
    bool room(DriverRoom& r, QString& error) override;
    QString linkDetails() const override;

    // The points the buffer holds by this driver's reckoning.
    std::size_t fillEstimate() const;
    int lowestReportedFree() const { return lowestFree_.load(); }

private:
    using Clock = std::chrono::steady_clock;
    bool readReplies(int waitMs, QString& error);
    void command(const std::vector<uint8_t>& bytes);
    bool lost(QString& error);

    LaserCubeDevice cube_;
    UdpAddress commands_, data_;
    UdpSocket socket_;
    bool open_ = false;
    int rate_ = 30000;
    std::size_t capacity_ = 6000;
    uint8_t message_ = 0, frame_ = 0;
    // For each message number, the points sent before it: a reply to message m
    // reports the room before the points sent after m.
    std::array<uint64_t, 256> sentBefore_{};
    uint64_t sent_ = 0;
    // The fill at the newest reply and when it came.
    double fillAtReply_ = 0;
    uint64_t sentAtReply_ = 0;
    Clock::time_point replyTime_{};
    Clock::time_point lastAnswer_{};
    DevicePoint last_{};
    std::vector<uint8_t> message_bytes_;
    std::atomic<int> lowestFree_{65535};
    std::atomic<uint64_t> replies_{0};
};
