/*
 * Keeps the points in a queue of runs that add up to total_, and turns them into time. New points
 * join at the back, a reply corrects the front, and a begin gives everything held one rate. The
 * estimates change nothing: they count forward from at_, the moment of the last reply or begin.
 */
#include "devices/ether_dream_buffer.h"

#include <algorithm>
#include <cmath>

namespace {

// A rate below 1 counts as 1, which keeps divisions by the result finite. A rate of 30000 drains
// as 29400 points per second.
double DrainRate(int rate)
{
    return std::max(rate, 1) * EtherDreamBuffer::DrainShare;
}

} // namespace

void EtherDreamBuffer::clear()
{
    runs_.clear();
    total_ = 0;
    playing_ = false;
}

void EtherDreamBuffer::took(std::size_t points, int rate)
{
    if (points == 0)
        return;
    if (!runs_.empty() && runs_.back().rate == rate)
        runs_.back().points += points;
    else
        runs_.push_back({points, rate});
    total_ += points;
}

void EtherDreamBuffer::reported(std::size_t fullness, bool playing, int playingRate, Clock::time_point at)
{
    // The DAC plays the oldest first: what it no longer holds went from the front.
    while (total_ > fullness) {
        // A run exists here: the runs add up to total_, which is above fullness and so above zero.
        Run& front = runs_.front();
        const std::size_t gone = std::min(front.points, total_ - fullness);
        front.points -= gone;
        total_ -= gone;
        if (front.points == 0)
            runs_.pop_front();
    }
    if (total_ < fullness) {
        const int rate = playingRate > 0 ? playingRate : runs_.empty() ? 0 : runs_.front().rate;
        runs_.push_front({fullness - total_, rate});
        total_ = fullness;
    }
    playing_ = playing;
    at_ = at;
}

void EtherDreamBuffer::began(int rate, Clock::time_point at)
{
    const std::size_t held = total_;
    runs_.clear();
    total_ = 0;
    took(held, rate);
    playing_ = true;
    at_ = at;
}

std::size_t EtherDreamBuffer::fullnessAt(Clock::time_point now) const
{
    if (!playing_ || now <= at_)
        return total_;
    double seconds = std::chrono::duration<double>(now - at_).count();
    std::size_t left = total_;
    for (const Run& r : runs_) {
        const double needed = double(r.points) / DrainRate(r.rate);
        // The run being played when the time runs out. With 300 points at 30000 and 5 ms gone,
        // 0.005 * 29400 = 147 have played and 153 are left; a point partly played still counts as
        // held.
        if (seconds < needed)
            return left - std::min<std::size_t>(r.points, std::size_t(std::floor(seconds * DrainRate(r.rate))));
        seconds -= needed;
        left -= r.points;
    }
    return 0;
}

EtherDreamBuffer::Clock::duration EtherDreamBuffer::untilAtMost(std::size_t level, Clock::time_point now) const
{
    // Past this check total_ is above level, since fullnessAt never returns more than total_, so
    // the subtraction below cannot wrap.
    if (fullnessAt(now) <= level)
        return Clock::duration::zero();
    if (!playing_)
        return Clock::duration::max();
    // The time from the last reply until total_ - level points have played.
    std::size_t toPlay = total_ - level;
    double seconds = 0;
    for (const Run& r : runs_) {
        const std::size_t n = std::min(r.points, toPlay);
        seconds += double(n) / DrainRate(r.rate);
        toPlay -= n;
        if (toPlay == 0)
            break;
    }
    const auto when = at_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Not there yet, however the rounding falls.
    return std::max<Clock::duration>(std::chrono::microseconds(1), when - now);
}
