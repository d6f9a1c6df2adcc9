#include "devices/usb_dac_discovery.h"

#include "devices/helios_driver.h"
#include "devices/helios_protocol.h"
#include "devices/laserdock_driver.h"
#include "devices/laserdock_protocol.h"
#include "devices/usb_libusb.h"

QString UsbDac::label() const
{
    const QString name = kind == Kind::Helios ? QStringLiteral("Helios") : QStringLiteral("LaserDock");
    return QStringLiteral("%1 (USB %2)").arg(name, id.portPath);
}

std::vector<UsbDac> ListUsbDacs()
{
    std::vector<UsbDac> dacs;
    for (const UsbDeviceId& id : ListUsbDevices(helios::VendorId, helios::ProductId))
        dacs.push_back({UsbDac::Kind::Helios, id});
    for (const UsbDeviceId& id : ListUsbDevices(laserdock::VendorId, laserdock::ProductId))
        dacs.push_back({UsbDac::Kind::LaserDock, id});
    return dacs;
}

std::unique_ptr<LaserDriver> MakeUsbDacDriver(const UsbDac& dac)
{
    if (dac.kind == UsbDac::Kind::Helios)
        return std::make_unique<HeliosDriver>(dac.id, HeliosDriver::onBus(dac.id));
    return std::make_unique<LaserDockDriver>(dac.id, LaserDockDriver::onBus(dac.id));
}
