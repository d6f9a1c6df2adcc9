#pragma once
// What an Ether Dream DAC's buffer holds, as the host knows it: the points it
// took, oldest first, in runs of one point rate (a queued rate change starts a
// run at the point that carries it), cut to the fullness of the last reply.
// From that: how full the buffer is at a later moment while the DAC plays, and
// how long until it holds no more than a given level. The drain is taken a
// little slower than the rates say, so that a DAC clock a little slow never
// makes the estimate too low.
#include <chrono>
#include <cstddef>
#include <deque>

class EtherDreamBuffer {
public:
    using Clock = std::chrono::steady_clock;
    // The share of each point rate the estimate lets drain.
    static constexpr double DrainShare = 0.98;

    void clear();
    // The DAC took `points` more, to be played at `rate`.
    void took(std::size_t points, int rate);
    // A reply: at `at` the DAC held `fullness` points and played (or not) at
    // `playingRate`. Points the host never sent (a buffer it found filled)
    // count at that rate. The rates of the points it sent stay as they were
    // sent: the reply's rate is the one of the point just played, which may
    // be the last of a run.
    void reported(std::size_t fullness, bool playing, int playingRate, Clock::time_point at);
    // Begin: everything held plays at `rate`, from `at`.
    void began(int rate, Clock::time_point at);

    std::size_t held() const { return total_; } // at the last reply
    bool playing() const { return playing_; }   // as the last reply said
    int newestRate() const { return runs_.empty() ? 0 : runs_.back().rate; }
    std::size_t fullnessAt(Clock::time_point now) const;
    // From now until the buffer holds at most `level` points; zero when it
    // already does, Clock::duration::max() when it does not play.
    Clock::duration untilAtMost(std::size_t level, Clock::time_point now) const;

private:
    struct Run {
        std::size_t points = 0;
        int rate = 0;
    };
    std::deque<Run> runs_;
    std::size_t total_ = 0;
    bool playing_ = false;
    Clock::time_point at_{};
};
