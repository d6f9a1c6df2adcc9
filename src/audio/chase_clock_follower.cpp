#include "audio/chase_clock_follower.h"

#include <algorithm>
#include <cmath>

double ChaseSnapshot::positionAt(uint32_t t) const
{
    if (!have || halted)
        return seconds;
    // Not back before the reading, and no further than the freewheel goes.
    const double since = std::clamp(double(int32_t(t - frameTime)), 0.0, freewheelFrames);
    return seconds + rate * since / sampleRate;
}

ShowClock::State ChaseSnapshot::stateAt(uint32_t t) const
{
    if (!have || halted)
        return ShowClock::State::Stopped;
    const double since = double(int32_t(t - frameTime));
    if (since > freewheelFrames)
        return ShowClock::State::Stopped;
    return since > dropoutFrames ? ShowClock::State::Freewheel : ShowClock::State::Running;
}

ChaseClockFollower::ChaseClockFollower(int sampleRate, double frameSeconds, double freewheelSeconds)
    : sampleRate_(sampleRate), frameSeconds_(frameSeconds), freewheelSeconds_(freewheelSeconds)
{
    reset();
}

void ChaseClockFollower::reset()
{
    count_ = next_ = 0;
    snapshot_ = {};
    snapshot_.sampleRate = sampleRate_;
    snapshot_.freewheelFrames = freewheelSeconds_ * sampleRate_;
}

void ChaseClockFollower::halt(uint32_t frameTime, double seconds)
{
    count_ = next_ = 0;
    snapshot_.frameTime = frameTime;
    snapshot_.seconds = seconds;
    snapshot_.have = true;
    snapshot_.halted = true;
}

void ChaseClockFollower::reading(uint32_t frameTime, double seconds)
{
    if (snapshot_.have && !snapshot_.halted) {
        // A reading far from the course so far (a jump, a new start, a long gap): start over.
        const double since = double(int32_t(frameTime - snapshot_.frameTime));
        const double expected = snapshot_.seconds + snapshot_.rate * since / sampleRate_;
        if (since < 0 || since > snapshot_.freewheelFrames || std::fabs(seconds - expected) > 2 * frameSeconds_)
            count_ = next_ = 0;
    } else {
        count_ = next_ = 0;
    }
    readings_[next_] = {frameTime, seconds};
    next_ = (next_ + 1) % Kept;
    count_ = std::min(count_ + 1, Kept);
    snapshot_.halted = false;
    snapshot_.have = true;
    refit();
}

// The rate and the position at the newest reading: a straight line through
// the kept readings (least squares), so that one reading's jitter moves it
// little.
void ChaseClockFollower::refit()
{
    const Reading& last = readings_[(next_ + Kept - 1) % Kept];
    snapshot_.frameTime = last.frameTime;
    snapshot_.seconds = last.seconds;
    snapshot_.freewheelFrames = freewheelSeconds_ * sampleRate_;
    if (count_ < 2) {
        snapshot_.rate = 1.0;
        snapshot_.dropoutFrames = 3 * frameSeconds_ * sampleRate_;
        return;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const std::size_t oldest = (next_ + Kept - count_) % Kept;
    const double span = double(int32_t(last.frameTime - readings_[oldest].frameTime));
    for (std::size_t k = 0; k < count_; ++k) {
        const Reading& r = readings_[(oldest + k) % Kept];
        const double x = double(int32_t(r.frameTime - last.frameTime)) / sampleRate_;
        const double y = r.seconds - last.seconds;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = double(count_), d = n * sxx - sx * sx;
    if (d > 1e-12) {
        const double rate = (n * sxy - sx * sy) / d;
        const double at = (sy - rate * sx) / n; // the line at the newest reading
        snapshot_.rate = std::clamp(rate, 0.0, 16.0);
        // The line's value, unless the newest reading says otherwise by more than a frame.
        if (std::fabs(at) < frameSeconds_)
            snapshot_.seconds = last.seconds + at;
    }
    // Three times the readings' spacing, and no less than three frames.
    snapshot_.dropoutFrames = std::max(3.0 * span / double(count_ - 1), 3 * frameSeconds_ * sampleRate_);
}
