// What the timeline costs where it runs every effects tick and per output
// chunk: the frame and the lane values of one moment, on a long show (8 tracks
// of 1000 clips, every effect and beam control keyed 1000 times), beside the
// copy of the one frame that moment shows into the working buffer (TapeToMade),
// which every shown frame costs anyway.
#include "core/store.h"
#include "document/control_bindings.h"
#include "state/lasting_state.h"
#include "timeline/timeline.h"
#include "timeline/timeline_evaluation.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

namespace {

Timeline LongTimeline()
{
    Timeline t;
    for (int tr = 0; tr < 8; ++tr) {
        TimelineTrack track;
        for (int i = 0; i < 1000; ++i) {
            TimelineClip c;
            c.start = i * 2.0 + tr * 0.25;
            c.length = 1.5;
            c.fromKadr = (i * 7) % 900;
            c.toKadr = c.fromKadr + 50;
            c.speed = 3;
            track.clips.push_back(c);
        }
        t.tracks.push_back(track);
    }
    for (const ControlBinding& b : ControlBindings()) {
        if (!KeyableCommand(QString::fromLatin1(b.command)))
            continue;
        EffectLane lane{QString::fromLatin1(b.command), {}};
        for (int i = 0; i < 1000; ++i)
            lane.keys.push_back(Keyframe{i * 2.0, b.min + i % (b.max - b.min + 1),
                                         i % 2 ? Keyframe::Change::Linear : Keyframe::Change::Step});
        t.lanes.push_back(lane);
    }
    return t;
}

void BM_TimelineMoment(benchmark::State& state)
{
    ResetLastingState();
    LastKadr = MaxKadrIndex;
    const Timeline t = LongTimeline();
    std::vector<LaneValue> values;
    double s = 0;
    for (auto _ : state) {
        s = s > 1990 ? 0 : s + 0.0301; // a new moment each time, over the whole show
        const TimelineFrame f = FrameAt(t, s, LastKadr);
        LaneValuesAt(t, s, values);
        benchmark::DoNotOptimize(f);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["lanes"] = double(t.lanes.size());
    Against(state, "BM_TimelineShownFrameCopy");
}
BENCHMARK(BM_TimelineMoment)->Unit(benchmark::kMicrosecond);

void BM_TimelineShownFrameCopy(benchmark::State& state)
{
    ResetLastingState();
    LastKadr = MaxKadrIndex;
    int k = 0;
    for (auto _ : state) {
        k = (k + 7) % KadrCount;
        TapeToMade(k);
        benchmark::DoNotOptimize(MadeBuffer[0]);
    }
}
BENCHMARK(BM_TimelineShownFrameCopy)->Unit(benchmark::kMicrosecond);

} // namespace
