/*
 * Keeps a show position from a base plus the time elapsed since the timer started, folded into the
 * loop when one is set. The public methods that touch this state take the mutex; positionLocked()
 * expects it to be held already.
 */
#include "timeline/system_show_clock.h"

#include <QCoreApplication>

#include <cmath>

double SystemShowClock::positionLocked() const
{
    double t = base_ + (running_.isValid() ? running_.nsecsElapsed() / 1e9 : 0.0);
    if (loopTo_ > loopFrom_ && t >= loopTo_)
        t = loopFrom_ + std::fmod(t - loopFrom_, loopTo_ - loopFrom_);
    return t;
}

double SystemShowClock::positionSeconds() const
{
    QMutexLocker lock(&mutex_);
    return positionLocked();
}

ShowClock::State SystemShowClock::state() const
{
    QMutexLocker lock(&mutex_);
    return running_.isValid() ? State::Running : State::Stopped;
}

QString SystemShowClock::sourceName() const
{
    return QCoreApplication::translate("ShowClock", "системные часы");
}

void SystemShowClock::start()
{
    QMutexLocker lock(&mutex_);
    if (!running_.isValid())
        running_.start();
}

void SystemShowClock::stop()
{
    QMutexLocker lock(&mutex_);
    // Read before the timer is invalidated, or the elapsed part would be lost.
    base_ = positionLocked();
    running_.invalidate();
}

void SystemShowClock::seek(double seconds)
{
    QMutexLocker lock(&mutex_);
    base_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    if (running_.isValid())
        running_.start();
}

void SystemShowClock::setLoop(double fromSeconds, double toSeconds)
{
    QMutexLocker lock(&mutex_);
    // The position is fixed under the old loop first, and the timer restarted so that elapsed time
    // is not counted twice.
    base_ = positionLocked();
    if (running_.isValid())
        running_.start();
    const bool valid = std::isfinite(fromSeconds) && std::isfinite(toSeconds) && fromSeconds >= 0;
    loopFrom_ = valid ? fromSeconds : 0.0;
    loopTo_ = valid ? toSeconds : 0.0;
}
