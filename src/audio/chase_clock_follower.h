#pragma once
// Follows a timecode from its readings: each reading says the show time at a
// server frame. Between readings, and through a short drop-out of them, the
// position moves on at the rate the recent readings ran at (a tape played at
// half or twice its speed is followed as such); a reading far from where the
// position would be is a jump and starts the rate anew. After the drop-out
// limit the position holds: the timecode stopped. No allocation: the JACK
// callback runs it.
#include "audio/show_clock.h"

#include <array>
#include <cstdint>

// What a reader of the follower needs, copied out under a sequence count.
struct ChaseSnapshot {
    uint32_t frameTime = 0; // the last reading's server frame
    double seconds = 0.0;   // its show time
    double rate = 1.0;      // show seconds per server second
    double dropoutFrames = 0.0;  // no reading for longer than this: freewheel
    double freewheelFrames = 0.0; // and longer than this: stopped
    bool have = false;      // a reading came since the last stop
    bool halted = false;    // the source said it stopped (MIDI stop, a located full frame)
    int sampleRate = 48000;

    double positionAt(uint32_t t) const;
    ShowClock::State stateAt(uint32_t t) const;
};

class ChaseClockFollower {
public:
    // `frameSeconds`: one timecode frame (or MIDI clock tick), the tolerance of
    // a jump and the least drop-out; `freewheelSeconds`: how long it goes on alone.
    ChaseClockFollower(int sampleRate = 48000, double frameSeconds = 0.04, double freewheelSeconds = 1.0);
    void setFrameSeconds(double s) { frameSeconds_ = s; }

    void reading(uint32_t frameTime, double seconds);
    // The source stopped, or located to a time without running.
    void halt(uint32_t frameTime, double seconds);
    void reset();
    const ChaseSnapshot& snapshot() const { return snapshot_; }

private:
    static constexpr std::size_t Kept = 16;
    struct Reading {
        uint32_t frameTime;
        double seconds;
    };
    void refit();

    int sampleRate_;
    double frameSeconds_, freewheelSeconds_;
    std::array<Reading, Kept> readings_{};
    std::size_t count_ = 0, next_ = 0;
    ChaseSnapshot snapshot_;
};
