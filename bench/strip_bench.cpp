// The film strip's redraw into an image against drawing the same polylines with a
// bare QPainter (the same eleven polylines of 2045 points, already converted to
// pixels), and the undo snapshot against a plain memcpy of the same 16 MB.
#include "core/store.h"
#include "edit/frame_ops.h"
#include "ui/views/film_strip.h"

#include "bench_common.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {
// Frames 0 .. 10 full of 2045 points: a smooth circle, or random points over the
// whole coordinate range.
void FillFrames(bool random)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    for (int k = 0; k <= 10; ++k) {
        int32_t* f = Kadr(k);
        for (int j = 0; j < FramePointCount; ++j) {
            const double a = 2 * M_PI * j / FramePointCount;
            f[2 * j] = random ? any(rng) : int32_t(900000000 * std::cos(a));
            f[2 * j + 1] = random ? any(rng) : int32_t(900000000 * std::sin(a));
        }
        f[LengSlot] = MaxPointIndex;
    }
}

void BM_StripRedraw(benchmark::State& state)
{
    FillFrames(state.range(0) != 0);
    QImage image(Cinema::Width, Cinema::Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintCinema(painter, image.width(), image.height(), 4);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    Against(state, state.range(0) != 0 ? "BM_BarePolylines/random:1" : "BM_BarePolylines/random:0");
}
BENCHMARK(BM_StripRedraw)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

void BM_BarePolylines(benchmark::State& state)
{
    FillFrames(state.range(0) != 0);
    QImage image(Cinema::Width, Cinema::Height, QImage::Format_RGB32);
    std::vector<std::vector<QPoint>> lines(11);
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j < FramePointCount; ++j)
            lines[i].emplace_back(42 + 69 * i + Kadr(i)[2 * j] / 30000000, 44 + Kadr(i)[2 * j + 1] / 30000000);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::black);
        painter.setPen(QColor(0, 255, 0));
        for (const auto& line : lines)
            painter.drawPolyline(line.data(), int(line.size()));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BarePolylines)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

void BM_UndoSnapshot(benchmark::State& state)
{
    for (auto _ : state) {
        SnapshotFramesToUndo();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof UndoTape));
    Against(state, "BM_Memcpy16MB");
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

void BM_Memcpy16MB(benchmark::State& state)
{
    static std::vector<int32_t> from(UndoSlotCount, 1), to(UndoSlotCount);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(int32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * sizeof(int32_t)));
}
BENCHMARK(BM_Memcpy16MB)->Unit(benchmark::kMillisecond);
} // namespace
