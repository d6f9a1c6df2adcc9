#pragma once
// The timeline's frames placed in time on the JACK laser output: each frame
// change of the coming stretch (computed from the timeline, not from ticks)
// goes to the driver with the server frame that plays that moment of the
// song, so the laser changes at the very sample the sound does. Run from the
// window's thread at the player's tick; it looks far enough ahead that a busy
// window thread misses nothing, and a frame sent shows no longer than that
// beyond its time (a feed that stops leaves the output blanked).
#include "audio/jack_show_clock.h"
#include "devices/jack_driver.h"
#include "timeline/show_player_schedule.h"

#include <functional>
#include <span>
#include <vector>

class JackTimelineFeed {
public:
    // The points a frame of the timeline shows as (empty: blanked).
    using PointsOf = std::function<std::span<const DevicePoint>(const TimelineFrame&)>;
    static constexpr double LookaheadSeconds = 0.2;

    explicit JackTimelineFeed(PointsOf points) : points_(std::move(points)) {}
    // Places the changes up to LookaheadSeconds past the clock's position;
    // false with a text when the driver's link failed.
    bool feed(const Timeline& timeline, int lastKadr, const JackShowClock& clock, JackDriver& driver, QString& error);
    // The show jumped or stopped: what was placed goes.
    void restart(JackDriver& driver);
    uint64_t framesPlaced() const { return placed_; }

private:
    PointsOf points_;
    std::vector<ScheduledFrame> changes_;
    double placedFrom_ = -1.0, placedUntil_ = -1.0; // the stretch placed so far (< 0: none)
    TimelineFrame last_;
    double lastFrom_ = 0.0; // where the frame last sent begins
    uint64_t placed_ = 0;
};
