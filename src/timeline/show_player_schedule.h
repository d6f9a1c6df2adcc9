#pragma once
// The frame changes a timeline makes over a stretch of time, for an output
// that places each frame at its own moment (the JACK laser output shows each
// from the sample that plays that moment of the song) instead of at the
// tick that happens to come next.
#include "timeline/timeline_evaluation.h"

#include <vector>

struct ScheduledFrame {
    double seconds = 0.0; // from here on
    TimelineFrame frame;
    bool operator==(const ScheduledFrame&) const = default;
};

// The finest change found: frames that change faster than this are missed.
inline constexpr double ScheduleProbeSeconds = 0.001;
// How exactly a change is placed.
inline constexpr double SchedulePlaceSeconds = 1.0 / 192000.0;

// The frame shown at `from` and then each change before `to`, in order, into
// out (cleared first; its room is kept).
void FrameChangesIn(const Timeline& timeline, double from, double to, int lastKadr, std::vector<ScheduledFrame>& out);
