#pragma once
// The Helios USB DAC as a laser output. At open it empties the replies left
// over, reads the firmware version and the DAC's name and says which SDK
// version it speaks. Each chunk becomes one frame: the status is asked until
// the DAC has room for it (the DAC plays one frame and holds the next, so this
// paces the stream), then the frame goes out as one bulk transfer at the
// chunk's point rate. The end sends a short blanked frame, the stop and the
// shutter closed. A pulled-out DAC ends the stream with a text.
#include "devices/laser_driver.h"
#include "devices/usb_transport.h"

#include <atomic>
#include <functional>
#include <memory>

class HeliosDriver : public LaserDriver {
public:
    using Opener = std::function<std::unique_ptr<UsbTransport>(QString& error)>;
    // How long a frame may wait for room before the link counts as lost,
    // beyond the duration of the frame playing.
    static constexpr int StatusWaitMs = 500;

    HeliosDriver(UsbDeviceId id, Opener opener);
    ~HeliosDriver() override;

    DeviceInfo info() const override;
    bool open(QString& error) override;
    bool send(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error) override;
    void close() override;
    int pointRate(int wanted) override;
    QString linkDetails() const override;

    // Opens the DAC only to read its firmware version and name, then lets it
    // go without opening the shutter or sending a frame.
    bool identify(QString& error);

    QString name() const { return name_; }
    uint32_t firmwareVersion() const { return firmware_; }
    int framesSent() const { return frames_.load(); }
    int statusPolls() const { return polls_.load(); }

    // The libusb opener for a device on the bus (interface 0; the alternate
    // setting 1 the maker's SDK asks for is taken when the device has it).
    static Opener onBus(const UsbDeviceId& id);

private:
    // Opens the transport, empties old replies, reads the firmware version,
    // says the SDK version and reads the name.
    bool greet(QString& error);
    bool control(uint8_t code, uint8_t value, QString& error);
    // Asks and reads one reply of `code`; an empty reply when none came.
    bool ask(uint8_t code, std::span<uint8_t> reply, int& received, QString& error);
    bool waitForRoom(uint32_t playingMicros, QString& error);
    bool lost(int code, QString& error);

    UsbDeviceId id_;
    Opener opener_;
    std::unique_ptr<UsbTransport> usb_;
    QString name_;
    uint32_t firmware_ = 0;
    uint32_t lastDuration_ = 0;
    DevicePoint last_{};
    std::atomic<int> frames_{0};
    std::atomic<int> polls_{0};
};
