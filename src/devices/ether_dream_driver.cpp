#include "devices/ether_dream_driver.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <thread>

using namespace etherdream;

namespace {

using Clock = std::chrono::steady_clock;

QString StopCause(const Status& s)
{
    if (s.lightEngineFlags & (EngineStopByInput | EngineStopInputActive))
        return QCoreApplication::translate("EtherDreamDriver", "кнопка аварийной остановки");
    if (s.lightEngineFlags & (EngineStopByHeat | EngineHeatActive))
        return QCoreApplication::translate("EtherDreamDriver", "перегрев");
    if (s.lightEngineFlags & EngineStopByLinkLoss)
        return QCoreApplication::translate("EtherDreamDriver", "обрыв сети");
    return QCoreApplication::translate("EtherDreamDriver", "команда");
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

bool Blanked(const DevicePoint& p)
{
    return p.r == 0 && p.g == 0 && p.b == 0;
}

} // namespace

EtherDreamDriver::EtherDreamDriver(EtherDreamDac dac)
    : dac_(std::move(dac)), capacity_(dac_.info.bufferCapacity)
{
    rate_ = tailRate_ = std::min<int>(rate_, int(std::min<uint32_t>(dac_.info.maxPointRate, 1000000)));
}

EtherDreamDriver::~EtherDreamDriver()
{
    close();
}

DeviceInfo EtherDreamDriver::info() const
{
    return {QStringLiteral("Ether Dream ") + QString::fromStdString(MacText(dac_.info.mac)),
            QString::fromStdString(dac_.streamAddress().text()), QStringLiteral("Ether Dream")};
}

std::size_t EtherDreamDriver::margin() const
{
    return capacity_ >= 64 ? 4 : 0; // points kept free beside the estimate
}

std::size_t EtherDreamDriver::fillLevel() const
{
    const auto ahead = std::size_t(std::max(1.0, std::floor(Seconds(MaxAhead) * rate_)));
    return std::max<std::size_t>(1, std::min(capacity_ - margin(), ahead));
}

std::size_t EtherDreamDriver::startLevel() const
{
    return std::max<std::size_t>(1, std::min(capacity_ / 2, fillLevel()));
}

std::size_t EtherDreamDriver::batch() const
{
    return std::max<std::size_t>(1, std::min({capacity_ / 8, std::size_t(1000), fillLevel() / 4}));
}

std::size_t EtherDreamDriver::blankTail() const
{
    // What the DAC plays before the stop, and 10 ms more so that a late stop
    // still finds it playing the blanked points.
    return std::min(fillLevel(), blankPlayed() + std::max<std::size_t>(16, std::size_t(rate_ / 100)));
}

std::size_t EtherDreamDriver::blankPlayed() const
{
    // Enough for the scanners to stand still with the beam off: 2 ms, or 16 points.
    return std::max<std::size_t>(16, std::size_t(rate_ / 500));
}

bool EtherDreamDriver::lost(const QString& why, QString& error)
{
    socket_.close();
    playing_ = false;
    error = QCoreApplication::translate("EtherDreamDriver", "Связь с ЦАП потеряна: %1").arg(why);
    return false;
}

bool EtherDreamDriver::outOfStep(QString& error)
{
    // What the DAC plays can no longer be known: make sure the light goes off, then give up.
    socket_.sendAll(WriteSimple(EmergencyStop), 100);
    return lost(QCoreApplication::translate("EtherDreamDriver", "ЦАП ответил не по протоколу"), error);
}

bool EtherDreamDriver::command(std::span<const uint8_t> bytes, Reply& reply, QString& error, std::size_t tookPoints,
                               int tookRate)
{
    // One reply per command, in order: bytes waiting before the command are a reply nobody asked for.
    if (socket_.hasPending())
        return outOfStep(error);
    SocketError why;
    std::array<uint8_t, ReplyBytes> raw{};
    if (!socket_.sendAll(bytes, ReplyTimeoutMs, &why) || !socket_.receiveExact(raw, ReplyTimeoutMs, &why))
        return lost(SocketErrorText(why), error);
    const auto at = Clock::now();
    const auto r = ParseReply(raw);
    if (!r || r->command != bytes[0] || socket_.hasPending())
        return outOfStep(error);
    // Every point the DAC took since prepare is played or still held: the
    // reply's count of played points and its fullness add up to what the
    // acknowledgements say, give or take a point the DAC played while it
    // wrote them. A reply to an earlier command (or to none) is off by the
    // points taken since.
    const Status& st = r->status;
    const bool streaming = st.playback == uint8_t(Playback::Prepared) || st.playback == uint8_t(Playback::Playing);
    if (counting_ && streaming && bytes[0] == Begin && r->code == Ack) {
        taken_ = st.pointCount + st.bufferFullness; // a DAC may count its points from begin
    } else if (counting_ && streaming && bytes[0] != Stop) {
        const uint32_t expected = taken_ + uint32_t(r->code == Ack ? tookPoints : 0);
        const auto off = int32_t(st.pointCount + st.bufferFullness - expected);
        if (off < -2 || off > 2)
            return outOfStep(error);
        taken_ = expected;
    }
    const std::size_t fullness = std::min<std::size_t>(st.bufferFullness, capacity_);
    if (r->code == Ack && tookPoints > 0)
        buffer_.took(tookPoints, tookRate);
    reply = *r;
    const bool playing = r->status.playback == uint8_t(Playback::Playing);
    buffer_.reported(fullness, playing, int(std::min<uint32_t>(r->status.pointRate, 1000000)), at);
    fullness_ = int(fullness);
    return true;
}

bool EtherDreamDriver::simple(uint8_t c, Reply& reply, QString& error)
{
    const uint8_t bytes[1] = {c};
    return command(bytes, reply, error);
}

void EtherDreamDriver::prepared()
{
    buffer_.clear();
    playing_ = false;
    rateQueued_ = flagRate_ = false; // begin carries the rate
    tailRate_ = rate_;
    trailingBlank_ = 0;
    counting_ = false;
}

void EtherDreamDriver::startCounting(const Status& prepared)
{
    counting_ = true;
    taken_ = prepared.pointCount + prepared.bufferFullness;
}

bool EtherDreamDriver::open(QString& error)
{
    SocketError why;
    if (!socket_.connectTo(dac_.streamAddress(), ReplyTimeoutMs, &why)) {
        error = QCoreApplication::translate("EtherDreamDriver", "Нет связи с ЦАП %1: %2")
                    .arg(QString::fromStdString(dac_.streamAddress().text()), SocketErrorText(why));
        return false;
    }
    // The DAC greets a new connection with its status, as if pinged.
    std::array<uint8_t, ReplyBytes> raw{};
    if (!socket_.receiveExact(raw, ReplyTimeoutMs, &why))
        return lost(SocketErrorText(why), error);
    const auto greeting = ParseReply(raw);
    if (!greeting)
        return lost(QCoreApplication::translate("EtherDreamDriver", "ЦАП ответил не по протоколу"), error);
    const Status status = greeting->status;
    Reply reply;
    // Arming is the user's decision to light the laser: an emergency stop that
    // a command caused is cleared; one whose cause is still there stays.
    if (status.emergencyStop()) {
        if (!simple(ClearEmergencyStop, reply, error))
            return false;
        if (reply.code != Ack) {
            socket_.close();
            error = QCoreApplication::translate("EtherDreamDriver", "ЦАП в аварийной остановке (%1)").arg(StopCause(reply.status));
            return false;
        }
    }
    if (status.playback != uint8_t(Playback::Idle) && !simple(Stop, reply, error))
        return false;
    prepared();
    if (!simple(Prepare, reply, error))
        return false;
    if (reply.code != Ack) {
        socket_.close();
        error = QCoreApplication::translate("EtherDreamDriver", "ЦАП не готов к выводу");
        return false;
    }
    startCounting(reply.status);
    return true;
}

int EtherDreamDriver::pointRate(int wanted)
{
    const int rate = std::clamp<int>(wanted, 1, int(std::min<uint32_t>(dac_.info.maxPointRate, 1000000)));
    if (rate != rate_ && playing_)
        rateQueued_ = true;
    rate_ = rate;
    return rate;
}

std::size_t EtherDreamDriver::roomNow(std::size_t least, Clock::duration& wait) const
{
    const auto now = Clock::now();
    const std::size_t limit = capacity_ - margin();
    const std::size_t full = buffer_.fullnessAt(now);
    const std::size_t byPoints = full >= limit ? 0 : limit - full;
    // The time the buffer holds, each point at the rate it plays at (before
    // begin, all at the rate begin will give).
    const double ahead = buffer_.playing() ? Seconds(buffer_.untilAtMost(0, now)) : double(buffer_.held()) / std::max(rate_, 1);
    const double spare = Seconds(MaxAhead) - ahead;
    const std::size_t byTime = spare <= 0 ? 0 : std::size_t(std::floor(spare * rate_));
    const std::size_t free = std::min(byPoints, byTime);
    if (free >= least)
        return free;
    if (!playing_ || !buffer_.playing()) {
        wait = std::chrono::milliseconds(1);
        return free;
    }
    const Clock::duration forPoints = buffer_.untilAtMost(limit >= least ? limit - least : 0, now);
    const double forTime = std::clamp(ahead - (Seconds(MaxAhead) - double(least) / std::max(rate_, 1)), 0.0, Seconds(MaxAhead));
    wait = std::min<Clock::duration>(
        std::max(forPoints, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(forTime))), MaxAhead);
    return free;
}

bool EtherDreamDriver::room(DriverRoom& r, QString& error)
{
    if (!socket_.isOpen()) {
        error = QCoreApplication::translate("EtherDreamDriver", "Связь с ЦАП закрыта");
        return false;
    }
    if (socket_.hasPending())
        return outOfStep(error); // a reply while no command waits for one
    Clock::duration wait{};
    const std::size_t least = playing_ ? batch() : 1;
    r.points = roomNow(least, wait);
    if (r.points >= least)
        return true;
    r.points = 0;
    r.retry = std::chrono::duration_cast<std::chrono::microseconds>(wait) + std::chrono::microseconds(1);
    return true;
}

bool EtherDreamDriver::recover(const Reply& reply, QString& error)
{
    const Status& s = reply.status;
    if (s.emergencyStop() || reply.code == NakStopCondition) {
        socket_.close();
        playing_ = false;
        error = QCoreApplication::translate("EtherDreamDriver", "Аварийная остановка ЦАП (%1)").arg(StopCause(s));
        return false;
    }
    if (s.playback == uint8_t(Playback::Idle)) {
        if (playing_ && (s.playbackFlags & PlaybackUnderflow)) {
            socket_.close();
            playing_ = false;
            error = QCoreApplication::translate("EtherDreamDriver", "Буфер ЦАП опустел: вывод остановлен");
            return false;
        }
        prepared();
        Reply again;
        if (!simple(Prepare, again, error))
            return false;
        if (again.code != Ack) {
            socket_.close();
            error = QCoreApplication::translate("EtherDreamDriver", "ЦАП не готов к выводу");
            return false;
        }
        startCounting(again.status);
    } else if (s.playback == uint8_t(Playback::Prepared)) {
        playing_ = false;
    }
    ++recovered_;
    return true;
}

bool EtherDreamDriver::send(std::span<const DevicePoint> points, uint32_t, QString& error)
{
    if (!socket_.isOpen()) {
        error = QCoreApplication::translate("EtherDreamDriver", "Связь с ЦАП закрыта");
        return false;
    }
    points = points.first(std::min<std::size_t>(points.size(), std::min<std::size_t>(capacity_, 0xFFFF)));
    if (points.empty())
        return true;
    Reply reply;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (rateQueued_) {
            if (!command(WriteQueueRate(uint32_t(rate_)), reply, error))
                return false;
            if (reply.code != Ack) {
                if (!recover(reply, error))
                    return false;
                continue;
            }
            rateQueued_ = false;
            flagRate_ = true; // the DAC takes the queued rate at the next point it gets
        }
        // Points play at the rate the DAC runs at when it reaches them: a new
        // one from the point that carries the change (before begin, begin's).
        const bool newRate = flagRate_ || !playing_;
        WriteData(points, flagRate_, data_);
        if (!command(data_, reply, error, points.size(), newRate ? rate_ : tailRate_))
            return false;
        if (reply.code == Ack) {
            if (newRate)
                tailRate_ = rate_;
            flagRate_ = false;
            const auto lit = std::find_if(points.rbegin(), points.rend(), [](const DevicePoint& p) { return !Blanked(p); });
            const auto dark = std::size_t(lit - points.rbegin());
            trailingBlank_ = dark == points.size() ? trailingBlank_ + dark : dark;
            last_ = points.back();
            if (!playing_ && reply.status.bufferFullness >= startLevel()) {
                if (!command(WriteBegin(uint32_t(rate_)), reply, error))
                    return false;
                if (reply.code == Ack) {
                    playing_ = true;
                    tailRate_ = rate_;
                    buffer_.began(rate_, Clock::now());
                } else if (!recover(reply, error))
                    return false;
            }
            return true;
        }
        if (reply.code == NakFull) {
            // The estimate was short of the truth: wait for the room the reply shows.
            ++fullRefusals_;
            const std::size_t limit = capacity_ - margin();
            const auto wait = buffer_.untilAtMost(limit > points.size() ? limit - points.size() : 0, Clock::now());
            std::this_thread::sleep_for(std::min<Clock::duration>(wait, MaxAhead) + std::chrono::microseconds(100));
            continue;
        }
        if (!recover(reply, error))
            return false;
    }
    socket_.close();
    error = QCoreApplication::translate("EtherDreamDriver", "ЦАП не принимает точки");
    return false;
}

void EtherDreamDriver::endBlanked()
{
    const auto deadline = Clock::now() + CloseWait;
    QString ignored;
    std::vector<DevicePoint> dark;
    while (socket_.isOpen() && playing_ && trailingBlank_ < blankTail() && Clock::now() < deadline) {
        Clock::duration wait{};
        const std::size_t free = roomNow(1, wait);
        if (free == 0) {
            std::this_thread::sleep_for(std::min<Clock::duration>(wait, deadline - Clock::now()));
            continue;
        }
        dark.assign(std::min(free, blankTail() - trailingBlank_), DevicePoint{last_.x, last_.y, 0, 0, 0});
        if (!send(dark, 0, ignored))
            return;
    }
    // The stop ends the output at once: first let the DAC play some of the blanked points.
    const std::size_t level = trailingBlank_ > blankPlayed() ? trailingBlank_ - blankPlayed() : 0;
    Reply reply;
    while (socket_.isOpen() && playing_ && trailingBlank_ > 0 && Clock::now() < deadline) {
        // The estimate drains a little slow: sleep most of what it says, then ask the DAC.
        const auto until = std::min<Clock::duration>(buffer_.untilAtMost(level, Clock::now()), MaxAhead);
        const auto left = deadline - Clock::now();
        std::this_thread::sleep_for(std::min<Clock::duration>(std::max<Clock::duration>(until * 9 / 10, std::chrono::microseconds(200)), left));
        if (!simple(Ping, reply, ignored))
            return;
        if (reply.status.playback != uint8_t(Playback::Playing))
            playing_ = false; // it ran out of blanked points: dark already
        else if (reply.status.bufferFullness <= level)
            return;
    }
}

void EtherDreamDriver::close()
{
    if (!socket_.isOpen())
        return;
    if (playing_)
        endBlanked();
    Reply reply;
    QString ignored;
    if (socket_.isOpen())
        simple(Stop, reply, ignored); // acknowledged when it played, refused as invalid when idle
    socket_.close();
    playing_ = false;
}

QString EtherDreamDriver::linkDetails() const
{
    return QCoreApplication::translate("EtherDreamDriver", "буфер ЦАП %1 из %2, NAK: %3")
        .arg(fullness_.load())
        .arg(capacity_)
        .arg(recovered_.load() + fullRefusals_.load());
}
