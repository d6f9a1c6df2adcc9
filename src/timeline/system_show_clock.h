#pragma once
// The show clock the player falls back to: the system's monotonic clock, no
// sound ("системные часы").
#include "audio/show_clock.h"

#include <QElapsedTimer>
#include <QMutex>

class SystemShowClock final : public ShowClock {
public:
    double positionSeconds() const override;
    State state() const override;
    QString sourceName() const override;
    void start() override;
    void stop() override;
    void seek(double seconds) override;
    void setLoop(double fromSeconds, double toSeconds) override;

private:
    double positionLocked() const;
    mutable QMutex mutex_;
    QElapsedTimer running_;
    double base_ = 0.0; // the position when running_ started (or where it stands)
    double loopFrom_ = 0.0, loopTo_ = 0.0;
};
