#pragma once
// The Ether Dream driver: one TCP stream to one DAC (port 7765). It clears an
// emergency stop and prepares the DAC at open, keeps the DAC's buffer filled
// from the fullness each reply reports (estimating the drain at the point
// rate in between, never past the capacity), begins playback once the buffer
// is half full, queues rate changes, recovers from a NAK by the state the
// status shows, and ends with the stop command. An under-run, an emergency
// stop and a lost connection end the stream with a text for the user.
#include "devices/ether_dream_discovery.h"
#include "devices/laser_driver.h"
#include "devices/tcp_socket.h"

#include <atomic>
#include <chrono>

class EtherDreamDriver : public LaserDriver {
public:
    // Replies come within this or the link counts as lost.
    static constexpr int ReplyTimeoutMs = 1000;

    explicit EtherDreamDriver(EtherDreamDac dac);
    ~EtherDreamDriver() override;

    DeviceInfo info() const override;
    bool open(QString& error) override;
    bool send(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error) override;
    void close() override;
    int pointRate(int wanted) override;
    bool pacesItself() const override { return true; }
    bool room(DriverRoom& r, QString& error) override;
    QString linkDetails() const override;

    // The buffer level at which playback begins, and the least room worth a data command.
    std::size_t startLevel() const;
    std::size_t batch() const;
    int recoveredNaks() const { return recovered_.load(); }
    int fullRefusals() const { return fullRefusals_.load(); }

private:
    using Clock = std::chrono::steady_clock;
    bool command(std::span<const uint8_t> bytes, etherdream::Reply& reply, QString& error);
    bool simple(uint8_t command, etherdream::Reply& reply, QString& error);
    // After a NAK: true when the stream can go on (re-prepared where the DAC went idle).
    bool recover(const etherdream::Reply& reply, QString& error);
    std::size_t estimatedFullness(Clock::time_point now) const;
    std::size_t margin() const;
    bool lost(const QString& why, QString& error);

    EtherDreamDac dac_;
    std::size_t capacity_;
    TcpSocket socket_;
    etherdream::Status status_;
    Clock::time_point statusTime_;
    int rate_ = 30000;
    bool playing_ = false;     // begin was acknowledged
    bool rateQueued_ = false;  // a new rate waits to be queued before the next data
    bool flagRate_ = false;    // the next data's first point takes the queued rate
    std::vector<uint8_t> data_;
    std::atomic<int> fullness_{0}, recovered_{0}, fullRefusals_{0};
};
