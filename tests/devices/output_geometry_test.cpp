// Where an output's points land: the keystone's corners where they were set
// and straight lines kept straight, the grid warp through its points, the
// area scaled to the output, and over random frames, corrections and blind
// zones not one lit point inside a blanking zone or outside the outer rectangle.
#include "devices/optimiser.h"
#include "devices/output_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Twice the signed area of the triangle o, a, b, positive when b lies to the left of the way from
// o to a. Divided by the length of o to a it gives the distance of b from that line: for (0, 0),
// (10, 0) and (5, 3) it is 30, and 30 / 10 = 3.
double Cross(DevicePos o, DevicePos a, DevicePos b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Four corners near the resting ones, moved inwards by up to `reach` of the range: always convex.
Corners RandomCorners(std::mt19937& rng, double reach = 0.4)
{
    // For corners resting at plus and minus DeviceEdge, the shape stays convex while reach is
    // below 2/3. At 0.6 the worst case has one corner at (0.4, 0.4) of the edge and its neighbours
    // at (1, -0.4) and (-0.4, 1). The line between those has x + y = 0.6, and the corner's 0.8 is
    // still beyond it.
    std::uniform_real_distribution<double> in(0, reach * DeviceEdge);
    Corners c = RestingCorners;
    for (DevicePos& p : c) {
        // copysign gives the random amount the coordinate's own sign, so subtracting it moves each
        // corner towards the centre, whichever side it is on.
        p.x -= std::copysign(in(rng), p.x);
        p.y -= std::copysign(in(rng), p.y);
    }
    return c;
}

// A star-shaped polygon (often not convex) of 3 .. 9 points around a random centre.
BlindZone RandomZone(std::mt19937& rng)
{
    std::uniform_real_distribution<double> centre(-30000, 30000), radius(500, 15000);
    std::uniform_int_distribution<int> count(3, 9), dim(0, 2);
    BlindZone z;
    const DevicePos c{centre(rng), centre(rng)};
    const int n = count(rng);
    for (int k = 0; k < n; ++k) {
        // The angles rise in equal steps, so the edges never cross, however much the radii differ.
        // Even with three points the step is 120 degrees, less than a half turn, which keeps the
        // centre inside.
        const double a = 2 * M_PI * k / n, r = radius(rng);
        z.polygon.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    // About one zone in three only dims; the others blank completely.
    z.dimPercent = dim(rng) == 0 ? 40 : 100;
    return z;
}

OutputFrame RandomFrame(std::mt19937& rng, int most = OutputFramePoints)
{
    std::uniform_int_distribution<int> count(0, most);
    // Reaches 30 percent past the edge at 1e9, so about two points in five start outside the show
    // on at least one axis and cutting at the border is exercised too.
    std::uniform_int_distribution<int32_t> coordinate(-1300000000, 1300000000);
    std::uniform_int_distribution<int> channel(0, 255), blank(0, 5);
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

// Builds evenly spaced points in store units from ends given in device units, the inverse of the
// mapping with resting settings. It needs at least two points, because the spacing divides by
// points - 1.
OutputFrame Line(DevicePos from, DevicePos to, int points, PointColour colour = {255, 255, 255, false})
{
    OutputFrame f;
    f.count = points;
    for (int j = 0; j < points; ++j) {
        const double t = double(j) / (points - 1);
        // Store units: Y downwards, 1e9 at the edge.
        f.xy[2 * j] = int32_t(std::lround((from.x + (to.x - from.x) * t) / DeviceEdge * StoreUnitsAtEdge));
        f.xy[2 * j + 1] = int32_t(std::lround(-(from.y + (to.y - from.y) * t) / DeviceEdge * StoreUnitsAtEdge));
        f.attr[j] = EncodeAttr(colour);
    }
    return f;
}

TEST(OutputGeometry, TheCornersLandWhereTheyWereSetAndLinesStayStraight)
{
    std::mt19937 rng(25);
    std::uniform_real_distribution<double> along(-DeviceEdge, DeviceEdge), t(0, 1);
    for (int round = 0; round < 300; ++round) {
        // Every third round pulls the corners in by up to nearly half the range, for strong
        // keystones; the others stay mild.
        const Corners set = RandomCorners(rng, round % 3 == 0 ? 0.49 : 0.2);
        const auto h = Homography::FromCorners(set);
        ASSERT_TRUE(h.has_value());
        for (std::size_t k = 0; k < 4; ++k) {
            const DevicePos got = h->apply(RestingCorners[k]);
            EXPECT_NEAR(got.x, set[k].x, 1e-6);
            EXPECT_NEAR(got.y, set[k].y, 1e-6);
        }
        // Three points of one line through the picture: their images lie on one line.
        const DevicePos a{along(rng), along(rng)}, b{along(rng), along(rng)};
        const double s = t(rng);
        const DevicePos m{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
        // A keystone keeps lines straight but not the ratios along them, so the image of m is
        // tested only for lying on the line through ha and hb, not for its place between them.
        const DevicePos ha = h->apply(a), hb = h->apply(b), hm = h->apply(m);
        const double length = std::hypot(hb.x - ha.x, hb.y - ha.y);
        // The division turns the cross product into a distance. With the two images almost on one
        // spot the line has no reliable direction, so such rounds are skipped.
        if (length > 1)
            EXPECT_NEAR(Cross(ha, hb, hm) / length, 0, 1e-6) << "round " << round;
    }
}

TEST(OutputGeometry, CornersThatWouldFoldThePictureAreRefused)
{
    // Each case breaks one rule. In "a corner pushed inside" the third corner has x + y = -40000,
    // behind the diagonal x + y = 0 between its neighbours, so the outline turns inwards there.
    // "Beyond the range" is still convex and fails only by its -40000.
    const struct {
        const char* what;
        Corners corners;
    } cases[] = {
        {"crossed", {DevicePos{-30000, -30000}, {30000, 30000}, {30000, -30000}, {-30000, 30000}}},
        {"three in a line", {DevicePos{-30000, -30000}, {0, -30000}, {30000, -30000}, {0, 30000}}},
        {"a corner pushed inside", {DevicePos{-30000, -30000}, {30000, -30000}, {-20000, -20000}, {-30000, 30000}}},
        {"beyond the range", {DevicePos{-40000, -30000}, {30000, -30000}, {30000, 30000}, {-30000, 30000}}},
        {"not a number", {DevicePos{NAN, -30000}, {30000, -30000}, {30000, 30000}, {-30000, 30000}}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Homography::FromCorners(c.corners).has_value()) << c.what;
        OptimiserSettings s;
        s.correction.corners = c.corners;
        // One bad corner discards the whole set: normalising goes back to all four resting corners
        // instead of repairing the one at fault.
        EXPECT_EQ(Normalised(s).correction.corners, RestingCorners) << c.what;
    }
    EXPECT_TRUE(Homography::FromCorners(RestingCorners).has_value());
}

TEST(OutputGeometry, TheGridPassesThroughItsPointsAndARestingGridMovesNothing)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-3000, 3000), along(-DeviceEdge, DeviceEdge);
    for (const GridWarp::Kind kind : {GridWarp::Kind::Bilinear, GridWarp::Kind::Smooth}) {
        // Unequal numbers of columns and rows make a mix-up of the two show as wrong positions,
        // which a square grid could hide.
        const GridWarp resting = GridWarp::Identity(5, 7, kind);
        EXPECT_FALSE(resting.active());
        for (int k = 0; k < 200; ++k) {
            const DevicePos p{along(rng), along(rng)};
            const DevicePos q = Warp(resting, p);
            EXPECT_NEAR(q.x, p.x, 1e-6);
            EXPECT_NEAR(q.y, p.y, 1e-6);
        }
        GridWarp bent = resting;
        for (DevicePos& n : bent.nodes)
            n = {n.x + jitter(rng), n.y + jitter(rng)};
        ASSERT_TRUE(bent.active() && UsableWarp(bent));
        for (int j = 0; j < bent.rows; ++j)
            for (int i = 0; i < bent.columns; ++i) {
                const DevicePos q = Warp(bent, bent.restingNode(i, j));
                // Nodes are stored row by row, so node (i, j) is at j * columns + i. With 5
                // columns, node (2, 3) is number 17.
                EXPECT_NEAR(q.x, bent.nodes[std::size_t(j * bent.columns + i)].x, 1e-6);
                EXPECT_NEAR(q.y, bent.nodes[std::size_t(j * bent.columns + i)].y, 1e-6);
            }
    }
    GridWarp small = GridWarp::Identity(4, 5);
    // Moving a node makes this grid differ from a resting one, so its removal below can't be put
    // down to it having no effect.
    small.nodes[0].x += 100;
    OptimiserSettings s;
    s.correction.warp = small;
    EXPECT_TRUE(Normalised(s).correction.warp.nodes.empty()) << "a grid under 5 x 5 is not used";
}

TEST(OutputGeometry, TheAreaFillsTheOutput)
{
    OptimiserSettings s;
    // Both sides of this area are 1e9 long, half of the show's 2e9, so positions are doubled about
    // its centre at (-500000000, 0). Its top at Y -500000000 lands on +DeviceEdge, as the device's
    // Y points the other way.
    s.area = ShowArea{false, -1000000000, -500000000, 0, 500000000}; // the left half of the show, half its height
    const struct {
        int32_t x, y;
        double deviceX, deviceY;
    } cases[] = {
        {-1000000000, 0, -DeviceEdge, 0}, {0, 0, DeviceEdge, 0},           {-500000000, 0, 0, 0},
        {-500000000, -500000000, 0, DeviceEdge}, {-500000000, 500000000, 0, -DeviceEdge},
    };
    for (const auto& c : cases) {
        const DevicePos p = ToDevice(Normalised(s), c.x, c.y);
        EXPECT_NEAR(p.x, c.deviceX, 1e-6) << c.x << "," << c.y;
        EXPECT_NEAR(p.y, c.deviceY, 1e-6) << c.x << "," << c.y;
    }
    // Beyond the area is beyond the output's range: a lit line there is cut.
    OptimisedFrame out;
    Optimise(Line({-DeviceEdge, 0}, {DeviceEdge, 0}, 40), Normalised(s), DevicePoint{}, out);
    for (const DevicePoint& p : out.points)
        if (p.lit())
            EXPECT_LE(p.x, 32767);
    EXPECT_TRUE(std::any_of(out.points.begin(), out.points.end(), [](const DevicePoint& p) { return p.lit(); }));
}

TEST(OutputGeometry, ALitLineIsCutAtTheBlindZonesEdgeBlankedOrDimmed)
{
    // A line along Y = 0 from -30000 to 30000 through the square -10000 .. 10000.
    for (const int dim : {100, 50}) {
        OptimiserSettings s;
        s.colourDelay = 0;
        s.blindZones = {BlindZone{{{-10000, -10000}, {10000, -10000}, {10000, 10000}, {-10000, 10000}}, dim}};
        OptimisedFrame out;
        Optimise(Line({-30000, 0}, {30000, 0}, 61, {200, 100, 50, false}), s, DevicePoint{}, out);
        // The starting values lie far outside the range, so if no lit point is found on one side,
        // the comparison with the edge fails instead of passing by accident.
        double lastLitLeft = -1e9, firstLitRight = 1e9;
        for (std::size_t j = 0; j < out.points.size(); ++j) {
            const DevicePoint& p = out.points[j];
            if (!p.lit())
                continue;
            // The comparison is strict: a point exactly on the edge counts as outside and may be
            // lit at full colour.
            const bool inside = std::abs(p.x) < 10000 && std::abs(p.y) < 10000;
            if (dim == 100) {
                EXPECT_FALSE(inside) << p.x;
            } else if (inside) {
                EXPECT_EQ(p.r, 100);
                EXPECT_EQ(p.g, 50);
                EXPECT_EQ(p.b, 25);
            }
            if (!inside && p.x <= -10000)
                lastLitLeft = std::max(lastLitLeft, double(p.x));
            // A point's colour is that of the line to it: the lit part beyond starts at the point before.
            if (!inside && p.x >= 10000 && j > 0)
                firstLitRight =
                    std::min(firstLitRight, double(out.points[j - 1].lit() ? p.x : out.points[j - 1].x));
        }
        // The lit parts reach the edge, not just the last point before it.
        EXPECT_NEAR(lastLitLeft, -10000, 1) << dim;
        EXPECT_NEAR(firstLitRight, 10000, 1) << dim;
    }
}

TEST(OutputGeometry, AStraightLitLineStaysStraightUnderTheKeystone)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> along(-30000, 30000);
    for (int round = 0; round < 40; ++round) {
        OptimiserSettings s;
        s.correction.corners = RandomCorners(rng);
        const auto h = Homography::FromCorners(s.correction.corners);
        const DevicePos a{along(rng), along(rng)}, b{along(rng), along(rng)};
        OptimisedFrame out;
        // Only the two ends are given, so any lit points between them are the optimiser's own and
        // must follow the image of the line.
        Optimise(Line(a, b, 2), s, DevicePoint{}, out);
        const DevicePos ha = h->apply(a), hb = h->apply(b);
        const double length = std::hypot(hb.x - ha.x, hb.y - ha.y);
        int lit = 0;
        for (const DevicePoint& p : out.points) {
            if (!p.lit())
                continue;
            ++lit;
            // Within the rounding to whole device units of the line and its ends.
            EXPECT_LE(std::abs(Cross(ha, hb, DevicePos{double(p.x), double(p.y)})) / length, 2.0) << round;
        }
        EXPECT_GE(lit, 1) << round;
    }
}

TEST(OutputGeometry, NoLitPointInsideABlindZoneOrOutsideTheOuterRectangle)
{
    std::mt19937 rng(2045);
    std::uniform_int_distribution<int> edge(-32768, 32767), delay(0, 6), zones(0, 4), warp(0, 2);
    std::uniform_real_distribution<double> jitter(-4000, 4000);
    int litSeen = 0;
    for (int round = 0; round < 150; ++round) {
        OptimiserSettings s;
        // The edges are drawn independently, so left may come out greater than right and bottom
        // greater than top. The checks take the rectangle from the normalised settings for that
        // reason.
        s.zoneLeft = edge(rng), s.zoneRight = edge(rng), s.zoneBottom = edge(rng), s.zoneTop = edge(rng);
        // With a delay, a point carries the colour of an earlier position, which could bring light
        // into a zone after the lines were cut. Checking the finished stream covers this.
        s.colourDelay = delay(rng);
        if (round % 4 != 0)
            s.correction.corners = RandomCorners(rng, 0.6);
        if (warp(rng) == 0) {
            s.correction.warp = GridWarp::Identity(5, 5, round % 2 ? GridWarp::Kind::Smooth : GridWarp::Kind::Bilinear);
            for (DevicePos& n : s.correction.warp.nodes)
                n = {n.x + jitter(rng), n.y + jitter(rng)};
        }
        for (int k = zones(rng); k > 0; --k)
            s.blindZones.push_back(RandomZone(rng));
        const OptimiserSettings n = Normalised(s);
        const DeviceRect outer{double(n.zoneLeft), double(n.zoneRight), double(n.zoneBottom), double(n.zoneTop)};
        OptimisedFrame out;
        const DevicePoint from{int16_t(edge(rng)), int16_t(edge(rng)), 0, 0, 0};
        // Optimise is given the raw settings while the checks use the normalised ones, so the test
        // also relies on Optimise applying the same normalisation itself.
        Optimise(RandomFrame(rng, 400), s, from, out);
        ASSERT_FALSE(out.points.empty());
        EXPECT_FALSE(out.points.back().lit()) << "the stream ends blanked";
        for (const DevicePoint& p : out.points) {
            const DevicePos q{double(p.x), double(p.y)};
            // The outer rectangle binds blanked points as well, so this comes before the skip. The
            // start position may itself lie outside it.
            EXPECT_TRUE(outer.contains(q)) << "round " << round << ": " << p.x << "," << p.y;
            if (!p.lit())
                continue;
            ++litSeen;
            for (const BlindZone& z : n.blindZones)
                if (z.dimPercent == 100)
                    ASSERT_FALSE(InsidePolygon(z.polygon, q)) << "round " << round << ": " << p.x << "," << p.y;
        }
    }
    // Rounds with a tiny rectangle or large zones may light nothing; the total shows that the
    // checks above had enough lit points to work on.
    EXPECT_GT(litSeen, 1000);
}

} // namespace
