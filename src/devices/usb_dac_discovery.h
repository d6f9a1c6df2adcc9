#pragma once
// The USB laser DACs on the bus now: Helios and LaserDock (a LaserCube on USB
// is one: the same vendor and product id, the same protocol). Listing reads
// the bus without opening anything; the names come from the string
// descriptors the kernel read when the device came.
#include "devices/laser_driver.h"
#include "devices/usb_transport.h"

#include <functional>
#include <memory>
#include <vector>

struct UsbDac {
    enum class Kind { Helios, LaserDock } kind;
    UsbDeviceId id;
    // "Helios (USB 1-2)", "LaserCube/LaserDock (USB 1-3)", followed by the
    // product's own name when the bus gives one.
    QString label() const;
    QString kindName() const;
    friend bool operator==(const UsbDac&, const UsbDac&) = default;
};

std::vector<UsbDac> ListUsbDacs();

// The driver of a DAC on the bus (not yet opened).
std::unique_ptr<LaserDriver> MakeUsbDacDriver(const UsbDac& dac);

// What a DAC says of itself when asked, without starting it: a Helios its name
// and firmware (control messages), a LaserDock its firmware (two questions);
// not known when it does not answer.
struct UsbDacIdentity {
    QString name;     // empty for a DAC that has none (a LaserDock)
    QString firmware; // "6" (Helios), "2.4" (LaserDock: major.minor)
    bool known = false;
};
UsbDacIdentity IdentifyUsbDac(const UsbDac& dac, QString& error);

// Where the drivers' transfers go: libusb by default; a test puts a device
// behind the USB seam in its place (an empty function puts libusb back).
using UsbDacOpener = std::function<std::unique_ptr<UsbTransport>(const UsbDac& dac, QString& error)>;
void SetUsbDacOpener(UsbDacOpener opener);
