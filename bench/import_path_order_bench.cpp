// Reordering a full frame's lit paths (2045 points) beside a plain copy of the
// frame; the order must stay within 20 ms a frame.
#include "core/store.h"
#include "import/path_order.h"

#include "bench_common.h"

#include <array>
#include <cstring>
#include <random>

namespace {
// A frame in the store's layout: x and y interleaved in slots, one attribute per point; zeroed, so
// the tail no path fills stays 0.
struct BenchFrame {
    std::array<int32_t, KadrSlotCount> slots{};
    std::array<PointAttr, KadrAttrCount> attrs{};
};

// Paths of `length` points scattered over the picture, filling the frame.
BenchFrame ScatteredPaths(int length)
{
    BenchFrame f;
    // The fixed seed gives every run the same frame, keeping timings comparable.
    std::mt19937 random(2045);
    std::uniform_int_distribution<int32_t> at(-900'000'000, 900'000'000), step(-20'000'000, 20'000'000);
    int k = 0;
    // Only whole paths go in: length 3 gives 681 paths, 2043 points.
    while (k + length <= FramePointCount) {
        int32_t x = at(random), y = at(random);
        for (int i = 0; i < length; ++i, ++k) {
            f.slots[size_t(2 * k)] = x;
            f.slots[size_t(2 * k + 1)] = y;
            // The blanked first point separates each path from the one before.
            f.attrs[size_t(k)] = EncodeAttr(PointColour{255, 0, 0, i == 0});
            // Forty steps drift at most 800,000,000, so coordinates stay within int32_t; lengths
            // above 62 could overflow.
            x += step(random);
            y += step(random);
        }
    }
    // Holds the last point's index, not the count: 2042 for 2043 points.
    f.slots[LengSlot] = k - 1;
    return f;
}

void BM_ImportPathOrderFullFrame(benchmark::State& state)
{
    const BenchFrame source = ScatteredPaths(int(state.range(0)));
    for (auto _ : state) {
        // The reorder works in place, so each pass needs the scattered frame again, copied off the
        // clock.
        state.PauseTiming();
        BenchFrame f = source;
        state.ResumeTiming();
        const PathOrderReport r = OptimiseFrameOrder(f.slots.data(), f.attrs.data());
        benchmark::DoNotOptimize(r);
        state.counters["paths"] = r.paths;
        state.counters["travel_kept_percent"] = 100 * r.travelAfter / r.travelBefore;
    }
    Against(state, "BM_ImportPathOrderFrameCopy");
}
BENCHMARK(BM_ImportPathOrderFullFrame)->Arg(3)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportPathOrderFrameCopy(benchmark::State& state)
{
    // Path length doesn't affect this copy, whose size is fixed.
    const BenchFrame source = ScatteredPaths(3);
    BenchFrame f;
    for (auto _ : state) {
        std::memcpy(f.slots.data(), source.slots.data(), sizeof f.slots);
        std::memcpy(f.attrs.data(), source.attrs.data(), sizeof f.attrs);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_ImportPathOrderFrameCopy)->UseRealTime();
} // namespace
