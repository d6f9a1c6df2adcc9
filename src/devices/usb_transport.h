#pragma once
// The transfers a USB laser DAC needs, behind one seam: the drivers speak
// through it, libusb carries it on a real bus (usb_libusb.h), and a test can
// record every byte. Results are libusb's codes: 0 for success, negative for
// an error (LIBUSB_ERROR_TIMEOUT, LIBUSB_ERROR_NO_DEVICE, ...).
#include <QString>

#include <cstdint>
#include <span>

class UsbTransport {
public:
    virtual ~UsbTransport() = default;
    virtual int bulkOut(uint8_t endpoint, std::span<const uint8_t> bytes, unsigned timeoutMs) = 0;
    virtual int bulkIn(uint8_t endpoint, std::span<uint8_t> into, int& received, unsigned timeoutMs) = 0;
    virtual int interruptOut(uint8_t endpoint, std::span<const uint8_t> bytes, unsigned timeoutMs) = 0;
    virtual int interruptIn(uint8_t endpoint, std::span<uint8_t> into, int& received, unsigned timeoutMs) = 0;
};

// Where a device sits on the bus, and what it says it is.
struct UsbDeviceId {
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint8_t bus = 0;
    uint8_t address = 0;
    QString portPath; // "1-2.3": stays the same when the same socket is used again
    // What the device's string descriptors say, as the kernel read them when
    // the device came (empty where the bus does not give them).
    QString manufacturerName, productName, serialNumber;
    friend bool operator==(const UsbDeviceId&, const UsbDeviceId&) = default;
    // The same device in the same socket (its strings aside).
    bool sameDevice(const UsbDeviceId& o) const
    {
        return vendor == o.vendor && product == o.product && bus == o.bus && address == o.address
               && portPath == o.portPath;
    }
};

// A user-facing text for a libusb result code.
QString UsbErrorText(int code);
// The transfer failed because the device is gone (pulled out, powered off).
bool UsbDeviceGone(int code);
