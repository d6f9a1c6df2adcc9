/*
 * Finds LaserCubes by UDP and streams points to one, steering by an estimate of how full its
 * buffer is. After open(), room() says how many points may go and send() sends them. send() notes
 * the running total before each message number, readReplies() looks that total up to turn a reply
 * into a fill, and fillEstimate() carries the fill forward by the clock for room() and close(). A
 * lost link closes the socket and clears open_, so the other calls fail or do nothing until open()
 * succeeds again.
 */
#include "devices/lasercube_driver.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {
UdpAddress WithPort(UdpAddress a, uint16_t port)
{
    a.port = port;
    return a;
}
} // namespace

// All targets are asked through one socket before any answer is read. An empty result means either
// that no cube answered or that the socket did not open.
std::vector<LaserCubeDevice> ScanLaserCubes(const std::vector<UdpAddress>& targets, int waitMs)
{
    std::vector<LaserCubeDevice> found;
    UdpSocket s;
    if (!s.open(0, 0, true))
        return found;
    const auto ask = lasercube::Command(lasercube::GetFullInfo);
    for (const UdpAddress& t : targets)
        s.sendTo(WithPort(t, lasercube::CommandPort), ask);
    // One deadline covers all the answers, so waitMs is the length of the whole scan, not a wait
    // per target.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::vector<uint8_t> bytes;
    for (int n = 0; n < 4096; ++n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        UdpAddress from;
        if (left.count() <= 0 || !s.receive(bytes, from, int(left.count())))
            break;
        const auto info = lasercube::ParseInfo(bytes);
        if (!info)
            continue;
        // The port is zeroed before the comparison, so a cube that answers both its own address
        // and a broadcast is listed once. The driver's constructor puts the real ports back.
        from.port = 0;
        if (std::none_of(found.begin(), found.end(), [&](const LaserCubeDevice& d) { return d.address == from; }))
            found.push_back({from, *info});
    }
    return found;
}

// The ports are set from cube_, not from the parameter, which has been moved from by then. This
// relies on cube_ being declared before commands_ and data_.
LaserCubeDriver::LaserCubeDriver(LaserCubeDevice cube)
    : cube_(std::move(cube)),
      commands_(WithPort(cube_.address, lasercube::CommandPort)),
      data_(WithPort(cube_.address, lasercube::DataPort))
{
}

LaserCubeDriver::~LaserCubeDriver()
{
    close();
}

DeviceInfo LaserCubeDriver::info() const
{
    const QString name = cube_.info.modelName.empty() ? QStringLiteral("LaserCube")
                                                      : QString::fromStdString(cube_.info.modelName);
    return {name, QString::fromStdString(cube_.address.text()), QStringLiteral("LaserCube")};
}

void LaserCubeDriver::command(const std::vector<uint8_t>& bytes)
{
    // Commands are idempotent and UDP may lose one: each goes twice.
    socket_.sendTo(commands_, bytes);
    socket_.sendTo(commands_, bytes);
}

// Returns false so that a caller can pass the failure straight on. With open_ cleared, a later
// close() returns at once and sends nothing to the silent cube.
bool LaserCubeDriver::lost(QString& error)
{
    error = QCoreApplication::translate("LaserCubeDriver", "Связь с LaserCube потеряна: нет ответа %1 с").arg(ReplyTimeoutMs / 1000);
    socket_.close();
    open_ = false;
    return false;
}

bool LaserCubeDriver::open(QString& error)
{
    if (open_)
        return true;
    if (!socket_.open()) {
        error = QCoreApplication::translate("LaserCubeDriver", "Не открыть сокет UDP для LaserCube");
        return false;
    }
    // The information first: the buffer's size and the rates come from it.
    std::vector<uint8_t> bytes;
    std::optional<lasercube::Info> info;
    // Five requests with a window of about 200 ms each, so a silent cube is given up after about a
    // second. A datagram that ParseInfo refuses does not end the window.
    for (int attempt = 0; attempt < 5 && !info; ++attempt) {
        socket_.sendTo(commands_, lasercube::Command(lasercube::GetFullInfo));
        UdpAddress from;
        const auto until = Clock::now() + std::chrono::milliseconds(200);
        while (!info && Clock::now() < until && socket_.receive(bytes, from, 200))
            info = lasercube::ParseInfo(bytes);
    }
    if (!info) {
        socket_.close();
        error = QCoreApplication::translate("LaserCubeDriver", "LaserCube не отвечает");
        return false;
    }
    cube_.info = *info;
    // With a capacity of zero room() would never grant a point, so a cube that reports none gets
    // 6000.
    capacity_ = info->bufferSize > 0 ? info->bufferSize : 6000;
    command(lasercube::Command(lasercube::EnableBufferReplies, 1));
    command(lasercube::Command(lasercube::ClearBuffer));
    command(lasercube::RateCommand(uint32_t(rate_)));
    // The output goes on last, once old points are cleared and the rate is set.
    command(lasercube::Command(lasercube::SetOutput, 1));
    open_ = true;
    fillAtReply_ = 0;
    sentAtReply_ = sent_ = 0;
    // The silence timeout counts from here; without this the first readReplies() could report a
    // loss before the cube had a chance to answer.
    replyTime_ = lastAnswer_ = Clock::now();
    return true;
}

// While closed the rate is only remembered, and open() sends it. A request for 500 becomes 1000,
// and one above the cube's maximum becomes that maximum.
int LaserCubeDriver::pointRate(int wanted)
{
    const int most = cube_.info.maxRate > 0 ? int(std::min<uint32_t>(cube_.info.maxRate, 1000000)) : 30000;
    const int rate = std::clamp(wanted, 1000, most);
    if (open_ && rate != rate_)
        command(lasercube::RateCommand(uint32_t(rate)));
    rate_ = rate;
    return rate;
}

bool LaserCubeDriver::readReplies(int waitMs, QString& error)
{
    std::vector<uint8_t> bytes;
    UdpAddress from;
    // Only the first receive may wait; the rest take what has already arrived. The limit of 512
    // keeps a flood of datagrams from holding the caller here.
    for (int n = 0; n < 512 && socket_.receive(bytes, from, n == 0 ? waitMs : 0); ++n) {
        if (from.ip != cube_.address.ip)
            continue;
        lastAnswer_ = Clock::now();
        if (const auto reply = lasercube::ParseBufferReply(bytes)) {
            // If 1000 points went before the answered message and 1420 have gone by now, after is
            // 420. The min below keeps the unsigned subtraction from wrapping when an entry
            // exceeds sent_, as one left from before a reopen can.
            const uint64_t before = sentBefore_[reply->message];
            // The room reported was before the points of the messages sent after it.
            const uint64_t after = sent_ - std::min(sent_, before);
            // Free room above the capacity would wrap the subtraction below, so it is cut and
            // counts as an empty buffer.
            const std::size_t free = std::min<std::size_t>(reply->free, capacity_);
            fillAtReply_ = double(capacity_ - free) + double(after);
            sentAtReply_ = sent_;
            replyTime_ = lastAnswer_;
            lowestFree_.store(std::min<int>(lowestFree_.load(), int(reply->free)));
            replies_.fetch_add(1, std::memory_order_relaxed);
        }
    }
    // Checked after the socket is drained, so replies that were waiting there count before the
    // cube is given up.
    if (Clock::now() - lastAnswer_ > std::chrono::milliseconds(ReplyTimeoutMs))
        return lost(error);
    return true;
}

// With 820 points at the reply, 140 sent since and 10 ms passed at 30000 points a second, the
// estimate is 820 + 140 - 300 = 660. The clamp matters once the buffer has run dry, when played
// keeps growing.
std::size_t LaserCubeDriver::fillEstimate() const
{
    const double played = std::chrono::duration<double>(Clock::now() - replyTime_).count() * rate_;
    const double fill = fillAtReply_ + double(sent_ - sentAtReply_) - played;
    return std::size_t(std::clamp(fill, 0.0, double(capacity_)));
}

bool LaserCubeDriver::room(DriverRoom& r, QString& error)
{
    if (!open_) {
        error = QCoreApplication::translate("LaserCubeDriver", "LaserCube не открыт");
        return false;
    }
    if (!readReplies(0, error))
        return false;
    // For 6000 points of buffer at 30000 a second this is min(5400, 3000) = 3000. From 54000 a
    // second up, the nine tenths become the limit.
    const std::size_t ahead = std::min<std::size_t>(capacity_ * 9 / 10, std::size_t(rate_) * MaxAhead.count() / 1000);
    const std::size_t fill = fillEstimate();
    r.points = fill < ahead ? ahead - fill : 0;
    if (r.points < lasercube::MaxPointsPerMessage / 2 && fill + lasercube::MaxPointsPerMessage < ahead)
        r.points = lasercube::MaxPointsPerMessage;
    // With no room, the caller is to come back after a quarter of a message has played: 1166 µs at
    // 30000 points a second.
    r.retry = std::chrono::microseconds(r.points == 0 ? 1000000LL * lasercube::MaxPointsPerMessage / 4 / rate_ : 0);
    return true;
}

// Cuts the points into messages, 300 into 140, 140 and 20, which share one frame number. It does
// not check the buffer itself, so callers should stay within what room() granted.
bool LaserCubeDriver::send(std::span<const DevicePoint> points, uint32_t, QString& error)
{
    if (!open_) {
        error = QCoreApplication::translate("LaserCubeDriver", "LaserCube не открыт");
        return false;
    }
    while (!points.empty()) {
        const auto part = points.first(std::min(points.size(), lasercube::MaxPointsPerMessage));
        lasercube::DataMessage(message_, frame_, part, message_bytes_);
        // Must be stored before sent_ grows, because readReplies() takes it as the total ahead of
        // this message. The slot is reused after 256 messages.
        sentBefore_[message_] = sent_;
        SocketError why;
        if (!socket_.sendTo(data_, message_bytes_, &why)) {
            error = QCoreApplication::translate("LaserCubeDriver", "Связь с LaserCube потеряна: %1").arg(SocketErrorText(why));
            socket_.close();
            open_ = false;
            return false;
        }
        sent_ += part.size();
        last_ = part.back();
        ++message_;
        points = points.subspan(part.size());
    }
    ++frame_;
    return true;
}

void LaserCubeDriver::close()
{
    if (!open_)
        return;
    QString ignored;
    std::array<DevicePoint, lasercube::MaxPointsPerMessage> blank;
    // Dark points at the last position sent, so the beam does not jump while it goes out.
    blank.fill(DevicePoint{last_.x, last_.y, 0, 0, 0});
    send(blank, 0, ignored);
    // The send above clears open_ if it fails, and then there is nothing to wait for.
    if (open_) {
        // Until the blanked points play (bounded by CloseWait).
        const auto until = Clock::now() + CloseWait;
        while (Clock::now() < until && fillEstimate() > 0 && readReplies(5, ignored)) {
        }
    }
    // The wait may have ended in lost(), which closes the socket, so it is tested again here.
    if (socket_.isOpen()) {
        command(lasercube::Command(lasercube::SetOutput, 0));
        command(lasercube::Command(lasercube::EnableBufferReplies, 0));
    }
    socket_.close();
    open_ = false;
}

QString LaserCubeDriver::linkDetails() const
{
    return QCoreApplication::translate("LaserCubeDriver", "в буфере ≈ %1 из %2, ответов: %3").arg(fillEstimate()).arg(capacity_).arg(replies_.load());
}
