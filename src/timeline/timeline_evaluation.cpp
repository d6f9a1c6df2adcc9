/*
 * Turns a time into what the timeline shows then. For the picture, FrameAt finds the clip under t,
 * ClipStep converts the time since its start into steps by seconds or by beats, and the step is
 * folded or held inside the clip's range. For the effects, LaneValuesAt takes each lane's value
 * between its keys and clamps it to the control. The binary searches need clips sorted by start,
 * and keys and markers by time.
 */
#include "timeline/timeline_evaluation.h"

#include "core/store.h"
#include "document/control_bindings.h"

#include <algorithm>
#include <cmath>

namespace {
// The clip whose span holds t, by its index; -1 when none.
int ClipAt(const TimelineTrack& track, double t)
{
    const auto& clips = track.clips;
    auto after = std::upper_bound(clips.begin(), clips.end(), t,
                                  [](double time, const TimelineClip& c) { return time < c.start; });
    if (after == clips.begin())
        return -1;
    // Just the last clip starting at or before t is tried, which suffices while clips on a track
    // don't overlap. The end is exclusive: with clips 2..5 and 5..8, t = 5 gives the second.
    const auto at = after - 1;
    return t < at->end() ? int(at - clips.begin()) : -1;
}
} // namespace

double BeatsAt(const BeatGrid& grid, double t)
{
    const double beat = grid.bpm > 0 && std::isfinite(grid.bpm) ? grid.beatSeconds() : 0.5;
    const auto& m = grid.markers;
    if (m.empty())
        return (t - grid.firstBeatSeconds) / beat;
    if (m.size() == 1)
        return (t - m.front()) / beat;
    // The gap t falls in (the first or the last for a time outside the markers).
    const size_t after = size_t(std::upper_bound(m.begin(), m.end(), t) - m.begin());
    // Held to a real pair of markers, so times outside extend the nearest gap. With markers 0, 1,
    // 3: t = 2 gives i = 2 and 1 + 1/2 = 1.5 beats; t = 5 gives 1 + 4/2 = 3.
    const size_t i = std::clamp<size_t>(after, 1, m.size() - 1);
    const double gap = m[i] - m[i - 1];
    return double(i - 1) + (t - m[i - 1]) / (gap > 1e-9 ? gap : beat);
}

double ClipStepsBetween(const TimelineClip& clip, const BeatGrid& grid, double from, double to)
{
    if (clip.rate == TimelineClip::Rate::PerSecond)
        return (to - from) * clip.speed;
    return (BeatsAt(grid, to) - BeatsAt(grid, from)) * clip.speed;
}

long long ClipStep(const TimelineClip& clip, const BeatGrid& grid, double elapsed)
{
    // The small addition keeps a step that rounding left just under a whole number, such as
    // 2.9999999999, from falling back to 2.
    const double steps = std::floor(ClipStepsBetween(clip, grid, clip.start, clip.start + elapsed) + clip.phase + 1e-9);
    if (!std::isfinite(steps))
        return 0;
    // Clamped first, as converting a double outside the range of long long is undefined.
    return (long long)std::clamp(steps, -1e15, 1e15);
}

TimelineFrame FrameAt(const Timeline& timeline, double t, int lastKadr)
{
    TimelineFrame f;
    const int last = ClampKadr(lastKadr);
    for (size_t i = 0; i < timeline.tracks.size(); ++i) {
        const TimelineTrack& track = timeline.tracks[i];
        const int c = ClipAt(track, t);
        if (c < 0)
            continue;
        const TimelineClip& clip = track.clips[size_t(c)];
        f.track = int(i);
        f.clip = c;
        long long step = ClipStep(clip, timeline.grid, t - clip.start);
        if (clip.kind == TimelineClip::Kind::Figure) {
            f.source = TimelineFrame::Source::Figure;
            // Wrapped below a thousand million so that the step fits an int.
            f.figureStep = int(std::max(0LL, step) % 1000000000LL);
            return f;
        }
        const int lo = std::clamp(std::min(clip.fromKadr, clip.toKadr), 0, last);
        const int hi = std::clamp(std::max(clip.fromKadr, clip.toKadr), 0, last);
        const long long count = hi - lo + 1;
        // The second modulo brings a negative step into range: -1 of 4 frames becomes 3. For
        // frames 10..13, step 5 loops to 1 (frame 11, or 12 in reverse) and otherwise holds at 3
        // (frame 13, or 10 in reverse).
        step = clip.loop ? (step % count + count) % count : std::clamp(step, 0LL, count - 1);
        f.source = TimelineFrame::Source::Kadr;
        f.kadr = clip.reverse ? int(hi - step) : int(lo + step);
        return f;
    }
    return f;
}

bool LaneValueAt(const EffectLane& lane, double t, int* value)
{
    const auto& keys = lane.keys;
    auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](double time, const Keyframe& k) { return time < k.time; });
    if (after == keys.begin())
        return false;
    const Keyframe& from = *(after - 1);
    if (from.change == Keyframe::Change::Step || after == keys.end() || after->time <= from.time) {
        *value = from.value;
        return true;
    }
    // Keys of 10 at 1 s and 20 at 3 s give, at 1.5 s, a share of 0.25 and 12.5, rounded to 13.
    const double share = (t - from.time) / (after->time - from.time);
    *value = int(std::lround(from.value + share * (double(after->value) - from.value)));
    return true;
}

void LaneValuesAt(const Timeline& timeline, double t, std::vector<LaneValue>& out)
{
    out.clear();
    const auto& bindings = ControlBindings();
    for (const EffectLane& lane : timeline.lanes) {
        int value = 0;
        if (!LaneValueAt(lane, t, &value))
            continue;
        const int b = BindingOfCommand(lane.command);
        if (b < 0)
            continue;
        const ControlBinding& binding = bindings[size_t(b)];
        out.push_back(LaneValue{b, std::clamp(value, binding.min, binding.max)});
    }
}
