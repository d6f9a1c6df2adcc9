/*
 * Finds frame changes by sampling: FrameAt is asked at regular steps, and where the answer differs
 * from the frame shown, halving the interval finds the moment. An empty or non-finite stretch
 * gives an empty list.
 */
#include "timeline/show_player_schedule.h"

#include <algorithm>
#include <cmath>

void FrameChangesIn(const Timeline& timeline, double from, double to, int lastKadr, std::vector<ScheduledFrame>& out)
{
    out.clear();
    if (!(to > from) || !std::isfinite(from) || !std::isfinite(to))
        return;
    TimelineFrame shown = FrameAt(timeline, from, lastKadr);
    out.push_back({from, shown});
    // Probed every millisecond; each change found is narrowed down to where it happens.
    const long long probes = std::min<long long>(std::llround(std::ceil((to - from) / ScheduleProbeSeconds)), 1000000);
    double before = from;
    for (long long k = 1; k <= probes; ++k) {
        const double at = std::min(to, from + double(k) * ScheduleProbeSeconds);
        TimelineFrame now = FrameAt(timeline, at, lastKadr);
        if (now != shown) {
            // Eight halvings bring a millisecond below 1/192000 s. The frame is then read at hi,
            // since another change may follow before the probe.
            double lo = before, hi = at; // shown at lo, changed by hi
            while (hi - lo > SchedulePlaceSeconds) {
                const double mid = 0.5 * (lo + hi);
                (FrameAt(timeline, mid, lastKadr) == shown ? lo : hi) = mid;
            }
            now = FrameAt(timeline, hi, lastKadr);
            // A change at `to` itself is left to the stretch that starts there.
            if (hi < to)
                out.push_back({hi, now});
            shown = now;
        }
        before = at;
    }
}
