// The film strip's redraw into an image against drawing the same polylines with a
// bare QPainter (the same eleven polylines of 2045 points, already converted to
// pixels), and a plain memcpy of the frames' points and attributes (24 MB), the
// limit of the undo history's whole-tape step (undo_bench.cpp).
#include "core/store.h"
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

// Redraws the strip of the smooth frames in the colours given them, then
// gives the frames their start colour back.
void RedrawColouredStrip(benchmark::State& state)
{
    QImage image(Cinema::Width, Cinema::Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintCinema(painter, image.width(), image.height(), 4);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    std::fill_n(TapeAttr, 11 * KadrAttrCount, 0);
    Against(state, "BM_BarePolylines/random:0");
}

// The smooth frames in colour: runs of 64 points in turn red, blue and white, and
// every eighth run a blanked jump (a dotted line), 32 runs a frame.
void BM_StripRedrawColoured(benchmark::State& state)
{
    FillFrames(false);
    const PointAttr colours[3] = {EncodeAttr({255, 0, 0, false}), EncodeAttr({0, 0, 255, false}),
                                  EncodeAttr({255, 255, 255, false})};
    for (int k = 0; k <= 10; ++k)
        for (int j = 0; j < FramePointCount; ++j) {
            const int run = j / 64;
            KadrAttr(k)[j] = run % 8 == 7 ? EncodeAttr({0, 0, 0, true}) : colours[run % 3];
        }
    RedrawColouredStrip(state);
}
BENCHMARK(BM_StripRedrawColoured)->Unit(benchmark::kMillisecond);

// The smooth frames with every point in a colour of its own (a rainbow along the
// circle, as frames read from ILDA files often are): no two segments in a row share
// a pen, the worst case for drawing runs of one colour as one polyline.
void BM_StripRedrawEveryPointItsColour(benchmark::State& state)
{
    FillFrames(false);
    for (int k = 0; k <= 10; ++k)
        for (int j = 0; j < FramePointCount; ++j)
            KadrAttr(k)[j] = EncodeAttr({uint8_t(j), uint8_t(255 - j / 8), uint8_t(j * 7), false});
    RedrawColouredStrip(state);
}
BENCHMARK(BM_StripRedrawEveryPointItsColour)->Unit(benchmark::kMillisecond);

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

// The bytes of all frames, points and attributes: 16 MB + 8 MB.
void BM_Memcpy24MB(benchmark::State& state)
{
    static std::vector<char> from(sizeof UndoTape + sizeof UndoAttr, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_Memcpy24MB)->Unit(benchmark::kMillisecond);
} // namespace
