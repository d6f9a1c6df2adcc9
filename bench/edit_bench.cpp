// Costs of the frame transforms, the fast turn of the effects engine, morphing
// and reversing the whole show.
#include "core/store.h"
#include "edit/morphing.h"
#include "edit/rotate_xy.h"
#include "edit/tape_ranges.h"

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
BENCHMARK(BM_RotateAreaTape);

void BM_AffineTurnPass(benchmark::State& state)
{
    FillFrame(0);
    static int32_t out[2 * TransformPointCount];
    int32_t angle = 0;
    for (auto _ : state) {
        const AffineTurn turn(angle, 1.025L, 1.025L); // once per pass
        const int32_t* in = Kadr(0);
        for (int p = 0; p < TransformPointCount; ++p) {
            const PointXY q = turn.apply(in[2 * p], in[2 * p + 1]);
            out[2 * p] = q.x;
            out[2 * p + 1] = q.y;
        }
        benchmark::DoNotOptimize(out);
        angle = (angle + 1) % 360;
    }
    state.SetItemsProcessed(state.iterations() * TransformPointCount);
}
BENCHMARK(BM_AffineTurnPass);

void BM_MorfingWholeShow(benchmark::State& state)
{
    FillFrame(0);
    for (int s = 0; s < 2 * TransformPointCount; ++s)
        Kadr(999)[s] = -Kadr(0)[s];
    for (auto _ : state) {
        benchmark::DoNotOptimize(Morfing(0, 999)); // 998 frames in between
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 998 * TransformPointCount);
}
BENCHMARK(BM_MorfingWholeShow)->Unit(benchmark::kMillisecond);

void BM_ReverseWholeShow(benchmark::State& state)
{
    for (auto _ : state) {
        ReverseKadrRange(0, KadrCount - 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(KadrCount) * KadrSlotCount * 4);
}
BENCHMARK(BM_ReverseWholeShow)->Unit(benchmark::kMillisecond);

} // namespace
