/*
 * Keeps show time from a steady clock as an anchor: a position and the moment it held. While
 * running, the position is the anchor plus the time since, passed through the loop; while stopped,
 * it is the anchor itself. Methods that need the time call now_ before taking the mutex, so a
 * supplied function never runs under the lock.
 */
#include "audio/system_show_clock.h"

#include <QCoreApplication>

#include <chrono>

namespace {
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

SystemShowClock::SystemShowClock(std::function<double()> now) : now_(now ? std::move(now) : SteadySeconds) {}

// The caller must hold mutex_. Anchored at 5 s when the clock read 100, a reading of 103 gives 8 s
// before the loop is applied.
double SystemShowClock::positionLocked(double now) const
{
    if (!running_)
        return anchorPosition_;
    return loop_.apply(anchorPosition_, anchorPosition_ + (now - anchorTime_));
}

double SystemShowClock::positionSeconds() const
{
    const double now = now_();
    std::lock_guard lock(mutex_);
    return positionLocked(now);
}

ShowClock::State SystemShowClock::state() const
{
    std::lock_guard lock(mutex_);
    return running_ ? State::Running : State::Stopped;
}

QString SystemShowClock::sourceName() const
{
    return QCoreApplication::translate("ShowClock", "системные часы");
}

void SystemShowClock::start()
{
    const double now = now_();
    std::lock_guard lock(mutex_);
    // Moving the anchor time of a running clock would throw the position back to the anchor.
    if (running_)
        return;
    anchorTime_ = now;
    running_ = true;
}

void SystemShowClock::stop()
{
    const double now = now_();
    std::lock_guard lock(mutex_);
    // Must come before running_ is cleared, or positionLocked() would return the old anchor and
    // lose the run so far.
    anchorPosition_ = positionLocked(now);
    running_ = false;
}

void SystemShowClock::seek(double seconds)
{
    const double now = now_();
    std::lock_guard lock(mutex_);
    anchorPosition_ = std::max(0.0, seconds);
    anchorTime_ = now;
}

void SystemShowClock::setLoop(double fromSeconds, double toSeconds)
{
    const double now = now_();
    std::lock_guard lock(mutex_);
    // Re-anchored so that the new region applies from here on, not to the run so far.
    anchorPosition_ = positionLocked(now);
    anchorTime_ = now;
    loop_ = {std::max(0.0, fromSeconds), toSeconds};
}
