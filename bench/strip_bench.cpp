// The film strip's redraw into an image against drawing the same polylines with a
// bare QPainter, and the undo snapshot against a plain 16 MB memcpy.
#include "core/store.h"
#include "edit/frame_ops.h"
#include "ui/film_strip.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {
void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "orv_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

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

void StripRedraw(benchmark::State& state)
{
    EnsureGuiApplication();
    FillFrames(state.range(0) != 0);
    QImage image(Cinema::Width, Cinema::Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintCinema(painter, image.width(), image.height(), 4);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(StripRedraw)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

void BarePolylines(benchmark::State& state)
{
    EnsureGuiApplication();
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
BENCHMARK(BarePolylines)->Arg(0)->Arg(1)->ArgName("random")->Unit(benchmark::kMillisecond);

void UndoSnapshot(benchmark::State& state)
{
    for (auto _ : state) {
        SnapshotFramesToUndo();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof UndoTape));
}
BENCHMARK(UndoSnapshot)->Unit(benchmark::kMillisecond);

void PlainCopy16MB(benchmark::State& state)
{
    static std::vector<int32_t> from(UndoSlotCount, 1), to(UndoSlotCount);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(int32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * sizeof(int32_t)));
}
BENCHMARK(PlainCopy16MB)->Unit(benchmark::kMillisecond);
} // namespace

// The benchmark program's entry; weak, so that one entry serves however many
// benchmark files the program is built from.
__attribute__((weak)) int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
