/*
 * Streams points to one IDN device over a connected UDP socket. send() splits long passes and
 * hands each part to sendChunk(), which has idn::WriteFrameChunk build the datagrams and sends
 * them in order. stream_ carries the packet sequence across chunks, and epoch_ is the zero point
 * of the timestamps.
 */
#include "devices/idn_driver.h"

#include <QCoreApplication>
#include <algorithm>

IdnDriver::IdnDriver(IdnDevice device, int maxDatagram)
    : device_(std::move(device)), maxDatagram_(maxDatagram), epoch_(std::chrono::steady_clock::now())
{
    stream_.serviceId = device_.serviceId;
}

IdnDriver::~IdnDriver()
{
    close();
}

DeviceInfo IdnDriver::info() const
{
    QString name = QString::fromStdString(device_.unitName);
    if (!device_.serviceName.empty())
        name += QStringLiteral(" / ") + QString::fromStdString(device_.serviceName);
    return {name, QString::fromStdString(device_.address.text()), QStringLiteral("IDN")};
}

uint32_t IdnDriver::nowMicros() const
{
    // The 32-bit count wraps after about 71.6 minutes, so times may only be compared by unsigned
    // subtraction.
    return uint32_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - epoch_).count());
}

bool IdnDriver::open(QString& error)
{
    if (!socket_.open() || !socket_.connectTo(device_.address)) {
        socket_.close();
        error = QCoreApplication::translate("IdnDriver", "Нет сокета UDP");
        return false;
    }
    // Makes the first chunk after each opening carry the channel configuration, whatever was sent
    // before.
    configSent_ = false;
    return true;
}

bool IdnDriver::send(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error)
{
    if (!socket_.isOpen()) {
        error = QCoreApplication::translate("IdnDriver", "Канал закрыт");
        return false;
    }
    // A chunk's duration field holds at most 16.7 s: a longer pass goes out as
    // consecutive chunks, each with its share of the time.
    const std::size_t parts = durationMicros / (idn::MaxDurationMicros + 1) + 1;
    // Rounded up so that no point is left over: 1000 points over 20 s become two parts of 500 with
    // 10 s each, and 1001 points become 501 and 500.
    const std::size_t per = (points.size() + parts - 1) / parts;
    // The start == 0 case lets an empty pass go out once as a chunk without samples. per is then
    // 0, and the break below is what ends the loop.
    for (std::size_t start = 0; start < points.size() || start == 0; start += per) {
        const std::span<const DevicePoint> part = points.subspan(start, std::min(per, points.size() - start));
        // The product needs 64 bits: 20000000 microseconds times 500 points no longer fits in 32.
        const uint32_t share =
            points.empty() ? durationMicros : uint32_t(uint64_t(durationMicros) * part.size() / points.size());
        if (!sendChunk(part, share, error))
            return false;
        if (points.empty())
            break;
    }
    return true;
}

bool IdnDriver::sendChunk(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error)
{
    const uint32_t now = nowMicros();
    // Unsigned subtraction gives the right age across the wrap: from 0xFFFFFF00 to 0x00000100 it
    // is 512 microseconds.
    const bool withConfig = !configSent_ || now - lastConfigMicros_ >= idn::ConfigRepeatMicros;
    idn::WriteFrameChunk(stream_, points, durationMicros, now, withConfig, maxDatagram_, datagrams_);
    if (withConfig) {
        configSent_ = true;
        lastConfigMicros_ = now;
    }
    for (const auto& d : datagrams_) {
        SocketError why;
        if (!socket_.send(d, &why)) {
            error = QCoreApplication::translate("IdnDriver", "Ошибка отправки: %1").arg(SocketErrorText(why));
            return false;
        }
    }
    return true;
}

void IdnDriver::close()
{
    if (!socket_.isOpen())
        return;
    // The close message has to go before the socket closes. Its result is ignored, as there is
    // nothing left to stop.
    socket_.send(idn::WriteClose(stream_, nowMicros()));
    socket_.close();
}
