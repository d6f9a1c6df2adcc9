/*
 * Lists the supported USB laser DACs, builds their drivers and asks them who they are.
 * ListUsbDacs() gives the entries that MakeUsbDacDriver() and IdentifyUsbDac() take. Both choose
 * the driver class by kind and give it a function that opens its transport: the process-wide one
 * set through SetUsbDacOpener(), or the driver's own onBus() when that is empty.
 */
#include "devices/usb_dac_discovery.h"

#include "devices/helios_driver.h"
#include "devices/helios_protocol.h"
#include "devices/laserdock_driver.h"
#include "devices/laserdock_protocol.h"
#include "devices/usb_libusb.h"

namespace {
// A static inside the function is built on first use, so it is ready even if called during static
// initialisation.
UsbDacOpener& Opener()
{
    static UsbDacOpener opener;
    return opener;
}
} // namespace

QString UsbDac::kindName() const
{
    return kind == Kind::Helios ? QStringLiteral("Helios") : QStringLiteral("LaserCube/LaserDock");
}

QString UsbDac::label() const
{
    QString line = QStringLiteral("%1 (USB %2)").arg(kindName(), id.portPath);
    const QString product = id.productName.isEmpty() ? id.manufacturerName : id.productName;
    // A product name equal to the kind is not repeated: product "Helios" with serial 42 on port
    // 1-2 gives "Helios (USB 1-2) #42".
    if (!product.isEmpty() && product != kindName())
        line += QStringLiteral("  ") + product;
    if (!id.serialNumber.isEmpty())
        line += QStringLiteral(" #") + id.serialNumber;
    return line;
}

std::vector<UsbDac> ListUsbDacs()
{
    std::vector<UsbDac> dacs;
    // Helios devices come first, then LaserDocks, each in the order the bus list gives.
    for (const UsbDeviceId& id : ListUsbDevices(helios::VendorId, helios::ProductId))
        dacs.push_back({UsbDac::Kind::Helios, id});
    for (const UsbDeviceId& id : ListUsbDevices(laserdock::VendorId, laserdock::ProductId))
        dacs.push_back({UsbDac::Kind::LaserDock, id});
    return dacs;
}

void SetUsbDacOpener(UsbDacOpener opener)
{
    Opener() = std::move(opener);
}

namespace {
HeliosDriver::Opener HeliosOpener(const UsbDac& dac)
{
    // The opener and the DAC are captured by copy, so a driver keeps the opener it was made with
    // even if SetUsbDacOpener() is called later.
    if (const UsbDacOpener& o = Opener())
        return [o, dac](QString& error) { return o(dac, error); };
    return HeliosDriver::onBus(dac.id);
}
} // namespace

std::unique_ptr<LaserDriver> MakeUsbDacDriver(const UsbDac& dac)
{
    if (dac.kind == UsbDac::Kind::Helios)
        return std::make_unique<HeliosDriver>(dac.id, HeliosOpener(dac));
    if (const UsbDacOpener& o = Opener())
        return std::make_unique<LaserDockDriver>(dac.id, [o, dac](QString& error) { return o(dac, error); });
    return std::make_unique<LaserDockDriver>(dac.id, LaserDockDriver::onBus(dac.id));
}

UsbDacIdentity IdentifyUsbDac(const UsbDac& dac, QString& error)
{
    UsbDacIdentity identity;
    if (dac.kind == UsbDac::Kind::Helios) {
        // This driver is local and is destroyed before the function returns; only the texts are
        // kept.
        HeliosDriver driver(dac.id, HeliosOpener(dac));
        // On failure the identity goes back with known still false, and error is the driver's to
        // fill.
        if (!driver.identify(error))
            return identity;
        identity.name = driver.name();
        identity.firmware = QString::number(driver.firmwareVersion());
    } else {
        const UsbDacOpener& o = Opener();
        // The lambda is wrapped in the Opener type because both branches of the conditional need a
        // common type.
        LaserDockDriver driver(dac.id, o ? LaserDockDriver::Opener([o, dac](QString& e) { return o(dac, e); })
                                         : LaserDockDriver::onBus(dac.id));
        if (!driver.identify(error))
            return identity;
        identity.firmware = driver.firmwareText();
    }
    identity.known = true;
    return identity;
}
