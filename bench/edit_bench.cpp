// Costs of the frame commands over the store: the rotate command (RotateXY step
// by step over one frame), a morph over the 998 frames between frames 1 and 1000,
// and the reversal of the whole show. The morph writes and the reversal moves
// about 24 MB of points and attributes, so each stands beside a plain memcpy of
// 24 MB.
#include "core/store.h"
#include "edit/morphing.h"
#include "edit/rotate_xy.h"
#include "edit/tape_ranges.h"

#include <algorithm>

#include "bench_common.h"

#include <benchmark/benchmark.h>

namespace {

void FillFrame(int k)
{
    for (int p = 0; p < FramePointCount; ++p) {
        Kadr(k)[2 * p] = (p - 1000) * 700000;
        Kadr(k)[2 * p + 1] = (p % 301 - 150) * 3000000;
    }
    Kadr(k)[LengSlot] = 2040;
}

void BM_RotateAreaTape(benchmark::State& state)
{
    CurrentKadr = 0;
    FillFrame(0);
    RotateScaleX = 1.0L;
    RotateScaleY = 1.0L;
    for (auto _ : state) {
        RotateAreaTape(90);
        benchmark::DoNotOptimize(Kadr(0)[0]);
    }
    state.SetItemsProcessed(state.iterations() * TransformPointCount);
}
BENCHMARK(BM_RotateAreaTape)->Unit(benchmark::kMicrosecond);

void BM_Morfing998Frames(benchmark::State& state)
{
    FillFrame(0);
    for (int s = 0; s < 2 * TransformPointCount; ++s)
        Kadr(999)[s] = -Kadr(0)[s];
    // Both ends in one colour, whatever an earlier benchmark left in the store
    // (the digest's fill gives every point a colour of its own, which made this
    // the coloured morph when the two ran in one process).
    std::fill_n(KadrAttr(0), KadrAttrCount, 0);
    std::fill_n(KadrAttr(999), KadrAttrCount, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Morfing(0, 999)); // 998 frames in between
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 998 * int64_t(KadrSlotCount * 4 + KadrAttrCount * 4));
    Against(state, "BM_Memcpy24MB");
}
BENCHMARK(BM_Morfing998Frames)->Unit(benchmark::kMillisecond);

// The same morph between two frames whose every point changes colour: each
// channel of each point blended in every frame in between.
void BM_Morfing998FramesColoured(benchmark::State& state)
{
    FillFrame(0);
    for (int s = 0; s < 2 * TransformPointCount; ++s)
        Kadr(999)[s] = -Kadr(0)[s];
    for (int j = 0; j < KadrAttrCount; ++j) {
        KadrAttr(0)[j] = EncodeAttr({255, uint8_t(j), 0, false});
        KadrAttr(999)[j] = EncodeAttr({0, uint8_t(255 - j), 255, false});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Morfing(0, 999));
        benchmark::ClobberMemory();
    }
    std::fill_n(TapeAttr, TapeAttrCount, 0);
    state.SetBytesProcessed(state.iterations() * 998 * int64_t(KadrSlotCount * 4 + KadrAttrCount * 4));
    Against(state, "BM_Memcpy24MB");
}
BENCHMARK(BM_Morfing998FramesColoured)->Unit(benchmark::kMillisecond);

void BM_ReverseWholeShow(benchmark::State& state)
{
    for (auto _ : state) {
        ReverseKadrRange(0, KadrCount - 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(KadrCount) * (KadrSlotCount * 4 + KadrAttrCount * 4));
    Against(state, "BM_Memcpy24MB");
}
BENCHMARK(BM_ReverseWholeShow)->Unit(benchmark::kMillisecond);

} // namespace
