// The digest that tells whether a show has changes to lose, over a whole
// 1000-frame show (16 MB of frames and 8 MB of attributes), beside a plain read
// of the same 24 MB.
#include "core/show_digest.h"
#include "core/store.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <numeric>

namespace {

void FillWholeShow()
{
    for (int i = 0; i < TapeSlotCount; ++i)
        Tape[i] = int32_t(uint32_t(i) * 2654435761u);
    for (int i = 0; i < TapeAttrCount; ++i)
        TapeAttr[i] = PointAttr(i * 40503u);
    LastKadr = MaxKadrIndex;
}

void BM_ShowDigest1000(benchmark::State& state)
{
    FillWholeShow();
    for (auto _ : state)
        benchmark::DoNotOptimize(ShowDigest());
    state.SetBytesProcessed(state.iterations() * int64_t(sizeof(int32_t) * KadrBase(KadrCount) + sizeof(TapeAttr)));
    Against(state, "BM_PlainRead24MB");
}
BENCHMARK(BM_ShowDigest1000)->Unit(benchmark::kMillisecond);

void BM_PlainRead24MB(benchmark::State& state)
{
    FillWholeShow();
    for (auto _ : state) {
        uint64_t sum = std::accumulate(Tape, Tape + KadrBase(KadrCount), uint64_t(0),
                                       [](uint64_t a, int32_t v) { return a + uint32_t(v); });
        sum = std::accumulate(TapeAttr, TapeAttr + TapeAttrCount, sum);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(sizeof(int32_t) * KadrBase(KadrCount) + sizeof(TapeAttr)));
}
BENCHMARK(BM_PlainRead24MB)->Unit(benchmark::kMillisecond);

} // namespace
