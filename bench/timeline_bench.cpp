// What the timeline costs where it runs every effects tick and per output
// chunk: the frame and the lane values of one moment, on a long show (8 tracks
// of 1000 clips, every effect and beam control keyed 1000 times), beside the
// copy of the one frame that moment shows into the working buffer (TapeToMade),
// which every shown frame costs anyway; and a figure clip's frame drawn step
// by step.
#include "core/store.h"
#include "document/control_bindings.h"
#include "state/lasting_state.h"
#include "timeline/timeline.h"
#include "timeline/timeline_evaluation.h"
#include "timeline/timeline_figures.h"

#include <QFile>
#include <QTemporaryDir>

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

// A figure clip played: each look at the clock draws its set-up's figure at
// the next step (a star, its width swinging every tick), the live figure state
// kept and put back around it, beside the frame copy above.
void BM_TimelineFigureClipStep(benchmark::State& state)
{
    ResetLastingState();
    QTemporaryDir dir;
    EffectSetup s;
    s.kind = 5;
    s.density = 30;
    s.sizeX = 90;
    s.sizeY = 140;
    s.inner = 40;
    s.option = 100;
    s.corners = 7;
    s.channels[ChannelX] = {true, 1, 30, 200};
    uint8_t block[EffectFileSize] = {};
    EncodeEffectSetup(s, block);
    const QString path = dir.filePath(QStringLiteral("star.fls"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(block), EffectFileSize) != EffectFileSize) {
        state.SkipWithError("no set-up file");
        return;
    }
    file.close();
    FigureClipFrames figures;
    static int32_t slots[KadrSlotCount];
    static PointAttr attrs[KadrAttrCount];
    long long step = 0;
    for (auto _ : state) {
        figures.draw(path, ++step, slots, attrs);
        benchmark::DoNotOptimize(slots[0]);
    }
    state.counters["points"] = double(BoundedLeng(slots[LengSlot]) + 1);
    Against(state, "BM_TimelineShownFrameCopy");
}
BENCHMARK(BM_TimelineFigureClipStep)->Unit(benchmark::kMicrosecond);

} // namespace
