// Whether the show has changes to lose is asked after each click and key: with
// a project open that is the store's digest and the timeline's. The timeline's
// over a long show (8 tracks of 1000 clips, every effect and beam control keyed
// 1000 times) beside the store's digest of a whole 1000-frame show, which each
// such question pays anyway.
#include "core/show_digest.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "state/lasting_state.h"
#include "timeline/project_file.h"
#include "timeline/timeline.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

namespace {

Timeline LongProjectTimeline()
{
    Timeline t;
    t.songPath = QStringLiteral("/music/a long song name.flac");
    for (int tr = 0; tr < 8; ++tr) {
        TimelineTrack track;
        for (int i = 0; i < 1000; ++i) {
            TimelineClip c;
            c.start = i * 2.0 + tr * 0.25;
            c.length = 1.5;
            c.fromKadr = (i * 7) % 900;
            c.toKadr = c.fromKadr + 50;
            track.clips.push_back(c);
        }
        t.tracks.push_back(track);
    }
    for (const ControlBinding& b : ControlBindings()) {
        if (!KeyableCommand(QString::fromLatin1(b.command)))
            continue;
        EffectLane lane{QString::fromLatin1(b.command), {}};
        for (int i = 0; i < 1000; ++i)
            lane.keys.push_back(Keyframe{i * 2.0, b.min + i % (b.max - b.min + 1), Keyframe::Change::Linear});
        t.lanes.push_back(lane);
    }
    return t;
}

void BM_TimelineDigestLong(benchmark::State& state)
{
    const Timeline t = LongProjectTimeline();
    for (auto _ : state)
        benchmark::DoNotOptimize(TimelineDigest(t));
    state.counters["lanes"] = double(t.lanes.size());
    Against(state, "BM_StoreDigestWholeShow");
}
BENCHMARK(BM_TimelineDigestLong)->Unit(benchmark::kMillisecond);

void BM_StoreDigestWholeShow(benchmark::State& state)
{
    ResetLastingState();
    for (int i = 0; i < TapeSlotCount; ++i)
        Tape[i] = int32_t(uint32_t(i) * 2654435761u);
    LastKadr = MaxKadrIndex;
    for (auto _ : state)
        benchmark::DoNotOptimize(ShowDigest());
}
BENCHMARK(BM_StoreDigestWholeShow)->Unit(benchmark::kMillisecond);

} // namespace
