#pragma once
// A LaserDock (or a LaserCube on USB) as a laser output. At open it claims the
// control and data interfaces, reads the firmware version and the highest
// rate, clears the ring buffer (whose empty count then is its size), sets the
// rate and turns the output on. It paces the stream itself from the ring
// buffer's empty count, keeping at most a tenth of a second ahead. The end
// sends blanked points where the beam stands and turns the output off.
#include "devices/laser_driver.h"
#include "devices/usb_transport.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class LaserDockDriver : public LaserDriver {
public:
    using Opener = std::function<std::unique_ptr<UsbTransport>(QString& error)>;
    static constexpr std::chrono::milliseconds MaxAhead{100};

    LaserDockDriver(UsbDeviceId id, Opener opener);
    ~LaserDockDriver() override;

    DeviceInfo info() const override;
    bool open(QString& error) override;
    bool send(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error) override;
    void close() override;
    int pointRate(int wanted) override;
    bool pacesItself() const override { return true; }
    bool room(DriverRoom& r, QString& error) override;
    QString linkDetails() const override;

    static Opener onBus(const UsbDeviceId& id);
    // Opens the DAC only to read its firmware version (two questions), then
    // lets it go: the output stays off and the ring buffer as it was.
    bool identify(QString& error);
    // "major.minor" once read.
    QString firmwareText() const;
    uint32_t ringSize() const { return ring_; }

private:
    bool ask(uint8_t code, uint32_t value, uint32_t& answer, QString& error);
    bool lost(int code, QString& error);

    UsbDeviceId id_;
    Opener opener_;
    std::unique_ptr<UsbTransport> usb_;
    uint32_t version_ = 0;
    uint32_t maxRate_ = 30000;
    uint32_t ring_ = 0;
    int rate_ = 30000;
    DevicePoint last_{};
    std::vector<uint8_t> bytes_;
    std::atomic<uint32_t> lastFree_{0};
};
