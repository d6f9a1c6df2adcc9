// The correction's single-precision pass lands within half a device unit of
// the double-precision map everywhere in the device's range, for keystones
// from none to the strongest and for a bent smooth grid; and no lit line the
// output draws passes through a blanking zone, whichever way the points were
// moved before the lines were cut.
#include "devices/optimiser.h"
#include "devices/output_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Every point of a grid over the whole range, 128 units apart, edges included.
void RangeGrid(std::vector<float>& x, std::vector<float>& y)
{
    x.clear();
    y.clear();
    // The loop has to run to 32768 to reach the far edge, since -32768 + 512 * 128 = 32768. That
    // last value is then clamped to 32767, so the grid holds 513 x 513 points and its last
    // interval is 127 units long.
    for (int j = -32768; j <= 32768; j += 128)
        for (int i = -32768; i <= 32768; i += 128) {
            x.push_back(float(std::min(i, 32767)));
            y.push_back(float(std::min(j, 32767)));
        }
}

// Maps the same grid twice, once in bulk with applyAll and once point by point with the
// double-precision apply, and keeps the largest difference on either axis. Under half a unit of
// error, the two results differ by at most one after rounding to whole device units.
TEST(OutputGeometryPrecision, TheKeystoneInSinglePrecisionStaysWithinHalfAUnit)
{
    const struct {
        const char* what;
        Corners corners;
    } cases[] = {
        {"resting", RestingCorners},
        {"a mild trapezoid", {DevicePos{-30000, -32767}, {30000, -32767}, {32767, 32767}, {-32767, 32767}}},
        {"askew", {DevicePos{-30000, -32000}, {31000, -29000}, {27000, 30000}, {-25000, 32000}}},
        {"the strongest narrowing", {DevicePos{-32768, -32768}, {32767, -32768}, {600, 32767}, {-600, 32767}}},
        {"one corner pulled far in", {DevicePos{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-2000, 2000}}},
        {"a small picture in a corner", {DevicePos{20000, 20000}, {32000, 21000}, {31000, 32767}, {21000, 30000}}},
    };
    std::vector<float> x, y;
    for (const auto& c : cases) {
        const auto h = Homography::FromCorners(c.corners);
        ASSERT_TRUE(h.has_value()) << c.what;
        RangeGrid(x, y);
        // applyAll overwrites its arrays, so the inputs are kept for the exact map. They are whole
        // numbers of at most 32768 in size, which a float holds exactly, so the inputs add no
        // error of their own.
        const std::vector<float> x0 = x, y0 = y;
        h->applyAll(x.data(), y.data(), x.size());
        double worst = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
            const DevicePos exact = h->apply(DevicePos{x0[k], y0[k]});
            worst = std::max({worst, std::abs(x[k] - exact.x), std::abs(y[k] - exact.y)});
        }
        EXPECT_LT(worst, 0.5) << c.what;
    }
}

TEST(OutputGeometryPrecision, TheSmoothGridInSinglePrecisionStaysWithinHalfAUnit)
{
    std::mt19937 rng(129);
    std::uniform_real_distribution<double> jitter(-5000, 5000);
    for (const int size : {GridWarp::MinSize, 9, GridWarp::MaxSize}) {
        GridWarp bent = GridWarp::Identity(size, size, GridWarp::Kind::Smooth);
        // The outermost nodes are moved too, by up to 5000 units on each axis, so the bent grid
        // can reach past the device's range as well as fall short of it.
        for (DevicePos& n : bent.nodes)
            n = {n.x + jitter(rng), n.y + jitter(rng)};
        WarpTable table;
        // Both passes below read this one prepared table. The test therefore measures only the
        // loss from single precision, not how well the table matches the grid it was made from.
        table.prepare(bent);
        std::vector<float> x, y;
        RangeGrid(x, y);
        const std::vector<float> x0 = x, y0 = y;
        table.applyAll(x.data(), y.data(), x.size());
        double worst = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
            const DevicePos exact = table.apply(DevicePos{x0[k], y0[k]});
            worst = std::max({worst, std::abs(x[k] - exact.x), std::abs(y[k] - exact.y)});
        }
        EXPECT_LT(worst, 0.5) << size << " x " << size;
    }
}

TEST(OutputGeometryPrecision, NoLitLineCrossesABlankingZone)
{
    // Rectangular zones, so that "well inside" is plain: more than 2 units from every edge.
    struct Zone {
        double left, right, bottom, top;
    };
    const struct {
        const char* what;
        bool keystone, warp;
    } cases[] = {{"as it is", false, false}, {"keystone", true, false}, {"smooth grid", false, true},
                 {"keystone and smooth grid", true, true}};
    std::mt19937 rng(4049);
    // Independent points over the whole show give long lines in every direction, so many of them
    // enter or cross a zone without having an end inside it.
    std::uniform_int_distribution<int32_t> coordinate(-1000000000, 1000000000);
    std::uniform_real_distribution<double> centre(-25000, 25000), half(1000, 9000), jitter(-3000, 3000);
    for (const auto& c : cases) {
        int crossingsSeen = 0;
        for (int round = 0; round < 30; ++round) {
            OptimiserSettings s;
            s.colourDelay = 0; // each lit point ends the lit line to it
            if (c.keystone)
                s.correction.corners = {DevicePos{-30000, -32000}, {31000, -29000}, {27000, 30000}, {-25000, 32000}};
            if (c.warp) {
                s.correction.warp = GridWarp::Identity(7, 7, GridWarp::Kind::Smooth);
                for (DevicePos& n : s.correction.warp.nodes)
                    n = {n.x + jitter(rng), n.y + jitter(rng)};
            }
            std::vector<Zone> zones;
            for (int k = 0; k < 3; ++k) {
                const double cx = centre(rng), cy = centre(rng), hx = half(rng), hy = half(rng);
                // Each rectangle is stored twice, as plain bounds for the check below and as a
                // polygon for the optimiser. Both must come from the same four numbers. The 100
                // makes it a blanking zone, in which nothing may be lit, rather than a dimming
                // one.
                zones.push_back({cx - hx, cx + hx, cy - hy, cy + hy});
                s.blindZones.push_back(
                    BlindZone{{{cx - hx, cy - hy}, {cx + hx, cy - hy}, {cx + hx, cy + hy}, {cx - hx, cy + hy}}, 100});
            }
            OutputFrame f;
            f.count = 300;
            for (int j = 0; j < f.count; ++j) {
                f.xy[2 * j] = coordinate(rng);
                f.xy[2 * j + 1] = coordinate(rng);
                f.attr[j] = EncodeAttr(PointColour{255, 255, 255, false});
            }
            OptimisedFrame out;
            Optimise(f, s, DevicePoint{}, out);
            for (std::size_t j = 1; j < out.points.size(); ++j) {
                // A point's colour applies to the line that leads to it, so only the end point
                // decides whether the line is drawn. The point before may be blanked and still be
                // the start of a lit line, which is why it isn't tested.
                if (!out.points[j].lit())
                    continue;
                const DevicePoint a = out.points[j - 1], b = out.points[j];
                for (const Zone& z : zones) {
                    bool through = false;
                    // Tests 65 places on the line, both ends included, because a line can pass
                    // through a corner of a zone while both its ends lie outside.
                    for (int k = 0; k <= 64; ++k) {
                        const double t = k / 64.0, px = a.x + (b.x - a.x) * t, py = a.y + (b.y - a.y) * t;
                        // The margin leaves room for ends rounded to whole units. With a left edge
                        // at -10000, a place at -9999 is tolerated and one at -9997 counts as
                        // inside. Zones are at least 2000 units wide and high, so the margin never
                        // uses one up.
                        through |= px > z.left + 2 && px < z.right - 2 && py > z.bottom + 2 && py < z.top - 2;
                    }
                    ASSERT_FALSE(through) << c.what << ", round " << round << ": the lit line " << a.x << ","
                                          << a.y << " -> " << b.x << "," << b.y << " passes through a zone";
                }
                // A lit line ending on a zone's edge: where a cut was made.
                for (const Zone& z : zones)
                    crossingsSeen += (std::abs(b.x - z.left) < 1 || std::abs(b.x - z.right) < 1 ||
                                      std::abs(b.y - z.bottom) < 1 || std::abs(b.y - z.top) < 1) &&
                                     b.x >= z.left - 1 && b.x <= z.right + 1 && b.y >= z.bottom - 1 &&
                                     b.y <= z.top + 1;
            }
        }
        // Keeps the test from passing on frames that never meet a zone, or on output with hardly
        // anything lit.
        EXPECT_GT(crossingsSeen, 50) << c.what << ": the frames cross the zones often";
    }
}

} // namespace
