// The optimiser's promises over many frames, random ones among them: steps
// within their limits, the zone never left by a lit point, dwell by the angle
// rule, points and duration at the point rate, and a smooth lit frame passing
// through with only its anchors added.
#include "devices/optimiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

OutputFrame Frame(const std::vector<std::pair<int32_t, int32_t>>& points, PointColour colour = {255, 255, 255, false})
{
    OutputFrame f;
    f.count = int(points.size());
    for (std::size_t j = 0; j < points.size(); ++j) {
        f.xy[2 * j] = points[j].first;
        f.xy[2 * j + 1] = points[j].second;
        f.attr[j] = EncodeAttr(colour);
    }
    return f;
}

OutputFrame RandomFrame(std::mt19937& rng)
{
    std::uniform_int_distribution<int> count(0, OutputFramePoints);
    std::uniform_int_distribution<int32_t> coordinate(-1500000000, 1500000000); // beyond the edge as well
    std::uniform_int_distribution<int> channel(0, 255), blank(0, 4);
    OutputFrame f;
    f.count = count(rng);
    for (int j = 0; j < f.count; ++j) {
        f.xy[2 * j] = coordinate(rng);
        f.xy[2 * j + 1] = coordinate(rng);
        f.attr[j] = EncodeAttr(PointColour{uint8_t(channel(rng)), uint8_t(channel(rng)), uint8_t(channel(rng)),
                                           blank(rng) == 0});
    }
    return f;
}

double Distance(const DevicePoint& a, const DevicePoint& b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Every step and every point against the settings (no colour delay).
void CheckStream(const OptimisedFrame& out, const OptimiserSettings& s, DevicePoint from)
{
    ASSERT_FALSE(out.points.empty());
    EXPECT_EQ(out.durationMicros, DurationMicros(s, out.points.size()));
    const double period = 1e6 / s.pointRate;
    EXPECT_NEAR(out.durationMicros, out.points.size() * period, 0.5 + 1e-9);
    DevicePoint prev = from;
    for (std::size_t j = 0; j < out.points.size(); ++j) {
        const DevicePoint& p = out.points[j];
        // Rounding to whole device units adds at most one unit to a step.
        const double limit = (p.lit() ? s.litStep : s.blankStep) + 1.5;
        ASSERT_LE(Distance(prev, p), limit) << "step " << j << (p.lit() ? " lit" : " blanked");
        ASSERT_TRUE(p.x >= s.zoneLeft && p.x <= s.zoneRight && p.y >= s.zoneBottom && p.y <= s.zoneTop)
            << "point " << j << " at " << p.x << ", " << p.y << " outside the zone";
        prev = p;
    }
    // The beam starts and ends blanked, with the anchors.
    for (int k = 0; k < s.anchorPoints && k < int(out.points.size()); ++k) {
        EXPECT_FALSE(out.points[out.points.size() - 1 - k].lit()) << "end anchor " << k;
    }
    EXPECT_FALSE(out.points.front().lit());
}

TEST(Optimiser, RandomFramesKeepEveryLimit)
{
    std::mt19937 rng(15);
    const std::vector<OptimiserSettings> settings = [] {
        std::vector<OptimiserSettings> v(4);
        v[1].pointRate = 1000;
        v[1].litStep = 500;
        v[1].blankStep = 900;
        v[2].zoneLeft = -10000;
        v[2].zoneRight = 20000;
        v[2].zoneBottom = -5000;
        v[2].zoneTop = 3000;
        v[2].scanSizePercent = 60;
        v[3].pointRate = 100000;
        v[3].anchorPoints = 1;
        v[3].cornerDegrees = 0;
        v[3].dwellMicros180 = 1000;
        return v;
    }();
    OptimisedFrame out;
    for (int i = 0; i < 120; ++i) {
        const OptimiserSettings& s = settings[std::size_t(i) % settings.size()];
        const OutputFrame f = RandomFrame(rng);
        const DevicePoint from{int16_t(rng()), int16_t(rng()), 0, 0, 0};
        Optimise(f, s, from, out);
        // The stream starts from the beam's position brought into the zone.
        const DevicePoint start{int16_t(std::clamp<int>(from.x, s.zoneLeft, s.zoneRight)),
                                int16_t(std::clamp<int>(from.y, s.zoneBottom, s.zoneTop)), 0, 0, 0};
        SCOPED_TRACE("frame " + std::to_string(i) + " of " + std::to_string(f.count) + " points");
        CheckStream(out, s, start);
    }
}

TEST(Optimiser, SmoothLitFramePassesThroughWithOnlyItsAnchors)
{
    // A circle of 400 points, each step far below the lit limit, turns of 0.9 degrees.
    std::vector<std::pair<int32_t, int32_t>> circle;
    for (int j = 0; j < 400; ++j)
        circle.emplace_back(int32_t(std::lround(std::cos(j * 2 * M_PI / 400) * 5e8)),
                            int32_t(std::lround(std::sin(j * 2 * M_PI / 400) * 5e8)));
    const OutputFrame f = Frame(circle, {10, 20, 30, false});
    const OptimiserSettings s;
    const DevicePos p0 = ToDevice(s, circle[0].first, circle[0].second);
    OptimisedFrame out;
    Optimise(f, s, DevicePoint{int16_t(std::lround(p0.x)), int16_t(std::lround(p0.y))}, out);
    ASSERT_EQ(out.points.size(), circle.size() + 2 * std::size_t(s.anchorPoints));
    for (std::size_t j = 0; j < circle.size(); ++j) {
        const DevicePos d = ToDevice(s, circle[j].first, circle[j].second);
        const DevicePoint& p = out.points[std::size_t(s.anchorPoints) + j];
        EXPECT_EQ(p, (DevicePoint{int16_t(std::lround(d.x)), int16_t(std::lround(d.y)), 10, 20, 30})) << j;
    }
}

TEST(Optimiser, DeviceUnitsFollowIldaAxesAndScanSize)
{
    OptimiserSettings s;
    EXPECT_DOUBLE_EQ(ToDevice(s, 1000000000, 0).x, 32767);
    EXPECT_DOUBLE_EQ(ToDevice(s, 0, 1000000000).y, -32767); // the views' Y grows downwards, ILDA's upwards
    s.scanSizePercent = 50;
    EXPECT_NEAR(ToDevice(s, -1000000000, -1000000000).x, -16383.5, 1e-9);
    EXPECT_NEAR(ToDevice(s, -1000000000, -1000000000).y, 16383.5, 1e-9);
}

// The number of repeats of the corner point in a lit right angle, V and reversal.
TEST(Optimiser, DwellAtCornersFollowsTheAngle)
{
    const OptimiserSettings s; // 330 us at 180 degrees, 30 000 points a second: 9.9 points
    for (const double turn : {0.0, 20.0, 45.0, 90.0, 135.0, 180.0}) {
        // From (-a, 0) to the corner at 0, then away at the turn angle; short lit steps.
        const double a = 2e7;
        const double rad = turn * M_PI / 180;
        const std::vector<std::pair<int32_t, int32_t>> pts = {
            {int32_t(-a), 0}, {0, 0}, {int32_t(std::lround(a * std::cos(rad))), int32_t(std::lround(a * std::sin(rad)))}};
        OptimisedFrame out;
        Optimise(Frame(pts), s, DevicePoint{int16_t(std::lround(-a * 32767 / 1e9)), 0}, out);
        int atCorner = 0;
        for (const DevicePoint& p : out.points)
            atCorner += p.x == 0 && p.y == 0 && p.lit();
        SCOPED_TRACE(turn);
        EXPECT_EQ(atCorner - 1, DwellPoints(s, turn));
        EXPECT_EQ(DwellPoints(s, turn), turn <= s.cornerDegrees ? 0 : int(std::lround(9.9 * turn / 180)));
    }
}

TEST(Optimiser, LitSegmentLeavingTheZoneIsCutAtItsEdge)
{
    OptimiserSettings s;
    s.zoneLeft = -10000;
    s.zoneRight = 10000;
    s.zoneBottom = -10000;
    s.zoneTop = 10000;
    // A lit line across the whole width at Y 0: only -10000 .. 10000 of it is lit.
    OptimisedFrame out;
    Optimise(Frame({{-900000000, 0}, {900000000, 0}}), s, DevicePoint{-10000, 0}, out);
    int minLit = 99999, maxLit = -99999;
    for (const DevicePoint& p : out.points)
        if (p.lit()) {
            minLit = std::min<int>(minLit, p.x);
            maxLit = std::max<int>(maxLit, p.x);
        }
    EXPECT_EQ(maxLit, 10000);
    EXPECT_LE(minLit, -10000 + s.litStep + 1);
    // A lit segment wholly outside is not drawn at all.
    Optimise(Frame({{-900000000, 900000000}, {900000000, 900000000}}), s, DevicePoint{}, out);
    for (const DevicePoint& p : out.points)
        EXPECT_FALSE(p.lit());
}

TEST(Optimiser, ColourComesTheSetNumberOfPointsAfterItsPosition)
{
    OptimiserSettings plain, delayed;
    delayed.colourDelay = 5;
    const OutputFrame f = Frame({{0, 0}, {10000000, 0}, {20000000, 0}, {30000000, 0}}, {200, 100, 50, false});
    OptimisedFrame a, b;
    Optimise(f, plain, DevicePoint{}, a);
    Optimise(f, delayed, DevicePoint{}, b);
    // Five more points at the end, where the last position holds.
    ASSERT_EQ(b.points.size(), a.points.size() + 5);
    for (std::size_t j = 0; j < b.points.size(); ++j) {
        const DevicePoint& at = a.points[std::min(j, a.points.size() - 1)];
        EXPECT_EQ(b.points[j].x, at.x);
        EXPECT_EQ(b.points[j].y, at.y);
        const DevicePoint expected = j >= 5 ? a.points[j - 5] : DevicePoint{};
        EXPECT_EQ(b.points[j].r, expected.r) << j;
        EXPECT_EQ(b.points[j].g, expected.g) << j;
    }
    EXPECT_EQ(b.durationMicros, DurationMicros(delayed, b.points.size()));
}

TEST(Optimiser, ColourDelayLongerThanTheAnchorsStillEndsBlanked)
{
    OptimiserSettings s;
    s.colourDelay = 20;
    s.anchorPoints = 3;
    OptimisedFrame out;
    Optimise(Frame({{0, 0}, {300000000, 0}, {300000000, 300000000}}), s, DevicePoint{}, out);
    ASSERT_GT(out.points.size(), 23u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_FALSE(out.points[out.points.size() - 1 - k].lit()) << k;
    for (std::size_t k = 0; k < 20; ++k)
        EXPECT_FALSE(out.points[k].lit()) << k;
}

TEST(Optimiser, EmptyFrameAndBlankedPointsGiveOnlyBlankedPoints)
{
    const OptimiserSettings s;
    OptimisedFrame out;
    Optimise(OutputFrame{}, s, DevicePoint{123, -456, 9, 9, 9}, out);
    ASSERT_EQ(out.points.size(), std::size_t(s.anchorPoints));
    for (const DevicePoint& p : out.points)
        EXPECT_EQ(p, (DevicePoint{123, -456, 0, 0, 0}));
    Optimise(Frame({{0, 0}, {500000000, 0}}, {255, 0, 0, true}), s, DevicePoint{}, out);
    for (const DevicePoint& p : out.points)
        EXPECT_FALSE(p.lit());
}

TEST(Optimiser, BrightnessScalesEveryChannel)
{
    OptimiserSettings s;
    s.brightnessPercent = 50;
    OptimisedFrame out;
    Optimise(Frame({{0, 0}, {1000000, 0}}, {200, 101, 0, false}), s, DevicePoint{}, out);
    int lit = 0;
    for (const DevicePoint& p : out.points)
        if (p.lit()) {
            ++lit;
            EXPECT_EQ(p.r, 100);
            EXPECT_EQ(p.g, 51);
            EXPECT_EQ(p.b, 0);
        }
    EXPECT_GT(lit, 0);
}

} // namespace
