// Drawing the timeline window's picture (1600 × 400 pixels: the ruler, a
// 5-minute 44.1 kHz song's waveform from its summary, the beat grid, 8 tracks
// of clips and the keyed lanes) at every zoom, from a whole song in view down
// to a quarter millisecond a pixel, beside the effects tick's period and
// beside bare QPainter lines of the same number over the same image; once
// more with the song's beat markers.
#include "state/lasting_state.h"
#include "document/control_bindings.h"
#include "ui/windows/timeline_picture.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

constexpr int Width = 1600;

std::shared_ptr<WaveformSummary> FiveMinuteSong()
{
    auto wave = std::make_shared<WaveformSummary>();
    wave->sampleRate = 44100;
    wave->frameCount = int64_t(44100) * 300;
    for (int perColumn = 64; perColumn <= 65536; perColumn *= 4) {
        WaveformLevel level;
        level.framesPerColumn = perColumn;
        const size_t columns = size_t((wave->frameCount + perColumn - 1) / perColumn);
        level.minimum.resize(columns);
        level.maximum.resize(columns);
        for (size_t c = 0; c < columns; ++c) {
            const float a = float(0.5 + 0.45 * std::sin(c * 0.013 * perColumn / 64));
            level.minimum[c] = -a;
            level.maximum[c] = a;
        }
        wave->levels.push_back(std::move(level));
    }
    return wave;
}

Timeline Busy()
{
    Timeline t;
    for (int tr = 0; tr < 8; ++tr) {
        TimelineTrack track;
        for (int i = 0; i < 300; ++i) {
            TimelineClip c;
            c.start = i + tr * 0.1;
            c.length = 0.8;
            c.fromKadr = i % 100;
            c.toKadr = c.fromKadr + 20;
            track.clips.push_back(c);
        }
        t.tracks.push_back(track);
    }
    for (const char* lane : {"beam.posX", "beam.posY", "effects.rotate.swing", "effects.size.levelX"}) {
        EffectLane l{QString::fromLatin1(lane), {}};
        for (int i = 0; i < 3000; ++i)
            l.keys.push_back(Keyframe{i * 0.1, 1 + i % 90, i % 3 ? Keyframe::Change::Linear : Keyframe::Change::Step});
        t.lanes.push_back(l);
    }
    return t;
}

void BM_TimelineDraw(benchmark::State& state)
{
    ResetLastingState();
    const auto wave = FiveMinuteSong();
    const Timeline t = Busy();
    TimelineLayout layout;
    layout.width = Width;
    // Arg: seconds in view ×1000 (300 s: the whole song; 0.4 s: a quarter millisecond a pixel).
    layout.secondsPerPixel = state.range(0) / 1000.0 / Width;
    layout.left = 120;
    QImage image(Width, layout.height(t), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        PaintTimeline(p, layout, t, wave.get(), 150.0);
    }
    AgainstTickPeriod(state);
}
BENCHMARK(BM_TimelineDraw)->Arg(300000)->Arg(30000)->Arg(3000)->Arg(400)->ArgName("msInView")->Unit(benchmark::kMillisecond);

// The same with the song's detected beats: a marker every half second (600),
// each a line of the grid and a tick on the ruler.
void BM_TimelineDrawWithBeatMarkers(benchmark::State& state)
{
    ResetLastingState();
    const auto wave = FiveMinuteSong();
    Timeline t = Busy();
    for (int i = 0; i < 600; ++i)
        t.grid.markers.push_back(0.3 + i * 0.5 + 0.004 * (i % 3));
    TimelineLayout layout;
    layout.width = Width;
    layout.secondsPerPixel = state.range(0) / 1000.0 / Width;
    layout.left = 120;
    QImage image(Width, layout.height(t), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        PaintTimeline(p, layout, t, wave.get(), 150.0);
    }
    AgainstTickPeriod(state);
}
BENCHMARK(BM_TimelineDrawWithBeatMarkers)->Arg(300000)->Arg(30000)->Arg(3000)->Arg(400)->ArgName("msInView")->Unit(benchmark::kMillisecond);

} // namespace
