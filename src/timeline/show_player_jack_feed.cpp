/*
 * Sends the coming frame changes of a timeline to the JACK driver, each stamped with the server
 * frame it belongs to. feed() is called again and again and extends one placed stretch, from
 * placedFrom_ to placedUntil_, always looking a fixed time past the clock. When the clock stops or
 * jumps out of that stretch, restart() drops what is queued and the next placing begins afresh.
 */
#include "timeline/show_player_jack_feed.h"

#include <cmath>

void JackTimelineFeed::restart(JackDriver& driver)
{
    driver.clearTimedFrames();
    placedFrom_ = placedUntil_ = -1.0;
    last_ = TimelineFrame{};
}

bool JackTimelineFeed::feed(const Timeline& timeline, int lastKadr, const JackShowClock& clock, JackDriver& driver,
                            QString& error)
{
    JackClockMoment m;
    if (!clock.moment(m) || !m.rolling || m.sampleRate <= 0) {
        if (placedUntil_ >= 0.0)
            restart(driver);
        return true;
    }
    const double now = SongSeconds(clock.songFrameAt(clock.frameTimeNow()), m.sampleRate);
    // A seek or a loop's wrap: the position left the stretch placed.
    if (placedUntil_ >= 0.0 && (now < placedFrom_ - 1e-6 || now > placedUntil_))
        restart(driver);
    // Work goes on where the last call ended: placed up to 10.2 with the clock now at 10.05, this
    // call looks at 10.2 to 10.25.
    const double from = placedUntil_ >= 0.0 ? placedUntil_ : now;
    const double until = now + LookaheadSeconds;
    if (until <= from)
        return true;
    FrameChangesIn(timeline, from, until, lastKadr, changes_);
    // In samples: 9600 at 48000 Hz.
    const uint32_t hold = uint32_t(std::llround(LookaheadSeconds * m.sampleRate));
    bool sent = false;
    for (const ScheduledFrame& c : changes_) {
        if (placedUntil_ >= 0.0 && c.frame == last_)
            continue; // goes on showing
        uint32_t at = 0;
        if (!clock.frameTimeOf(c.seconds, at))
            continue; // behind the latest period: the next change follows
        uint32_t end = 0;
        if (!clock.frameTimeOf(until, end))
            end = at;
        if (!driver.sendFrameAt(points_(c.frame), at, end + hold, error))
            return false;
        last_ = c.frame;
        lastFrom_ = c.seconds;
        ++placed_;
        sent = true;
    }
    // A frame shown for long is sent again before its time limit runs out.
    uint32_t at = 0, end = 0;
    if (!sent && placedUntil_ >= 0.0 && from - lastFrom_ >= LookaheadSeconds && clock.frameTimeOf(from, at) &&
        clock.frameTimeOf(until, end)) {
        if (!driver.sendFrameAt(points_(last_), at, end + hold, error))
            return false;
        lastFrom_ = from;
    }
    // Set at the first placing after a restart, as the lower bound for the jump test above.
    if (placedUntil_ < 0.0)
        placedFrom_ = now;
    placedUntil_ = until;
    return true;
}
