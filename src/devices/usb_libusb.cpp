/*
 * Finds USB devices through libusb and carries a driver's transfers to one of them. Listing and
 * opening share one process-wide context and both build a UsbDeviceId from the bus position, so an
 * id from ListUsbDevices() can be matched again in LibusbTransport::open(). Names come from sysfs
 * and play no part in that match. An opened transport owns its handle and its claimed interfaces
 * until it is destroyed; transfers return libusb codes, which UsbErrorText() and UsbDeviceGone()
 * interpret.
 */
#include "devices/usb_libusb.h"

#include <QCoreApplication>
#include <QFile>

#include <libusb.h>


libusb_context* UsbContext()
{
    // Initialised once, even with several threads calling. A failed start is kept as nullptr and
    // not tried again, so callers have to check for it.
    static libusb_context* context = [] {
        libusb_context* c = nullptr;
        return libusb_init(&c) == 0 ? c : nullptr;
    }();
    return context;
}

QString UsbErrorText(int code)
{
    switch (code) {
    case LIBUSB_ERROR_TIMEOUT:
        return QCoreApplication::translate("UsbTransport", "устройство не отвечает");
    case LIBUSB_ERROR_NO_DEVICE:
        return QCoreApplication::translate("UsbTransport", "устройство отключено");
    case LIBUSB_ERROR_ACCESS:
        return QCoreApplication::translate("UsbTransport", "нет прав на устройство (правило udev)");
    case LIBUSB_ERROR_BUSY:
        return QCoreApplication::translate("UsbTransport", "устройство занято другой программой");
    default:
        return QCoreApplication::translate("UsbTransport", "ошибка USB: %1").arg(QString::fromUtf8(libusb_error_name(code)));
    }
}

bool UsbDeviceGone(int code)
{
    // An I/O error and a stalled endpoint count as gone too, not just the explicit no-device code.
    // Timeouts do not.
    return code == LIBUSB_ERROR_NO_DEVICE || code == LIBUSB_ERROR_IO || code == LIBUSB_ERROR_PIPE;
}

namespace {
// A string descriptor as the kernel keeps it in sysfs: read without opening
// the device (and without the rights opening needs).
QString SysfsString(const QString& portPath, const char* name)
{
    QFile f(QStringLiteral("/sys/bus/usb/devices/%1/%2").arg(portPath, QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The text comes from the device, so it is bounded: at most 256 bytes read, unprintable
    // characters removed, 64 characters kept.
    QString text = QString::fromUtf8(f.read(256)).trimmed();
    text.removeIf([](QChar c) { return !c.isPrint(); });
    return text.left(64);
}

// Builds the port path in the form sysfs uses for its directory names: bus 1 with ports 2 and 3
// gives "1-2.3".
UsbDeviceId IdOf(libusb_device* d, const libusb_device_descriptor& desc)
{
    UsbDeviceId id;
    id.vendor = desc.idVendor;
    id.product = desc.idProduct;
    id.bus = libusb_get_bus_number(d);
    id.address = libusb_get_device_address(d);
    uint8_t ports[8];
    // USB allows at most seven levels of ports, so eight entries are enough. With no ports, or a
    // negative error code, the loop is skipped and the path is the bus number alone.
    const int n = libusb_get_port_numbers(d, ports, int(sizeof ports));
    id.portPath = QString::number(id.bus);
    for (int i = 0; i < n; ++i)
        id.portPath += (i == 0 ? QStringLiteral("-") : QStringLiteral(".")) + QString::number(ports[i]);
    return id;
}

// Adds three sysfs reads to the plain id; ListUsbDevices() calls it only for devices that already
// match.
UsbDeviceId NamedIdOf(libusb_device* d, const libusb_device_descriptor& desc)
{
    UsbDeviceId id = IdOf(d, desc);
    id.manufacturerName = SysfsString(id.portPath, "manufacturer");
    id.productName = SysfsString(id.portPath, "product");
    id.serialNumber = SysfsString(id.portPath, "serial");
    return id;
}
} // namespace

std::vector<UsbDeviceId> ListUsbDevices(uint16_t vendor, uint16_t product)
{
    std::vector<UsbDeviceId> found;
    libusb_context* c = UsbContext();
    if (!c)
        return found;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(c, &list);
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(list[i], &desc) == 0 && desc.idVendor == vendor && desc.idProduct == product)
            found.push_back(NamedIdOf(list[i], desc));
    }
    // A negative count means no list was made. The 1 also drops the reference held on each device,
    // which is fine as the ids are plain copies.
    if (n >= 0)
        libusb_free_device_list(list, 1);
    return found;
}

std::unique_ptr<LibusbTransport> LibusbTransport::open(const UsbDeviceId& id, int interfaceNumber, int altSetting,
                                                       QString& error)
{
    libusb_context* c = UsbContext();
    if (!c) {
        error = QCoreApplication::translate("UsbTransport", "USB недоступен (libusb не запустился)");
        return nullptr;
    }
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(c, &list);
    libusb_device_handle* handle = nullptr;
    // Stays so when no device matches, and the user is then told it is disconnected.
    int result = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t i = 0; i < n && !handle; ++i) {
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(list[i], &desc) != 0)
            continue;
        // The bus address is compared too, so a device that was plugged in again and given a new
        // address no longer matches its old id.
        if (IdOf(list[i], desc).sameDevice(id))
            result = libusb_open(list[i], &handle);
    }
    // An open handle holds its own reference to the device, so the list can go now.
    if (n >= 0)
        libusb_free_device_list(list, 1);
    if (!handle) {
        error = UsbErrorText(result);
        return nullptr;
    }
    // From here the transport owns the handle, and the early return below closes it through the
    // destructor.
    std::unique_ptr<LibusbTransport> t(new LibusbTransport(handle));
    if (!t->claim(interfaceNumber, altSetting)) {
        // claim() returns only a bool, so every failed claim is reported as busy.
        error = UsbErrorText(LIBUSB_ERROR_BUSY);
        return nullptr;
    }
    return t;
}

bool LibusbTransport::claim(int interfaceNumber, int altSetting)
{
    int r = libusb_claim_interface(handle_, interfaceNumber);
    // Retries once, and only if a kernel driver was bound and could be detached; an interface held
    // by another program stays busy.
    if (r == LIBUSB_ERROR_BUSY && libusb_kernel_driver_active(handle_, interfaceNumber) == 1
        && libusb_detach_kernel_driver(handle_, interfaceNumber) == 0)
        r = libusb_claim_interface(handle_, interfaceNumber); // a kernel driver held it
    if (r != 0)
        return false;
    // Recorded before the alternate setting is tried, so the destructor releases the interface
    // even when the setting is refused.
    claimed_.push_back(interfaceNumber);
    // Setting 0 is not requested and leaves altTaken_ as it was. A refusal does not fail the
    // claim.
    if (altSetting > 0)
        altTaken_ = libusb_set_interface_alt_setting(handle_, interfaceNumber, altSetting) == 0;
    return true;
}

LibusbTransport::~LibusbTransport()
{
    // Interfaces are released while the handle is still open, as libusb requires before closing.
    for (int i : claimed_)
        libusb_release_interface(handle_, i);
    libusb_close(handle_);
}

int LibusbTransport::bulkOut(uint8_t endpoint, std::span<const uint8_t> bytes, unsigned timeoutMs)
{
    int sent = 0;
    // libusb has one buffer parameter for both directions, hence the cast; an outgoing transfer
    // only reads it.
    const int r = libusb_bulk_transfer(handle_, endpoint, const_cast<uint8_t*>(bytes.data()), int(bytes.size()), &sent,
                                       timeoutMs);
    // A transfer that succeeds but sends fewer bytes becomes an I/O error, so 0 means everything
    // went out. UsbDeviceGone() counts that code as gone.
    return r == 0 && sent != int(bytes.size()) ? LIBUSB_ERROR_IO : r;
}

// A short read is not an error: the caller has to look at received, which may be non-zero even on
// a timeout.
int LibusbTransport::bulkIn(uint8_t endpoint, std::span<uint8_t> into, int& received, unsigned timeoutMs)
{
    received = 0;
    return libusb_bulk_transfer(handle_, endpoint, into.data(), int(into.size()), &received, timeoutMs);
}

// Treats a short send as bulkOut() does.
int LibusbTransport::interruptOut(uint8_t endpoint, std::span<const uint8_t> bytes, unsigned timeoutMs)
{
    int sent = 0;
    const int r = libusb_interrupt_transfer(handle_, endpoint, const_cast<uint8_t*>(bytes.data()), int(bytes.size()),
                                            &sent, timeoutMs);
    return r == 0 && sent != int(bytes.size()) ? LIBUSB_ERROR_IO : r;
}

int LibusbTransport::interruptIn(uint8_t endpoint, std::span<uint8_t> into, int& received, unsigned timeoutMs)
{
    received = 0;
    return libusb_interrupt_transfer(handle_, endpoint, into.data(), int(into.size()), &received, timeoutMs);
}
