#pragma once
// The Ether Dream driver: one TCP stream to one DAC (port 7765). It clears an
// emergency stop and prepares the DAC at open, keeps the DAC's buffer filled
// from what it knows the buffer holds (the fullness each reply reports, and
// the point rate each point plays at, so that a rate change never leaves the
// buffer short), at most a tenth of a second ahead, begins playback once the
// buffer is half full (or holds that tenth), queues a rate change with the
// next data, recovers from a NAK by the state the status shows, and ends with
// blanked points and, once the DAC plays them, the stop command. Each reply
// must answer the command just sent: after one that names another command,
// one whose points played and held do not add up to the points the DAC took,
// or one nobody asked for, the emergency stop goes out and the stream ends.
// An under-run, an emergency stop and a lost connection end it too; each ends
// with a text for the user.
#include "devices/ether_dream_buffer.h"
#include "devices/ether_dream_discovery.h"
#include "devices/laser_driver.h"
#include "devices/tcp_socket.h"

#include <atomic>
#include <chrono>

class EtherDreamDriver : public LaserDriver {
public:
    // Replies come within this or the link counts as lost.
    static constexpr int ReplyTimeoutMs = 1000;
    // The most the buffer holds ahead of the beam, at any point rate: how late
    // a frame change reaches the laser, and how long the blanked end waits.
    static constexpr std::chrono::milliseconds MaxAhead{100};
    // How long the end waits for room for the blanked points and for the DAC to
    // play them before it stops anyway.
    static constexpr std::chrono::milliseconds CloseWait{300};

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

    // At the current point rate: the buffer level at which playback begins, the
    // most kept in the buffer, the least room worth a data command, and the
    // blanked points the stream ends with.
    std::size_t startLevel() const;
    std::size_t fillLevel() const;
    std::size_t batch() const;
    std::size_t blankTail() const;
    std::size_t blankPlayed() const; // of those, played before the stop
    int recoveredNaks() const { return recovered_.load(); }
    int fullRefusals() const { return fullRefusals_.load(); }

private:
    using Clock = std::chrono::steady_clock;
    // A data command names the points an acknowledgement puts into the buffer, and their rate.
    bool command(std::span<const uint8_t> bytes, etherdream::Reply& reply, QString& error, std::size_t tookPoints = 0,
                 int tookRate = 0);
    bool simple(uint8_t command, etherdream::Reply& reply, QString& error);
    bool outOfStep(QString& error);
    // After a NAK: true when the stream can go on (re-prepared where the DAC went idle).
    bool recover(const etherdream::Reply& reply, QString& error);
    // The room for new points now; when it is below `least`, `wait` says when it will not be.
    std::size_t roomNow(std::size_t least, Clock::duration& wait) const;
    std::size_t margin() const;
    bool lost(const QString& why, QString& error);
    void prepared();
    void startCounting(const etherdream::Status& prepared);
    // The end's blanked points where the beam stands, sent and played within CloseWait.
    void endBlanked();

    EtherDreamDac dac_;
    std::size_t capacity_;
    TcpSocket socket_;
    EtherDreamBuffer buffer_;
    int rate_ = 30000;         // the rate of the points to come
    int tailRate_ = 30000;     // the rate the newest point the DAC took plays at
    bool playing_ = false;     // begin was acknowledged
    bool rateQueued_ = false;  // a new rate waits to be queued before the next data
    bool flagRate_ = false;    // the next data's first point takes the queued rate
    std::size_t trailingBlank_ = 0; // blanked points at the end of what the DAC took
    DevicePoint last_{};            // the newest point the DAC took
    bool counting_ = false;         // since the last prepare was acknowledged
    uint32_t taken_ = 0;            // points played and held, as the replies must show them
    std::vector<uint8_t> data_;
    std::atomic<int> fullness_{0}, recovered_{0}, fullRefusals_{0};
};
