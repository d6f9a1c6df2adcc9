#pragma once
// The show clock when there is no JACK server: the system's steady clock, no
// sound. Start, stop, seek and a loop region as the song's clock has them.
#include "audio/clock_loop.h"
#include "audio/show_clock.h"

#include <functional>
#include <mutex>

class SystemShowClock : public ShowClock {
public:
    // `now` gives seconds from any fixed point; empty: the steady clock.
    explicit SystemShowClock(std::function<double()> now = {});

    double positionSeconds() const override;
    State state() const override;
    QString sourceName() const override;
    void start() override;
    void stop() override;
    void seek(double seconds) override;
    void setLoop(double fromSeconds, double toSeconds) override;

private:
    double positionLocked(double now) const;

    std::function<double()> now_;
    mutable std::mutex mutex_;
    bool running_ = false;
    double anchorPosition_ = 0.0; // the position at anchorTime_
    double anchorTime_ = 0.0;
    ClockLoop loop_;
};
