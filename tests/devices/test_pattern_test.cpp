// The ILDA test pattern against its geometry (the circle 1.1 times the
// square's half side around the centre, the square by its corners, the lines
// crossing at the centre, the four bars) and played as it is at both speeds,
// the safety zone and the blind zones still cutting it.
#include "devices/optimiser.h"
#include "devices/test_pattern.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using G = TestPatternGeometry;

bool Colour(const DevicePoint& p, int r, int g, int b)
{
    return p.r == r && p.g == g && p.b == b;
}

TEST(TestPattern, ItsPointsFollowThePatternsGeometry)
{
    const auto& p = TestPatternPoints();
    ASSERT_LE(p.size(), std::size_t(OutputFramePoints));
    EXPECT_FALSE(p.front().lit());
    EXPECT_FALSE(p.back().lit());
    int circle = 0, square = 0;
    std::vector<std::array<int, 3>> bars;
    for (std::size_t j = 1; j < p.size(); ++j) {
        const DevicePoint& a = p[j - 1];
        const DevicePoint& b = p[j];
        if (Colour(b, 0, 0, 255) && b.y != G::BarY) {
            ++circle;
            EXPECT_NEAR(std::hypot(b.x, b.y), G::Circle, 1.0) << j;
        } else if (Colour(b, 0, 255, 0) && b.y != G::BarY) {
            ++square;
            EXPECT_EQ(std::abs(b.x), G::Square) << j;
            EXPECT_EQ(std::abs(b.y), G::Square) << j;
            EXPECT_TRUE(a.x == b.x || a.y == b.y) << "a side of the square " << j;
        } else if (b.lit() && b.y == G::BarY) {
            if (bars.empty() || bars.back() != std::array<int, 3>{b.r, b.g, b.b})
                bars.push_back({b.r, b.g, b.b});
        } else if (b.lit() && std::abs(a.x) == G::Frame && std::abs(b.x) == G::Frame && a.x == -b.x && a.y == -b.y) {
            // A crossing line: from one corner of the frame to the opposite one, through the centre.
            EXPECT_EQ(std::abs(a.y), G::Frame);
        } else if (b.lit()) {
            EXPECT_TRUE(std::abs(b.x) == G::Frame || std::abs(b.y) == G::Frame) << "on the frame " << j;
        }
    }
    EXPECT_EQ(circle, G::CirclePoints);
    EXPECT_EQ(square, 4 * G::SquareCornerPoints);
    EXPECT_EQ(bars, (std::vector<std::array<int, 3>>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
    EXPECT_NEAR(double(G::Circle) / G::Square, 1.1, 1e-9);
}

TEST(TestPattern, ItIsPlayedAsItIsAtEitherSpeed)
{
    const auto& pattern = TestPatternPoints();
    const struct {
        int asked, played;
    } cases[] = {{12000, 12000}, {30000, 30000}, {10000, 12000}, {25000, 30000}, {90000, 30000}};
    for (const auto& c : cases) {
        OptimiserSettings s;
        s.pointRate = 44100;
        s.colourDelay = 5; // the pattern is played as it is: no delay
        s.testPattern = true;
        s.testPatternRate = c.asked;
        const OptimiserSettings n = Normalised(s);
        EXPECT_EQ(n.pointRate, c.played) << c.asked;
        OptimisedFrame out;
        Optimise(OutputFrame{}, s, DevicePoint{}, out);
        // The beam stands at the centre; the way to the pattern's start, then the pattern.
        ASSERT_GE(out.points.size(), pattern.size());
        const std::size_t way = out.points.size() - pattern.size();
        EXPECT_TRUE(std::equal(pattern.begin() + 1, pattern.end(), out.points.begin() + std::ptrdiff_t(way) + 1))
            << c.asked;
        EXPECT_EQ(out.durationMicros, DurationMicros(n, out.points.size())) << c.asked;
        EXPECT_NEAR(out.durationMicros, out.points.size() * 1e6 / c.played, 1) << c.asked;
    }
}

TEST(TestPattern, TheSafetyZoneAndTheBlindZonesStillCutIt)
{
    OptimiserSettings s;
    s.testPattern = true;
    s.zoneTop = 20000; // the frame's top side and the top of the crossing lines are outside
    s.blindZones = {BlindZone{{{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}}, 100}};
    OptimisedFrame out;
    Optimise(OutputFrame{}, s, DevicePoint{}, out);
    int lit = 0;
    for (const DevicePoint& p : out.points) {
        EXPECT_LE(p.y, 20000);
        if (!p.lit())
            continue;
        ++lit;
        EXPECT_FALSE(std::abs(p.x) < 5000 && std::abs(p.y) < 5000) << p.x << "," << p.y;
    }
    EXPECT_GT(lit, G::CirclePoints);
}

} // namespace
