#pragma once
// USB through libusb: the devices of a vendor and product on the bus, and a
// transport over one of them with its interface claimed.
#include "devices/usb_transport.h"

#include <memory>
#include <vector>

struct libusb_context;
struct libusb_device_handle;

// The process's libusb context (made on first use; nullptr when libusb cannot start).
libusb_context* UsbContext();

// The devices with this vendor and product id now on the bus.
std::vector<UsbDeviceId> ListUsbDevices(uint16_t vendor, uint16_t product);

class LibusbTransport final : public UsbTransport {
public:
    // Opens the device and claims `interfaceNumber`; nullptr with a text for the
    // user when it cannot. An alternate setting is asked for when given; a
    // device that refuses it is used with the setting it has.
    static std::unique_ptr<LibusbTransport> open(const UsbDeviceId& id, int interfaceNumber, int altSetting,
                                                 QString& error);
    ~LibusbTransport() override;

    int bulkOut(uint8_t endpoint, std::span<const uint8_t> bytes, unsigned timeoutMs) override;
    int bulkIn(uint8_t endpoint, std::span<uint8_t> into, int& received, unsigned timeoutMs) override;
    int interruptOut(uint8_t endpoint, std::span<const uint8_t> bytes, unsigned timeoutMs) override;
    int interruptIn(uint8_t endpoint, std::span<uint8_t> into, int& received, unsigned timeoutMs) override;
    // Whether the alternate setting asked for was taken.
    bool altSettingTaken() const { return altTaken_; }
    // Claims a further interface (LaserDock data); false when it cannot.
    bool claim(int interfaceNumber, int altSetting);

private:
    explicit LibusbTransport(libusb_device_handle* h) : handle_(h) {}
    libusb_device_handle* handle_;
    std::vector<int> claimed_;
    bool altTaken_ = false;
};
