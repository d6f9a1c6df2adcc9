#pragma once
// One way from optimised points to a laser. The output stage owns a driver and
// calls it from its own thread only: open, then send chunk after chunk, then
// close. A driver never sees the store or a window.
#include "devices/output_frame.h"

#include <QString>

#include <cstdint>
#include <span>

struct DeviceInfo {
    QString name;    // as the device names itself
    QString address; // "host:port"
    QString type;    // the kind of link ("IDN")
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
};
