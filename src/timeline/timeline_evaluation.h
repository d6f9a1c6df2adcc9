#pragma once
// What a timeline shows at a moment: the frame (or figure step) of the clip
// that plays then, and the values its effect lanes hold. Runs every effects
// tick and for every output chunk: no allocation, a binary search per track
// and per lane.
#include "timeline/timeline.h"

#include <vector>

struct TimelineFrame {
    enum class Source { None, Kadr, Figure };
    Source source = Source::None;
    int kadr = -1;       // Kadr: a frame of the store, 0 .. lastKadr
    int figureStep = -1; // Figure: the step of the figure's animation
    int track = -1;      // where it comes from
    int clip = -1;
    bool operator==(const TimelineFrame&) const = default;
};

// The frame at t. The first track with a clip at t wins (track 0 lies on top).
// A frame clip's frames are kept inside 0 .. lastKadr (itself kept inside the store).
TimelineFrame FrameAt(const Timeline& timeline, double t, int lastKadr);

// Beats counted from the grid's start to t, with the fraction of the beat t is
// in: along the beat markers where there are two or more (the beats they mark,
// however unevenly spaced; before the first and after the last at the pace of
// the nearest two), else along the grid's tempo from its first beat.
double BeatsAt(const BeatGrid& grid, double t);
// Steps of a clip's range between two times: its speed times the beats between
// them (frames per beat) or times the seconds (frames per second).
double ClipStepsBetween(const TimelineClip& clip, const BeatGrid& grid, double from, double to);
// The step of a clip's range (0 = its first frame, counting its phase) reached
// `elapsed` seconds into it; may pass the range's end (loop or hold decides).
long long ClipStep(const TimelineClip& clip, const BeatGrid& grid, double elapsed);

// The value a lane holds at t; false before its first key (the control's own value holds then).
bool LaneValueAt(const EffectLane& lane, double t, int* value);

// One keyed control's value: the index of its binding (ControlBindings()) and the value.
struct LaneValue {
    int binding = -1;
    int value = 0;
    bool operator==(const LaneValue&) const = default;
};
// Every lane's value at t into out (cleared first; its room is kept), clamped
// into its control's range; lanes before their first key give nothing.
void LaneValuesAt(const Timeline& timeline, double t, std::vector<LaneValue>& out);
