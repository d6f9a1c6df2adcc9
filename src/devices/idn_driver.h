#pragma once
// The IDN-Stream driver: one laser-graphic channel over UDP to one device that
// the scan found or the user named, frame chunks of X/Y 16-bit and R/G/B 8-bit
// samples with their durations, the channel configuration at the start and at
// least every 200 ms, fragments for chunks larger than one datagram, and the
// close message at the end.
#include "devices/idn_discovery.h"
#include "devices/idn_protocol.h"
#include "devices/laser_driver.h"
#include "devices/udp_socket.h"

#include <chrono>

class IdnDriver : public LaserDriver {
public:
    // Datagrams stay below an Ethernet frame unless asked otherwise.
    static constexpr int DefaultMaxDatagram = 1472;

    explicit IdnDriver(IdnDevice device, int maxDatagram = DefaultMaxDatagram);
    ~IdnDriver() override;

    DeviceInfo info() const override;
    bool open(QString& error) override;
    bool send(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error) override;
    void close() override;

private:
    uint32_t nowMicros() const;
    bool sendChunk(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error);

    IdnDevice device_;
    int maxDatagram_;
    UdpSocket socket_;
    idn::StreamState stream_;
    bool configSent_ = false;
    uint32_t lastConfigMicros_ = 0;
    std::chrono::steady_clock::time_point epoch_;
    std::vector<std::vector<uint8_t>> datagrams_;
};
