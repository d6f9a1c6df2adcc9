/*
 * Measures, sorts and searches the timeline's tracks and lanes. The vectors are kept in order by
 * SortClips and SortKeys after an insertion, and duration() relies on that order by looking just
 * at the last element of each.
 */
#include "timeline/timeline.h"

#include "document/control_bindings.h"

#include <algorithm>

double Timeline::duration() const
{
    double end = songSeconds;
    // The last clip by start also ends last, because clips on one track do not overlap.
    for (const TimelineTrack& track : tracks)
        if (!track.clips.empty())
            end = std::max(end, track.clips.back().end());
    for (const EffectLane& lane : lanes)
        if (!lane.keys.empty())
            end = std::max(end, lane.keys.back().time);
    return end;
}

// Tells whether there is anything to play besides the song: a song, a grid, or tracks and lanes
// without content still count as empty.
bool Timeline::empty() const
{
    for (const TimelineTrack& track : tracks)
        if (!track.clips.empty())
            return false;
    for (const EffectLane& lane : lanes)
        if (!lane.keys.empty())
            return false;
    return true;
}

void SortClips(TimelineTrack& track)
{
    std::stable_sort(track.clips.begin(), track.clips.end(),
                     [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
}

void SortKeys(EffectLane& lane)
{
    std::stable_sort(lane.keys.begin(), lane.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

bool KeyableCommand(const QString& command)
{
    const int b = BindingOfCommand(command);
    if (b < 0)
        return false;
    const ControlBinding& binding = ControlBindings()[size_t(b)];
    return binding.group == BoundGroup::Effects || binding.group == BoundGroup::Beam;
}

EffectLane* LaneFor(Timeline& timeline, const QString& command)
{
    for (EffectLane& lane : timeline.lanes)
        if (lane.command == command)
            return &lane;
    if (!KeyableCommand(command))
        return nullptr;
    // Growing the vector can move the lanes, so pointers and references to lanes taken earlier
    // must not be used after this.
    timeline.lanes.push_back(EffectLane{command, {}});
    return &timeline.lanes.back();
}

const EffectLane* FindLane(const Timeline& timeline, const QString& command)
{
    for (const EffectLane& lane : timeline.lanes)
        if (lane.command == command)
            return &lane;
    return nullptr;
}

bool ClipOverlaps(const TimelineTrack& track, double start, double length, int except)
{
    const double end = start + length;
    for (size_t i = 0; i < track.clips.size(); ++i) {
        if (int(i) == except)
            continue;
        const TimelineClip& c = track.clips[i];
        // Both comparisons are strict, so clips may touch: one ending at 2 does not meet one
        // starting at 2.
        if (c.start < end && start < c.end())
            return true;
    }
    return false;
}
