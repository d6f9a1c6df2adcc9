#include "devices/ether_dream_driver.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <thread>

using namespace etherdream;

namespace {

// The share of the point rate the estimate lets drain: a DAC clock a little
// slow never makes the estimate too low.
constexpr double DrainShare = 0.98;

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

} // namespace

EtherDreamDriver::EtherDreamDriver(EtherDreamDac dac)
    : dac_(std::move(dac)), capacity_(dac_.info.bufferCapacity)
{
    rate_ = std::min<int>(rate_, int(std::min<uint32_t>(dac_.info.maxPointRate, 1000000)));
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

std::size_t EtherDreamDriver::startLevel() const
{
    return std::max<std::size_t>(1, std::min(capacity_ / 2, capacity_ - margin()));
}

std::size_t EtherDreamDriver::batch() const
{
    return std::max<std::size_t>(1, std::min<std::size_t>(capacity_ / 8, 1000));
}

bool EtherDreamDriver::lost(const QString& why, QString& error)
{
    socket_.close();
    playing_ = false;
    error = QCoreApplication::translate("EtherDreamDriver", "Связь с ЦАП потеряна: %1").arg(why);
    return false;
}

bool EtherDreamDriver::command(std::span<const uint8_t> bytes, Reply& reply, QString& error)
{
    std::string why;
    std::array<uint8_t, ReplyBytes> raw{};
    if (!socket_.sendAll(bytes, ReplyTimeoutMs, &why) || !socket_.receiveExact(raw, ReplyTimeoutMs, &why))
        return lost(QString::fromStdString(why), error);
    const auto r = ParseReply(raw);
    if (!r || r->command != bytes[0]) {
        // Out of step with the DAC: make sure the light goes off, then give up.
        socket_.sendAll(WriteSimple(EmergencyStop), 100);
        return lost(QCoreApplication::translate("EtherDreamDriver", "ЦАП ответил не по протоколу"), error);
    }
    reply = *r;
    status_ = r->status;
    statusTime_ = Clock::now();
    fullness_ = std::min<int>(status_.bufferFullness, int(capacity_));
    return true;
}

bool EtherDreamDriver::simple(uint8_t c, Reply& reply, QString& error)
{
    const uint8_t bytes[1] = {c};
    return command(bytes, reply, error);
}

bool EtherDreamDriver::open(QString& error)
{
    std::string why;
    if (!socket_.connectTo(dac_.streamAddress(), ReplyTimeoutMs, &why)) {
        error = QCoreApplication::translate("EtherDreamDriver", "Нет связи с ЦАП %1: %2")
                    .arg(QString::fromStdString(dac_.streamAddress().text()), QString::fromStdString(why));
        return false;
    }
    // The DAC greets a new connection with its status, as if pinged.
    std::array<uint8_t, ReplyBytes> raw{};
    if (!socket_.receiveExact(raw, ReplyTimeoutMs, &why))
        return lost(QString::fromStdString(why), error);
    const auto greeting = ParseReply(raw);
    if (!greeting)
        return lost(QCoreApplication::translate("EtherDreamDriver", "ЦАП ответил не по протоколу"), error);
    status_ = greeting->status;
    Reply reply;
    // Arming is the user's decision to light the laser: an emergency stop that
    // a command caused is cleared; one whose cause is still there stays.
    if (status_.emergencyStop()) {
        if (!simple(ClearEmergencyStop, reply, error))
            return false;
        if (reply.code != Ack) {
            socket_.close();
            error = QCoreApplication::translate("EtherDreamDriver", "ЦАП в аварийной остановке (%1)").arg(StopCause(reply.status));
            return false;
        }
    }
    if (status_.playback != uint8_t(Playback::Idle) && !simple(Stop, reply, error))
        return false;
    if (!simple(Prepare, reply, error))
        return false;
    if (reply.code != Ack) {
        socket_.close();
        error = QCoreApplication::translate("EtherDreamDriver", "ЦАП не готов к выводу");
        return false;
    }
    playing_ = false;
    rateQueued_ = flagRate_ = false;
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

std::size_t EtherDreamDriver::estimatedFullness(Clock::time_point now) const
{
    std::size_t fullness = std::min<std::size_t>(status_.bufferFullness, capacity_);
    if (status_.playback == uint8_t(Playback::Playing)) {
        const double rate = std::min<double>(status_.pointRate, rate_);
        const double drained = std::floor(std::chrono::duration<double>(now - statusTime_).count() * rate * DrainShare);
        fullness -= std::min<std::size_t>(fullness, std::size_t(std::max(0.0, drained)));
    }
    return fullness;
}

bool EtherDreamDriver::room(DriverRoom& r, QString& error)
{
    if (!socket_.isOpen()) {
        error = QCoreApplication::translate("EtherDreamDriver", "Связь с ЦАП закрыта");
        return false;
    }
    const std::size_t full = estimatedFullness(Clock::now()) + margin();
    const std::size_t free = full >= capacity_ ? 0 : capacity_ - full;
    const std::size_t least = playing_ ? batch() : 1;
    if (free >= least) {
        r.points = free;
        return true;
    }
    r.points = 0;
    r.retry = std::chrono::microseconds(int64_t(double(least - free) * 1e6 / std::max(rate_, 1)) + 1);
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
        Reply prepared;
        if (!simple(Prepare, prepared, error))
            return false;
        if (prepared.code != Ack) {
            socket_.close();
            error = QCoreApplication::translate("EtherDreamDriver", "ЦАП не готов к выводу");
            return false;
        }
        playing_ = false;
        rateQueued_ = flagRate_ = false; // begin carries the rate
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
        WriteData(points, flagRate_, data_);
        if (!command(data_, reply, error))
            return false;
        if (reply.code == Ack) {
            flagRate_ = false;
            if (!playing_ && reply.status.bufferFullness >= startLevel()) {
                if (!command(WriteBegin(uint32_t(rate_)), reply, error))
                    return false;
                if (reply.code == Ack)
                    playing_ = true;
                else if (!recover(reply, error))
                    return false;
            }
            return true;
        }
        if (reply.code == NakFull) {
            // The estimate was short of the truth: wait for the room the reply shows.
            ++fullRefusals_;
            const std::size_t full = std::min<std::size_t>(reply.status.bufferFullness, capacity_) + margin();
            const std::size_t free = full >= capacity_ ? 0 : capacity_ - full;
            if (free < points.size())
                std::this_thread::sleep_for(
                    std::chrono::microseconds(int64_t(double(points.size() - free) * 1e6 / std::max(rate_, 1)) + 100));
            continue;
        }
        if (!recover(reply, error))
            return false;
    }
    socket_.close();
    error = QCoreApplication::translate("EtherDreamDriver", "ЦАП не принимает точки");
    return false;
}

void EtherDreamDriver::close()
{
    if (!socket_.isOpen())
        return;
    Reply reply;
    QString ignored;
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
