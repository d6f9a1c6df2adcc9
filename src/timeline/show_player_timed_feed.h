#pragma once
// The timeline's frames placed in time on an output that shows each frame
// from a sample of its own (the JACK laser output, on the server that plays
// the song): each frame change of the coming stretch, computed from the
// timeline rather than from ticks, goes to the driver with the server frame
// that plays that moment of the song, so the laser changes at the very sample
// the sound does. It looks far enough ahead that a busy thread misses
// nothing, and a frame sent shows no longer than that beyond its time (a feed
// that stops leaves the output blanked).
//
// Below the drivers and the clocks: the clock is anything with the song
// clock's positionSeconds(), sampleRate(), frameTimeNow() and frameTimeOf();
// the driver anything with the JACK driver's sendFrameAt(), timedRoom() and
// clearTimedFrames().
#include "timeline/show_player_schedule.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

template <class Point>
class TimelineTimedFeed {
public:
    // The points a frame of the timeline shows as from a moment of the song
    // (empty: blanked).
    using PointsOf = std::function<std::span<const Point>(const TimelineFrame&, double seconds)>;
    static constexpr double LookaheadSeconds = 0.2;

    // A frame shown for long is made again and sent again this often (its
    // points may move with the moment: live effects).
    explicit TimelineTimedFeed(PointsOf points, double refreshSeconds = LookaheadSeconds)
        : points_(std::move(points)), refresh_(std::min(refreshSeconds, LookaheadSeconds))
    {
    }

    // Places the changes up to LookaheadSeconds past the clock's position;
    // false with a text when the driver's link failed.
    template <class Clock, class Driver>
    bool feed(const Timeline& timeline, int lastKadr, const Clock& clock, Driver& driver, QString& error)
    {
        const int rate = clock.sampleRate();
        const double now = clock.positionSeconds();
        uint32_t probe = 0;
        if (rate <= 0 || !clock.frameTimeOf(now, probe)) { // not rolling
            if (placedUntil_ >= 0.0)
                restart(driver);
            return true;
        }
        // A seek or a loop's wrap: the position left the stretch placed. (A
        // feed held up past its stretch finds the server past it too: what it
        // placed has played, nothing to take back.)
        if (placedUntil_ >= 0.0) {
            const bool back = now < placedFrom_ - 1e-6;
            const bool ahead = now > placedUntil_ && int32_t(clock.frameTimeNow() - placedUntilFrame_) < 0;
            if (back || ahead)
                restart(driver);
            else if (now > placedUntil_) { // from now on again, the frame of now sent afresh
                placedUntil_ = placedFrom_ = -1.0;
                last_ = TimelineFrame{};
            }
        }
        const double from = placedUntil_ >= 0.0 ? placedUntil_ : now;
        const double until = now + LookaheadSeconds;
        if (until <= from)
            return true;
        FrameChangesIn(timeline, from, until, lastKadr, changes_);
        const uint32_t hold = uint32_t(std::llround(LookaheadSeconds * rate));
        uint32_t end = 0;
        const bool haveEnd = clock.frameTimeOf(until, end);
        bool sent = false;
        double reached = until;
        for (const ScheduledFrame& c : changes_) {
            if (last_.source != TimelineFrame::Source::None && c.frame == last_)
                continue; // goes on showing
            if (driver.timedRoom() == 0) {
                reached = c.seconds; // the rest next time, when the driver has shown some
                break;
            }
            uint32_t at = 0;
            if (!clock.frameTimeOf(c.seconds, at))
                continue; // behind the latest period: the next change follows
            if (!driver.sendFrameAt(points_(c.frame, c.seconds), at, (haveEnd ? end : at) + hold, error))
                return false;
            last_ = c.frame;
            lastFrom_ = c.seconds;
            lastAt_ = at;
            ++placed_;
            sent = true;
        }
        // A frame shown for long is sent again before its time limit runs out,
        // from the sample it began at, so its points go on where they are.
        if (!sent && placedUntil_ >= 0.0 && from - lastFrom_ >= refresh_ && haveEnd && driver.timedRoom() > 0) {
            if (!driver.sendFrameAt(points_(last_, now), lastAt_, end + hold, error))
                return false;
            lastFrom_ = from;
        }
        if (placedFrom_ < 0.0)
            placedFrom_ = now;
        placedUntil_ = reached;
        if (!clock.frameTimeOf(reached, placedUntilFrame_))
            placedUntilFrame_ = clock.frameTimeNow();
        return true;
    }

    // The show jumped or stopped: what was placed goes.
    template <class Driver>
    void restart(Driver& driver)
    {
        driver.clearTimedFrames();
        forget();
    }
    // Forgets what was placed (the driver dropped it itself).
    void forget()
    {
        placedFrom_ = placedUntil_ = -1.0;
        last_ = TimelineFrame{};
    }
    uint64_t framesPlaced() const { return placed_; }

private:
    PointsOf points_;
    double refresh_ = LookaheadSeconds;
    std::vector<ScheduledFrame> changes_;
    double placedFrom_ = -1.0, placedUntil_ = -1.0; // the stretch placed so far (< 0: none)
    uint32_t placedUntilFrame_ = 0;                  // the server frame that plays placedUntil_
    TimelineFrame last_;
    double lastFrom_ = 0.0; // where the frame last sent begins (or was sent again)
    uint32_t lastAt_ = 0;   // the server frame it begins at
    uint64_t placed_ = 0;
};
