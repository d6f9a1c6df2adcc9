#pragma once
// One way from optimised points to a laser. The output stage owns a driver and
// calls it from its own thread only: open, then send chunk after chunk, then
// close. A driver never sees the store or a window.
#include "devices/output_frame.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <span>

struct DeviceInfo {
    QString name;    // as the device names itself
    QString address; // "host:port"
    QString type;    // the kind of link ("IDN", "Ether Dream", "JACK")
};

// What a self-pacing device takes now: up to `points`; when that is 0, ask
// again after `retry`.
struct DriverRoom {
    std::size_t points = 0;
    std::chrono::microseconds retry{0};
};

class LaserDriver {
public:
    virtual ~LaserDriver() = default;
    virtual DeviceInfo info() const = 0;
    // Prepares the link; false with a text for the user when it cannot.
    virtual bool open(QString& error) = 0;
    // Sends one chunk of points that the device spends durationMicros on.
    virtual bool send(std::span<const DevicePoint> points, uint32_t durationMicros, QString& error) = 0;
    // Ends the link: the device stops drawing. Safe to call more than once.
    virtual void close() = 0;

    // The point rate the device runs at when the settings ask for `wanted`:
    // an audio server's sample rate, a DAC's maximum. Asked before the first
    // send and after every change of the settings; the stage optimises at the
    // rate returned.
    virtual int pointRate(int wanted) { return wanted; }
    // A device that paces the stream itself (a buffer that reports its
    // fullness, an audio callback) says so; the stage then asks room() before
    // each send and sends no more than it says, instead of keeping its own
    // schedule from the chunks' durations.
    virtual bool pacesItself() const { return false; }
    // false with a text for the user when the link failed.
    virtual bool room(DriverRoom& r, QString& error)
    {
        (void)error;
        r.points = SIZE_MAX;
        return true;
    }
    // What the link knows about itself for the window (a buffer's fullness,
    // points missed). Called from the window's thread while the output thread
    // runs: it reads only atomics.
    virtual QString linkDetails() const { return {}; }
};
