/*
 * Drives one Helios DAC through a UsbTransport; the link counts as open while usb_ is set. open()
 * and identify() both go through greet(), while send() and close() first pass waitForRoom(), which
 * polls with ask(), and ask() sends its request with control(). A failed transfer in control(),
 * ask() or send() ends in lost(), which drops usb_, so the driver has to be opened again before
 * the next frame. lastDuration_ and last_ carry the last frame's timing and position to the next
 * wait and to the blanking in close().
 */
#include "devices/helios_driver.h"

#include "devices/helios_protocol.h"
#include "devices/usb_libusb.h"

#include <QCoreApplication>

#include <libusb.h>

#include <array>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <thread>

namespace {
constexpr unsigned ControlTimeoutMs = 16;
constexpr unsigned ReplyTimeoutMs = 32;

} // namespace

HeliosDriver::HeliosDriver(UsbDeviceId id, Opener opener) : id_(std::move(id)), opener_(std::move(opener)) {}

HeliosDriver::~HeliosDriver()
{
    close();
}

HeliosDriver::Opener HeliosDriver::onBus(const UsbDeviceId& id)
{
    // The lambda keeps its own copy of id, because greet() calls it later, when the caller's
    // reference may be gone.
    return [id](QString& error) -> std::unique_ptr<UsbTransport> {
        return LibusbTransport::open(id, 0, 1, error);
    };
}

DeviceInfo HeliosDriver::info() const
{
    return {name_.isEmpty() ? QStringLiteral("Helios") : name_, id_.portPath, QStringLiteral("Helios USB")};
}

// Returns false in every case, so callers can end with it directly. Afterwards usb_ is null, and a
// caller that goes on has to test it before the next transfer.
bool HeliosDriver::lost(int code, QString& error)
{
    error = QCoreApplication::translate("HeliosDriver", "Связь с ЦАП Helios потеряна: %1").arg(UsbErrorText(code));
    usb_.reset();
    return false;
}

bool HeliosDriver::control(uint8_t code, uint8_t value, QString& error)
{
    const auto bytes = helios::Control(code, value);
    const int r = usb_->interruptOut(helios::InterruptOut, bytes, ControlTimeoutMs);
    return r == 0 || lost(r, error);
}

// True means only that the link works: received is 0 when no matching reply came. A request of
// 0x03 is matched by a reply starting with 0x83. A timeout or a reply to something else uses up
// one of the three reads, which bounds the wait for replies at about 96 ms.
bool HeliosDriver::ask(uint8_t code, std::span<uint8_t> reply, int& received, QString& error)
{
    received = 0;
    if (!control(code, 0, error))
        return false;
    for (int tries = 0; tries < 3; ++tries) {
        const int r = usb_->interruptIn(helios::InterruptIn, reply, received, ReplyTimeoutMs);
        if (r == 0 && received > 0 && reply[0] == (code | 0x80))
            return true;
        if (r != 0 && r != LIBUSB_ERROR_TIMEOUT)
            return lost(r, error);
    }
    // A reply of another kind may have left its length here; zero keeps the caller from parsing
    // it.
    received = 0;
    return true;
}

bool HeliosDriver::greet(QString& error)
{
    usb_ = opener_(error);
    if (!usb_)
        return false;
    // Replies a former program left waiting (bounded: the DAC has a few at most).
    std::array<uint8_t, helios::ReplyBytes> reply{};
    int received = 0;
    // The first read that fails or brings nothing ends the loop. A stale reply left queued could
    // be taken for the answer to a request below.
    for (int i = 0; i < 8 && usb_->interruptIn(helios::InterruptIn, reply, received, 5) == 0 && received > 0; ++i) {
    }
    if (!ask(helios::GetFirmwareVersion, reply, received, error))
        return false;
    const auto version = helios::ParseFirmwareVersion(std::span(reply.data(), std::size_t(received)));
    // The version is required, so its absence closes the transport; a missing name further down
    // leaves name_ as it was.
    if (!version) {
        usb_.reset();
        error = QCoreApplication::translate("HeliosDriver", "ЦАП Helios не ответил на запрос версии");
        return false;
    }
    firmware_ = *version;
    if (!control(helios::SendSdkVersion, helios::SdkVersion, error))
        return false;
    if (!ask(helios::GetName, reply, received, error))
        return false;
    if (auto name = helios::ParseName(std::span(reply.data(), std::size_t(received))))
        name_ = QString::fromStdString(*name);
    return true;
}

bool HeliosDriver::open(QString& error)
{
    if (usb_)
        return true;
    return greet(error) && control(helios::SetShutter, 1, error);
}

bool HeliosDriver::identify(QString& error)
{
    // An open driver keeps its transport: the greeting and the reset below would cut off a running
    // stream.
    if (usb_)
        return true;
    const bool answered = greet(error);
    usb_.reset(); // the shutter stays as it was: closed
    return answered;
}

int HeliosDriver::pointRate(int wanted)
{
    return std::clamp(wanted, helios::MinRate, helios::MaxRate);
}

bool HeliosDriver::waitForRoom(uint32_t playingMicros, QString& error)
{
    using Clock = std::chrono::steady_clock;
    // A frame of 20000 microseconds still playing gives a deadline 520 ms away. The steady clock
    // keeps changes of the system time out of the wait.
    const auto until = Clock::now() + std::chrono::microseconds(playingMicros) + std::chrono::milliseconds(StatusWaitMs);
    std::array<uint8_t, helios::ReplyBytes> reply{};
    while (Clock::now() < until) {
        int received = 0;
        polls_.fetch_add(1, std::memory_order_relaxed);
        if (!ask(helios::GetStatus, reply, received, error))
            return false;
        // A missing or malformed status is handled like "no room": pause briefly and ask again
        // until the deadline.
        const auto ready = helios::ParseStatus(std::span(reply.data(), std::size_t(received)));
        if (ready && *ready)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    error = QCoreApplication::translate("HeliosDriver", "ЦАП Helios не принимает кадры");
    usb_.reset();
    return false;
}

bool HeliosDriver::send(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error)
{
    if (!usb_) {
        error = QCoreApplication::translate("HeliosDriver", "ЦАП Helios не открыт");
        return false;
    }
    if (points.empty())
        return true;
    if (!waitForRoom(lastDuration_, error))
        return false;
    // The rate makes the points last as long as the chunk: 600 points over 20000 microseconds give
    // 30000 points a second. A duration of 0 would divide by zero, so it takes a fixed rate;
    // PackFrame clamps the result.
    const int rate = durationMicros > 0 ? int(std::lround(double(points.size()) * 1e6 / durationMicros)) : 30000;
    std::size_t n = std::min(points.size(), std::size_t(helios::MaxPoints));
    const auto frame = helios::PackFrame(points.first(n), rate, 0);
    if (!frame) {
        error = QCoreApplication::translate("HeliosDriver", "ЦАП Helios: кадр не собран");
        return false;
    }
    // The timeout grows with the frame, by 1 ms for each 32 bytes: 600 points make 4205 bytes and
    // get 8 + 131 = 139 ms.
    const int r = usb_->bulkOut(helios::BulkOut, frame->bytes, 8 + unsigned(frame->bytes.size() >> 5));
    if (r != 0)
        return lost(r, error);
    // Stored only after the transfer succeeded, so a failed frame does not change the next wait or
    // the blanking position.
    last_ = points[n - 1];
    lastDuration_ = durationMicros;
    frames_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void HeliosDriver::close()
{
    if (!usb_)
        return;
    QString ignored;
    // Blanked points where the beam stands, then the stop and the shutter closed.
    std::array<DevicePoint, 32> blank;
    blank.fill(DevicePoint{last_.x, last_.y, 0, 0, 0});
    // waitForRoom() may drop the transport, so usb_ is tested again before each later step. If the
    // blank frame cannot be sent but the link remains, the stop and the shutter command still go
    // out.
    if (usb_ && waitForRoom(lastDuration_, ignored) && usb_) {
        if (const auto frame = helios::PackFrame(blank, 30000, 0))
            usb_->bulkOut(helios::BulkOut, frame->bytes, 8 + unsigned(frame->bytes.size() >> 5));
    }
    if (usb_)
        control(helios::Stop, 0, ignored);
    if (usb_)
        control(helios::SetShutter, 0, ignored);
    usb_.reset();
}

QString HeliosDriver::linkDetails() const
{
    return QCoreApplication::translate("HeliosDriver", "кадров: %1, прошивка %2").arg(frames_.load()).arg(firmware_);
}
