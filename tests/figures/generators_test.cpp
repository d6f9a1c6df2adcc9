// The figure generators on MadeBuffer and the figure slots.
#include "state/lasting_state.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "figures/figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

namespace {

constexpr int32_t R = 800000000; // outer radius at size 200

int32_t& PX(int i) { return MadeBuffer[2 * i]; }
int32_t& PY(int i) { return MadeBuffer[2 * i + 1]; }
int32_t Leng() { return MadeBuffer[LengSlot]; }

class Generators : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        setFigure(200, 200, 120, 5, 50);
    }
    static void setFigure(int sx, int sy, int option, int corners, int inner)
    {
        SettingsBlock[Slot::FigureSizeX] = sx;
        SettingsBlock[Slot::FigureSizeY] = sy;
        SettingsBlock[Slot::FigureOption] = option;
        SettingsBlock[Slot::FigureCorners] = corners;
        SettingsBlock[Slot::FigureInner] = inner;
    }
    // True when point i equals (x, y).
    static bool at(int i, int32_t x, int32_t y) { return PX(i) == x && PY(i) == y; }
};

TEST(PointStepTest, DensityToSpacing)
{
    struct Case {
        int density;
        int32_t step;
    } cases[] = {{10, 8000000}, {19, 8000000}, {20, 12000000}, {55, 24000000}, {250, 104000000}};
    for (const Case& c : cases)
        EXPECT_EQ(PointStep(c.density), c.step) << c.density;
}

TEST(SinusTest, RoundsUpAndKeepsExactIntegers)
{
    EXPECT_EQ(Sinus(0, R, R), (SinusPoint{0, R}));
    EXPECT_EQ(Sinus(30, 5, 0).a, 3);   // 2.5 rounds up to 3
    EXPECT_EQ(Sinus(210, 5, 0).a, -2); // -2.5 rounds up to -2
    EXPECT_EQ(Sinus(180, 100, 100).b, -100);
    EXPECT_EQ(Sinus(60, 0, 7).b, 4);   // 3.5
}

TEST_F(Generators, MadeHalfMirrorsBehindTheLastPoint)
{
    for (int i = 0; i <= 2; ++i) {
        PX(i) = 10 + i;
        PY(i) = 20 + i;
    }
    MadeHalf(2);
    EXPECT_TRUE(at(3, 12, 22));
    EXPECT_TRUE(at(4, 11, 21));
    EXPECT_TRUE(at(5, 10, 20));
    EXPECT_EQ(Leng(), 3);
}

TEST_F(Generators, SegmentWritesNPlusTwoPointsAndAdvancesByN)
{
    struct Case {
        int32_t x1, y1, x2, y2;
        int advance;
        int32_t xStep, yStep; // signed steps of the written points
    } cases[] = {
        {0, 0, 100000000, 30000000, 4, 24000000, 7500000},     // flat: 4 steps of s along X
        {0, 0, -30000000, -100000000, 4, -7500000, -24000000}, // steep, both falling
        {5, 7, 5, 7, 1, 24000000, 0},                          // zero length: one step of s along X
        {0, 0, 0, 10000000, 1, 0, 24000000},                   // short steep: n 0 becomes 1
    };
    for (const Case& c : cases) {
        PointCursor = 10;
        madeBrethenxem(c.x1, c.y1, c.x2, c.y2, 24000000);
        EXPECT_EQ(PointCursor, 10 + c.advance) << c.x2 << "," << c.y2;
        for (int k = 0; k <= c.advance + 1; ++k) {
            EXPECT_EQ(PX(10 + k), c.x1 + k * c.xStep) << k;
            EXPECT_EQ(PY(10 + k), c.y1 + k * c.yStep) << k;
        }
    }
}

TEST_F(Generators, SegmentPastTheLimitIsDropped)
{
    PointCursor = 1997;
    PX(1997) = 123;
    madeBrethenxem(0, 0, 100000000, 0, 24000000); // 4 steps: 1997 + 4 > 2000
    EXPECT_EQ(PointCursor, 1997);
    EXPECT_EQ(PX(1997), 123);
    madeBrethenxem(0, 0, 72000000, 0, 24000000); // 3 steps: exactly 2000
    EXPECT_EQ(PointCursor, 2000);
}

TEST_F(Generators, AxisRunsStopAtOrPastTheTarget)
{
    PointCursor = 0;
    madeLineGor(0, 100000000, 9, 24000000);
    EXPECT_EQ(PointCursor, 5);
    EXPECT_EQ(Leng(), 5);
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(PX(k), k * 24000000);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(PY(k), 9);
    PY(5) = -1;
    madeLineVert(0, -48000000, 7, 24000000); // starts at the last point, descending
    EXPECT_EQ(PointCursor, 7);
    EXPECT_TRUE(at(5, 7, 0));
    EXPECT_TRUE(at(6, 7, -24000000));
    EXPECT_EQ(PY(7), -48000000);
    madeLineGor(3, 3, 0, 24000000); // empty run
    EXPECT_EQ(PointCursor, 7);
}

TEST_F(Generators, FormDefaults)
{
    struct Case {
        const char* name;
        void (*make)();
        int32_t leng;
        int32_t cursor; // -1: the generator does not use the cursor
    } cases[] = {
        {"circle", [] { GreateCucle(); }, 359, -1},
        {"spiral", [] { GreateSpiral(); }, 219, -1},
        {"sine", [] { GreateSinus(); }, 125, -1},
        {"grid", [] { GreateSetka(55); }, 476, 477},
        {"hot points", [] { GreateHotPix(55); }, 633, 318},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLastingState();
        setFigure(200, 200, 120, 5, 50);
        PointCursor = -1;
        c.make();
        EXPECT_EQ(Leng(), c.leng);
        if (c.cursor >= 0) {
            EXPECT_EQ(PointCursor, c.cursor);
        }
        // The current frame received the buffer.
        EXPECT_EQ(KadrLeng(CurrentKadr), c.leng);
        EXPECT_EQ(Kadr(CurrentKadr)[2], MadeBuffer[2]);
    }
}

TEST_F(Generators, CircleSineAndSpiralStartPoints)
{
    GreateCucle();
    EXPECT_TRUE(at(0, 0, R));
    GreateSinus();
    EXPECT_TRUE(at(0, -R, R));
    EXPECT_TRUE(at(125 + 2, -R, R)); // the mirror ends where it began (point 2n + 1)

    GreateSpiral();
    EXPECT_TRUE(at(0, 0, R));
    // 111 points before the mirror; the radius reaches its floor of 5 at point 40.
    for (int k = 40; k < 111; ++k) {
        EXPECT_LE(std::abs(PX(k)), 5) << k;
        EXPECT_LE(std::abs(PY(k)), 5) << k;
    }
    EXPECT_GT(std::abs(PX(39)) + std::abs(PY(39)), 5);
    for (int k = 0; k < 111; ++k)
        EXPECT_TRUE(at(221 - k, PX(k), PY(k))) << k;
}

// Points of the polar figures at the form defaults (option 120, corners 5): the
// angle steps, the Y rate 2C - 1 and the shrinking radius of the spiral.
TEST_F(Generators, PolarFiguresPlaceTheirPoints)
{
    struct Case {
        const char* name;
        void (*make)();
        int point;
        SinusPoint expected;
    } cases[] = {
        {"circle", [] { GreateCucle(); }, 1, {Sinus(1, R, R).a, Sinus(121 * 9, R, R).b}},
        {"circle", [] { GreateCucle(); }, 359, {Sinus(359, R, R).a, Sinus(479 * 9, R, R).b}},
        {"spiral", [] { GreateSpiral(); }, 1, Sinus(7, R - 20000000, R - 20000000)},
        {"spiral", [] { GreateSpiral(); }, 39, Sinus(7 * 39, R - 39 * 20000000, R - 39 * 20000000)},
        {"spiral", [] { GreateSpiral(); }, 219, Sinus(14, R - 40000000, R - 40000000)}, // point 2 on the way back
        {"sine", [] { GreateSinus(); }, 10, {2 * Sinus(10, R, R).a - R, Sinus(130 * 9, R, R).b}},
        {"sine", [] { GreateSinus(); }, 63, {2 * Sinus(63, R, R).a - R, Sinus(183 * 9, R, R).b}},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_TRUE(at(c.point, c.expected.a, c.expected.b))
            << c.name << " point " << c.point << ": " << PX(c.point) << ", " << PY(c.point);
    }
}

TEST_F(Generators, CircleWithOneCornerIsAnEllipseOrALine)
{
    setFigure(200, 100, 180, 1, 50);
    GreateCucle();
    for (int i = 0; i < 360; i += 7) {
        const double x = PX(i) / 800000000.0, y = PY(i) / 400000000.0;
        EXPECT_NEAR(x * x + y * y, 1.0, 1e-6) << i;
    }
    setFigure(200, 100, 90, 1, 50);
    GreateCucle();
    for (int i = 0; i < 360; i += 7)
        EXPECT_NEAR(PY(i), -0.5 * PX(i), 2.0) << i;
}

TEST_F(Generators, CornerClampsAreStoredBack)
{
    struct Case {
        const char* name;
        void (*make)();
        int32_t cornersIn, cornersOut;
    } cases[] = {
        {"polygon", [] { GreateMnogoUglov(55); }, 12, 10},
        {"polygon", [] { GreateMnogoUglov(55); }, 1, 2},
        {"polygon", [] { GreateMnogoUglov(55); }, 2, 2},
        {"star", [] { GreateStars(55); }, 11, 10},
        {"star", [] { GreateStars(55); }, 3, 3},
        {"star", [] { GreateStars(55); }, 1, 3},
        {"pointed", [] { GreatePika(55); }, 12, 10},
        {"pointed", [] { GreatePika(55); }, 2, 3},
        {"hot points", [] { GreateHotPix(55); }, 13, 12},
        {"hot points", [] { GreateHotPix(55); }, 1, 2},
        {"grid", [] { GreateSetka(55); }, 12, 12},
        {"circle", [] { GreateCucle(); }, 12, 12},
    };
    for (const Case& c : cases) {
        SettingsBlock[Slot::FigureCorners] = c.cornersIn;
        c.make();
        EXPECT_EQ(SettingsBlock[Slot::FigureCorners], c.cornersOut) << c.name << " " << c.cornersIn;
    }
}

TEST_F(Generators, HotPointsRaiseTheDwell)
{
    SettingsBlock[Slot::FigureInner] = 10;
    SettingsBlock[Slot::FigureCorners] = 1;
    GreateHotPix(55);
    EXPECT_EQ(SettingsBlock[Slot::FigureInner], 21);
    // Two hot points at the ends of the line: 22 dwell points, then the run.
    for (int i = 0; i <= 21; ++i)
        EXPECT_TRUE(at(i, -R, 0)) << i;
    const int end = PointCursor;
    for (int i = end - 21; i <= end; ++i)
        EXPECT_TRUE(at(i, R, 0)) << i;
}

TEST_F(Generators, HotPointsStayInsideTheFrame)
{
    SettingsBlock[Slot::FigureInner] = 80;
    SettingsBlock[Slot::FigureCorners] = 12;
    for (int i = 4091; i < BufferSlotCount; ++i)
        MadeBuffer[i] = 0x5a5a5a5a;
    GreateHotPix(55);
    EXPECT_EQ(PointCursor, HotPathCursorLimit);
    EXPECT_EQ(Leng(), 2 * (HotPathCursorLimit - 1) - 1);
    for (int i = 4091; i < BufferSlotCount; ++i)
        ASSERT_EQ(MadeBuffer[i], 0x5a5a5a5a) << i;
    for (int j = 0; j < HotPathCursorLimit; ++j)
        ASSERT_TRUE(at(2 * (HotPathCursorLimit - 1) + 1 - j, PX(j), PY(j))) << j;
}

TEST_F(Generators, PolygonVerticesAreExactAndTheDensityThinsThem)
{
    setFigure(200, 200, 0, 4, 50);
    GreateMnogoUglov(55);
    // A square with corners on the axes: each side spans R on both axes, so it
    // takes R div step steps; the closing segment has length zero and adds one.
    EXPECT_EQ(PointCursor, 4 * (R / 24000000) + 1);
    EXPECT_EQ(Leng(), PointCursor - 1);
    EXPECT_TRUE(at(0, 0, R));
    for (const int vertex : {33, 66, 99, 132}) // exact vertices at the segment starts
        EXPECT_TRUE(std::abs(PX(vertex)) <= 1 || std::abs(PY(vertex)) <= 1) << vertex;
    EXPECT_EQ(PY(66), -R);
    EXPECT_EQ(PX(99), -R);
    GreateMnogoUglov(250);
    EXPECT_EQ(PointCursor, 4 * (R / 104000000) + 1);
}

// The last vertex lies on the first (within the rounding of one unit); the
// closing segment from it has length zero, adds one step of s along X and ends the figure.
void ExpectZeroLengthClosing()
{
    const int32_t last = Leng();
    EXPECT_EQ(PointCursor, last + 1);
    EXPECT_LE(std::abs(PX(last)), 1);
    EXPECT_EQ(PY(last), R);
    EXPECT_EQ(std::abs(PX(last + 1) - PX(last)), 24000000); // toward the first vertex
    EXPECT_EQ(PY(last + 1), R);
}

TEST_F(Generators, StarWithFourCornersClosesWithOneStep)
{
    setFigure(200, 200, 0, 4, 50);
    GreateStars(55);
    EXPECT_TRUE(at(0, 0, R));
    ExpectZeroLengthClosing();
    // Eight vertices 45 degrees apart: the fourth (an outer tip at 180 degrees) is (~0, -R).
    int tips = 0;
    for (int i = 0; i <= Leng(); ++i)
        tips += std::abs(PX(i)) <= 1 && PY(i) == -R;
    EXPECT_EQ(tips, 1);
}

TEST_F(Generators, PointedFigureReturnsToItsStart)
{
    GreatePika(55); // five corners: four full turns
    EXPECT_TRUE(at(0, 0, R));
    ExpectZeroLengthClosing();
}

TEST_F(Generators, StarWithFullInnerSizeHasAllVerticesOnTheOuterRadius)
{
    setFigure(200, 200, 0, 5, 100);
    GreateStars(10);
    // Every point lies on the polygon through ten vertices of radius R or R + 1.
    for (int i = 0; i <= Leng(); ++i) {
        const double r = std::hypot(double(PX(i)), double(PY(i)));
        EXPECT_LE(r, R + 2.0) << i;
        EXPECT_GE(r, R * std::cos(M_PI / 10) - 8000000.0) << i;
    }
}

TEST_F(Generators, GridsAtTheirLargest)
{
    setFigure(250, 250, 120, 3, 50);
    GreateSetka(10);
    EXPECT_EQ(PointCursor, 1760); // the halves grid alone

    setFigure(250, 250, 120, 8, 50);
    for (int i = 4091; i < BufferSlotCount; ++i)
        MadeBuffer[i] = 0x5a5a5a5a;
    GreateSetka(10);
    EXPECT_EQ(PointCursor, 2011);
    EXPECT_EQ(Leng(), 2010);
    for (int i = 4091; i < BufferSlotCount; ++i)
        ASSERT_EQ(MadeBuffer[i], 0x5a5a5a5a) << i;
}

TEST_F(Generators, GridWithSizeXOneHasOnlyVerticalRuns)
{
    setFigure(1, 200, 120, 8, 50);
    GreateSetka(55);
    ASSERT_GT(Leng(), 0);
    for (int i = 0; i <= Leng(); ++i)
        EXPECT_EQ(PX(i), 0) << i;
}

TEST_F(Generators, GridOutsideItsKindsLeavesTheBufferAsItWas)
{
    for (const int c : {0, -1, 13}) {
        MadeBuffer[LengSlot] = 77;
        PX(0) = 12345;
        SettingsBlock[Slot::FigureCorners] = c;
        GreateSetka(55);
        EXPECT_EQ(Leng(), 77) << c;
        EXPECT_EQ(KadrLeng(CurrentKadr), 77) << c;
        EXPECT_EQ(Kadr(CurrentKadr)[0], 12345) << c;
    }
}

TEST_F(Generators, CrossTracesEveryArmOutAndBack)
{
    setFigure(200, 200, 120, 1, 50);
    GreateSetka(55);
    const int32_t h = 700000000;
    EXPECT_TRUE(at(0, -h, 0));
    EXPECT_EQ(PY(Leng()), 0);
    EXPECT_LE(PX(Leng()), -h + 24000000); // the last arm ends back near -hx
    for (int i = 0; i <= Leng(); ++i)
        EXPECT_TRUE(PX(i) == 0 || PY(i) == 0) << i;
}

// The unit edges a grid path walks, on a lattice of one point step. With the
// extents on the lattice every run lands exactly, so the path must cover the
// drawn lines edge by edge and nothing else. Moves that are not one step along
// one axis are counted as jumps.
using Edge = std::tuple<int32_t, int32_t, int32_t, int32_t>;
std::set<Edge> PathEdges(int32_t step, int* jumps)
{
    std::set<Edge> edges;
    *jumps = 0;
    for (int i = 0; i < Leng(); ++i) {
        const int32_t x0 = PX(i), y0 = PY(i), x1 = PX(i + 1), y1 = PY(i + 1);
        if (x0 == x1 && y0 == y1)
            continue;
        const bool unit = (x0 == x1 && std::abs(int64_t(y1) - y0) == step) ||
                          (y0 == y1 && std::abs(int64_t(x1) - x0) == step);
        if (unit)
            edges.insert({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
        else
            ++*jumps;
    }
    return edges;
}

// Adds the unit edges of the axis-parallel line from (x0, y0) to (x1, y1).
void AddLine(std::set<Edge>& edges, int32_t step, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (x0 == x1) {
        for (int32_t y = std::min(y0, y1); y < std::max(y0, y1); y += step)
            edges.insert({x0, y, x0, y + step});
    } else {
        for (int32_t x = std::min(x0, x1); x < std::max(x0, x1); x += step)
            edges.insert({x, y0, x + step, y0});
    }
}

TEST_F(Generators, GridsDrawTheirLinesAndNothingElse)
{
    // Size 96: hx = 48 * 7,000,000 = 42 steps of 8,000,000, so halves and thirds
    // are whole steps too.
    constexpr int32_t s = 8000000, h = 336000000, m = h / 2, t = h / 3;
    std::set<Edge> cross, frame, thirds, halves;
    AddLine(cross, s, -h, 0, h, 0);
    AddLine(cross, s, 0, -h, 0, h);
    AddLine(frame, s, -h, -h, h, -h);
    AddLine(frame, s, -h, h, h, h);
    AddLine(frame, s, -h, -h, -h, h);
    AddLine(frame, s, h, -h, h, h);
    for (const int32_t v : {-t, t}) {
        AddLine(thirds, s, -h, v, h, v);
        AddLine(thirds, s, v, -h, v, h);
    }
    for (const int32_t v : {-m, m}) {
        AddLine(halves, s, -h, v, h, v);
        AddLine(halves, s, v, -h, v, h);
    }
    for (const int32_t v : {-1, 1}) { // the centre lines outside the inner square
        AddLine(halves, s, v * m, 0, v * h, 0);
        AddLine(halves, s, 0, v * m, 0, v * h);
    }
    // The frame comes last and ends one step short of its start: its last point
    // is dropped with Leng -= 1.
    frame.erase({-h, -s, -h, 0});
    const auto both = [](std::set<Edge> a, const std::set<Edge>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    struct Case {
        int corners;
        std::set<Edge> lines;
        int32_t startX, startY;
        int jumps; // the thirds grid ends at (-hx, ty); the frame starts at (-hx, 0)
    } cases[] = {
        {1, cross, -h, 0, 0},
        {2, thirds, -h, t, 0},
        {3, halves, -h, 0, 0},
        {4, both(cross, halves), -h, 0, 0},
        {5, both(cross, frame), -h, 0, 0},
        {6, both(thirds, frame), -h, t, 1},
        {7, both(halves, frame), -h, 0, 0},
        {8, both(both(halves, cross), frame), -h, 0, 0},
        {12, both(both(halves, cross), frame), -h, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corners);
        setFigure(96, 96, 120, c.corners, 50);
        GreateSetka(10);
        EXPECT_TRUE(at(0, c.startX, c.startY));
        int jumps = 0;
        const std::set<Edge> drawn = PathEdges(s, &jumps);
        EXPECT_EQ(jumps, c.jumps);
        EXPECT_EQ(drawn.size(), c.lines.size());
        EXPECT_TRUE(drawn == c.lines);
    }
}

TEST_F(Generators, DispatcherKnowsKindsOneToEight)
{
    for (int kind = -1; kind <= 10; ++kind)
        EXPECT_EQ(GreateFigureOfKind(kind, 55), kind >= 1 && kind <= 8) << kind;
}

// Slot values that no bar allows (they can come from a show file) never take a
// generator outside the frame.
TEST_F(Generators, OddSlotValuesStayInsideTheFrame)
{
    const int32_t values[] = {-32768, -7, 0, 1, 32767, 2147483647};
    for (const int32_t v : values) {
        for (int kind = 1; kind <= 8; ++kind) {
            setFigure(v, -v, v, v, v);
            for (int i = 4091; i < BufferSlotCount; ++i)
                MadeBuffer[i] = 0x5a5a5a5a;
            GreateFigureOfKind(kind, kind % 2 ? 10 : 250);
            for (int i = 4091; i < BufferSlotCount; ++i)
                ASSERT_EQ(MadeBuffer[i], 0x5a5a5a5a) << "kind " << kind << " value " << v << " slot " << i;
            ASSERT_LE(PointCursor, MaxPointIndex + 1);
            ASSERT_GE(PointCursor, 0);
        }
    }
}

} // namespace

namespace {
// The circle is made again many times a second with the same parameters; each
// parameter still decides the points, whatever circle was made before.
TEST_F(Generators, CircleFollowsEveryParameterAfterRepeatedRuns)
{
    struct Params {
        int sx, sy, option, corners;
    };
    const Params runs[] = {{200, 200, 120, 5}, {200, 200, 120, 5}, {150, 200, 120, 5}, {150, 90, 120, 5},
                           {150, 90, 121, 5},  {150, 90, 121, 1},  {200, 200, 120, 5}, {150, 90, 121, 1}};
    for (const Params& p : runs) {
        setFigure(p.sx, p.sy, p.option, p.corners, 50);
        GreateCucle();
        const std::vector<int32_t> made(MadeBuffer, MadeBuffer + 720);
        for (int i = 0; i < 360; ++i) {
            ASSERT_EQ(made[2 * i], Sinus(i, p.sx * 4000000, p.sy * 4000000).a) << i;
            ASSERT_EQ(made[2 * i + 1], Sinus((i + p.option) * (2 * p.corners - 1), p.sx * 4000000, p.sy * 4000000).b)
                << i;
        }
        ASSERT_TRUE(std::equal(made.begin(), made.end(), Kadr(CurrentKadr)));
        EXPECT_EQ(Leng(), 359);
    }
}
} // namespace
