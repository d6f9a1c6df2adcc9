/*
 * Drives a LaserDock over USB, with short questions and answers on the control endpoints and
 * samples in bulk on the data endpoint. The transport usb_ is also the open flag: a failed
 * transfer or a mismatched answer releases it, so methods test it before use and open() can start
 * afresh. After open(), room() asks the device for its free space and send() writes the samples.
 */
#include "devices/laserdock_driver.h"

#include "devices/laserdock_protocol.h"
#include "devices/usb_libusb.h"

#include <QCoreApplication>

#include <libusb.h>

#include <algorithm>
#include <array>

namespace {
constexpr unsigned TimeoutMs = 100;
} // namespace

LaserDockDriver::LaserDockDriver(UsbDeviceId id, Opener opener) : id_(std::move(id)), opener_(std::move(opener)) {}

LaserDockDriver::~LaserDockDriver()
{
    close();
}

// The returned function holds its own copy of the id, so it can outlive the argument. If the data
// interface can't be claimed, the transport just opened is released on return.
LaserDockDriver::Opener LaserDockDriver::onBus(const UsbDeviceId& id)
{
    return [id](QString& error) -> std::unique_ptr<UsbTransport> {
        auto t = LibusbTransport::open(id, laserdock::ControlInterface, 0, error);
        if (t && !t->claim(laserdock::DataInterface, laserdock::DataAltSetting)) {
            error = UsbErrorText(LIBUSB_ERROR_BUSY);
            return nullptr;
        }
        return t;
    };
}

DeviceInfo LaserDockDriver::info() const
{
    return {QStringLiteral("LaserDock"), id_.portPath, QStringLiteral("LaserDock USB")};
}

bool LaserDockDriver::lost(int code, QString& error)
{
    error = QCoreApplication::translate("LaserDockDriver", "Связь с LaserDock потеряна: %1").arg(UsbErrorText(code));
    usb_.reset();
    return false;
}

// One command out, one reply in. The caller must have usb_ set, and after a false return it is
// null.
bool LaserDockDriver::ask(uint8_t code, uint32_t value, uint32_t& answer, QString& error)
{
    const auto command = laserdock::Command(code, value);
    int r = usb_->bulkOut(laserdock::ControlOut, command.span(), TimeoutMs);
    if (r != 0)
        return lost(r, error);
    std::array<uint8_t, laserdock::PacketBytes> reply{};
    int received = 0;
    r = usb_->bulkIn(laserdock::ControlIn, reply, received, TimeoutMs);
    if (r != 0)
        return lost(r, error);
    const auto v = laserdock::ParseReply(code, std::span(reply.data(), std::size_t(received)));
    // After a reply to another command, questions and answers can no longer be matched, so the
    // link is dropped as after a failed transfer.
    if (!v) {
        error = QCoreApplication::translate("LaserDockDriver", "LaserDock ответил не на ту команду");
        usb_.reset();
        return false;
    }
    answer = *v;
    return true;
}

bool LaserDockDriver::open(QString& error)
{
    if (usb_)
        return true;
    usb_ = opener_(error);
    if (!usb_)
        return false;
    uint32_t major = 0, minor = 0, ignored = 0, empty = 0;
    // The chain stops at the first failure, when ask() has already released the transport.
    // Clearing has to come before the empty count, or the count would miss what was still queued.
    if (!ask(laserdock::GetVersionMajor, 0, major, error) || !ask(laserdock::GetVersionMinor, 0, minor, error)
        || !ask(laserdock::GetMaxDacRate, 0, maxRate_, error) || !ask(laserdock::ClearRingbuffer, 0, ignored, error)
        || !ask(laserdock::GetRingbufferEmpty, 0, empty, error))
        return false;
    // Major in the high half, minor in the low: 2 and 5 give 0x00020005, which firmwareText()
    // splits again.
    version_ = major << 16 | minor;
    // A device that reports zero gets a size of 1, for which room() grants no points, as 1 * 9 /
    // 10 is 0.
    ring_ = std::max<uint32_t>(empty, 1);
    lastFree_ = empty;
    if (!ask(laserdock::SetDacRate, uint32_t(rate_), ignored, error))
        return false;
    return ask(laserdock::SetOutput, 1, ignored, error);
}

// On an open driver this asks nothing, since open() has already read the version.
bool LaserDockDriver::identify(QString& error)
{
    if (usb_)
        return true;
    usb_ = opener_(error);
    if (!usb_)
        return false;
    uint32_t major = 0, minor = 0;
    const bool answered = ask(laserdock::GetVersionMajor, 0, major, error) && ask(laserdock::GetVersionMinor, 0, minor, error);
    if (answered)
        version_ = major << 16 | minor;
    // Released directly and not through close(), which would send blank samples and an output
    // command.
    usb_.reset();
    return answered;
}

QString LaserDockDriver::firmwareText() const
{
    return QStringLiteral("%1.%2").arg(version_ >> 16).arg(version_ & 0xFFFF);
}

int LaserDockDriver::pointRate(int wanted)
{
    // The inner clamp keeps the upper bound at 1000 or more, as std::clamp needs a low bound no
    // higher than the high one.
    const int rate = std::clamp(wanted, 1000, int(std::clamp<uint32_t>(maxRate_, 1000, 100000)));
    if (usb_ && rate != rate_) {
        uint32_t ignored = 0;
        QString error;
        ask(laserdock::SetDacRate, uint32_t(rate), ignored, error);
    }
    rate_ = rate;
    return rate;
}

bool LaserDockDriver::room(DriverRoom& r, QString& error)
{
    if (!usb_) {
        error = QCoreApplication::translate("LaserDockDriver", "LaserDock не открыт");
        return false;
    }
    uint32_t free = 0;
    if (!ask(laserdock::GetRingbufferEmpty, 0, free, error))
        return false;
    // Keeps the subtraction below from wrapping if the device reports more than the size read at
    // open().
    free = std::min(free, ring_);
    lastFree_ = free;
    const uint32_t fill = ring_ - free;
    // At 30000 points a second and a ring of 6000 this is min(5400, 3000) = 3000, so a fill of
    // 1000 leaves room for 2000.
    const uint32_t ahead = std::min<uint32_t>(ring_ * 9 / 10, uint32_t(rate_) * uint32_t(MaxAhead.count()) / 1000);
    r.points = fill < ahead ? ahead - fill : 0;
    r.retry = std::chrono::microseconds(r.points == 0 ? 2000 : 0);
    return true;
}

bool LaserDockDriver::send(std::span<const DevicePoint> points, uint32_t, QString& error)
{
    if (!usb_) {
        error = QCoreApplication::translate("LaserDockDriver", "LaserDock не открыт");
        return false;
    }
    // Also protects points.back() below, which is undefined on an empty span.
    if (points.empty())
        return true;
    bytes_.clear();
    laserdock::AppendSamples(points, bytes_);
    // The time allowed grows by 1 ms for every 32 bytes: 6400 bytes get 100 + 200 = 300 ms.
    const int r = usb_->bulkOut(laserdock::DataOut, bytes_, TimeoutMs + unsigned(bytes_.size() >> 5));
    if (r != 0)
        return lost(r, error);
    last_ = points.back();
    return true;
}

void LaserDockDriver::close()
{
    if (!usb_)
        return;
    QString ignored;
    std::array<DevicePoint, 64> blank;
    blank.fill(DevicePoint{last_.x, last_.y, 0, 0, 0});
    send(blank, 0, ignored);
    uint32_t v = 0;
    // A failed send has already released the transport, and ask() would then use a null pointer.
    if (usb_)
        ask(laserdock::SetOutput, 0, v, ignored);
    usb_.reset();
}

// Shows the count from the newest room() or open() and asks the device nothing.
QString LaserDockDriver::linkDetails() const
{
    return QCoreApplication::translate("LaserDockDriver", "свободно в буфере: %1 из %2").arg(lastFree_.load()).arg(ring_);
}
