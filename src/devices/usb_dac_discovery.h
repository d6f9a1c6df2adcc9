#pragma once
// The USB laser DACs on the bus now: Helios and LaserDock (a LaserCube on USB
// shows as one). Listing reads the bus without opening anything, so it may
// run once a second to see a DAC plugged in or pulled out.
#include "devices/laser_driver.h"
#include "devices/usb_transport.h"

#include <memory>
#include <vector>

struct UsbDac {
    enum class Kind { Helios, LaserDock } kind;
    UsbDeviceId id;
    QString label() const; // "Helios (USB 1-2)"
    friend bool operator==(const UsbDac&, const UsbDac&) = default;
};

std::vector<UsbDac> ListUsbDacs();

// The driver of a DAC on the bus (not yet opened).
std::unique_ptr<LaserDriver> MakeUsbDacDriver(const UsbDac& dac);
