// What the correction and the blind zones add to an output's work per frame:
// a full 2045-point frame optimised as it is (the limit), then with a keystone,
// a 9 x 9 smooth grid warp and three blind zones, and the test pattern's pass;
// then the geometry's own pass alone on the optimiser's 4049 points.
#include "devices/optimiser.h"
#include "devices/output_geometry.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Builds one fixed frame and one fixed set of corrections, then times them in two ways. Run times
// the whole optimiser from frame to device points; RunGeometry optimises once beforehand and times
// just the correction and masking of those points. The single-feature benchmarks borrow their part
// from Corrected, so a change there reaches the combined and the separate figures alike. The plain
// runs of both kinds use default settings and are the base the others are set against.
OutputFrame ShowFrame()
{
    OutputFrame f;
    f.count = OutputFramePoints;
    for (int j = 0; j < f.count; ++j) {
        // The two waves add up to at most 8e8, well inside int32_t.
        f.xy[2 * j] = int32_t(std::cos(j * 0.01) * 6e8 + std::cos(j * 0.37) * 2e8);
        f.xy[2 * j + 1] = int32_t(std::sin(j * 0.03) * 6e8);
        // Every 97th point is blanked, 22 of the 2045 (0, 97, ... 2037), so the frame has dark
        // points among the lit ones.
        f.attr[j] = EncodeAttr(PointColour{uint8_t(j % 256), 200, uint8_t(255 - j % 256), j % 97 == 0});
    }
    return f;
}

OptimiserSettings Corrected()
{
    OptimiserSettings s;
    // The corners go round the outline by sign: (-,-), (+,-), (+,+), (-,+).
    s.correction.corners = {DevicePos{-30000, -32000}, {31000, -29000}, {27000, 30000}, {-25000, 32000}};
    s.correction.warp = GridWarp::Identity(9, 9, GridWarp::Kind::Smooth);
    // Bends the identity grid by moving nodes in x alone, by at most 600: node 0 stays, node 1
    // moves by about 505, node 2 by about 546.
    for (std::size_t k = 0; k < s.correction.warp.nodes.size(); ++k)
        s.correction.warp.nodes[k].x += 600 * std::sin(double(k));
    // Three outlines that do not overlap: a square, a triangle and a five-cornered one with a dent
    // at (-22000, -24000), so a concave shape is covered too.
    s.blindZones = {
        BlindZone{{{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}}, 100},
        BlindZone{{{10000, 10000}, {20000, 12000}, {15000, 25000}}, 100},
        BlindZone{{{-30000, -30000}, {-15000, -30000}, {-15000, -18000}, {-22000, -24000}, {-30000, -18000}}, 60},
    };
    return s;
}

void Run(benchmark::State& state, const OptimiserSettings& s)
{
    const OutputFrame frame = ShowFrame();
    OptimisedFrame out;
    // Room for 65536 points up front keeps the growth of the vector out of the timing.
    out.points.reserve(1 << 16);
    for (auto _ : state) {
        // Each pass gets the same frame and the same default DevicePoint, so no pass depends on
        // where the one before it ended.
        Optimise(frame, s, DevicePoint{}, out);
        benchmark::DoNotOptimize(out.points.data());
    }
    state.counters["points"] = double(out.points.size());
}

void BM_OutputOptimiseFrame(benchmark::State& state)
{
    Run(state, OptimiserSettings{});
}
BENCHMARK(BM_OutputOptimiseFrame)->Unit(benchmark::kMicrosecond);

void BM_OutputOptimiseCorrectedAndMasked(benchmark::State& state)
{
    Run(state, Corrected());
    Against(state, "BM_OutputOptimiseFrame");
}
BENCHMARK(BM_OutputOptimiseCorrectedAndMasked)->Unit(benchmark::kMicrosecond);

void BM_OutputOptimiseKeystoneOnly(benchmark::State& state)
{
    OptimiserSettings s;
    // The warp and the blind zones keep their defaults, so the difference from the plain run is
    // the keystone's cost.
    s.correction.corners = Corrected().correction.corners;
    Run(state, s);
    Against(state, "BM_OutputOptimiseFrame");
}
BENCHMARK(BM_OutputOptimiseKeystoneOnly)->Unit(benchmark::kMicrosecond);

void BM_OutputOptimiseBlindZonesOnly(benchmark::State& state)
{
    OptimiserSettings s;
    s.blindZones = Corrected().blindZones;
    Run(state, s);
    Against(state, "BM_OutputOptimiseFrame");
}
BENCHMARK(BM_OutputOptimiseBlindZonesOnly)->Unit(benchmark::kMicrosecond);

// The correction and the cuts alone (with the last guard), on the points the
// optimiser makes of the frame; each run starts from a copy of them, which the
// first benchmark times alone.
void RunGeometry(benchmark::State& state, const OptimiserSettings& settings)
{
    OptimisedFrame plain;
    Optimise(ShowFrame(), OptimiserSettings{}, DevicePoint{}, plain);
    // The zone edges, anchor points and blank step used below come from the normalised settings,
    // not from the ones passed in.
    const OptimiserSettings s = Normalised(settings);
    const DeviceRect outer{double(s.zoneLeft), double(s.zoneRight), double(s.zoneBottom), double(s.zoneTop)};
    std::vector<DevicePoint> points, scratch;
    points.reserve(1 << 16);
    scratch.reserve(1 << 16);
    WarpTable table;
    for (auto _ : state) {
        // The pass below changes points in place; without a fresh copy the second pass would
        // correct and cut points already corrected. The copy is therefore part of every timing
        // here, and BM_OutputGeometryCopyOnly shows its share.
        points.assign(plain.points.begin(), plain.points.end());
        // Either part alone is enough to enter: blind zones without a correction still need the
        // cuts. With neither, the loop times just the copy.
        if (s.correction.active() || !s.blindZones.empty()) {
            CorrectAndMask(s.correction, s.blindZones, outer, s.anchorPoints, s.blankStep, DevicePoint{}, points,
                           scratch, table);
            BlankForbidden(s.blindZones, outer, points);
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = double(points.size());
    // Inverting the rate gives time per point: a pass of 40 us over 4049 points comes to about 9.9
    // ns. It divides by the points going in, not those left after the cuts, so the geometry
    // benchmarks share one divisor.
    state.counters["ns/point in"] =
        benchmark::Counter(double(plain.points.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_OutputGeometryCopyOnly(benchmark::State& state)
{
    RunGeometry(state, OptimiserSettings{});
}
BENCHMARK(BM_OutputGeometryCopyOnly)->Unit(benchmark::kMicrosecond);

void BM_OutputGeometryKeystone(benchmark::State& state)
{
    OptimiserSettings s;
    s.correction.corners = Corrected().correction.corners;
    RunGeometry(state, s);
    Against(state, "BM_OutputGeometryCopyOnly");
}
BENCHMARK(BM_OutputGeometryKeystone)->Unit(benchmark::kMicrosecond);

void BM_OutputGeometrySmoothWarp(benchmark::State& state)
{
    OptimiserSettings s;
    s.correction.warp = Corrected().correction.warp;
    RunGeometry(state, s);
    Against(state, "BM_OutputGeometryCopyOnly");
}
BENCHMARK(BM_OutputGeometrySmoothWarp)->Unit(benchmark::kMicrosecond);

void BM_OutputGeometryBlindZones(benchmark::State& state)
{
    OptimiserSettings s;
    s.blindZones = Corrected().blindZones;
    RunGeometry(state, s);
    Against(state, "BM_OutputGeometryCopyOnly");
}
BENCHMARK(BM_OutputGeometryBlindZones)->Unit(benchmark::kMicrosecond);

// Keystone, warp and zones run in one pass over one copy, so this time is not the sum of the three
// separate ones, each of which includes its own copy.
void BM_OutputGeometryAll(benchmark::State& state)
{
    RunGeometry(state, Corrected());
    Against(state, "BM_OutputGeometryCopyOnly");
}
BENCHMARK(BM_OutputGeometryAll)->Unit(benchmark::kMicrosecond);

} // namespace
