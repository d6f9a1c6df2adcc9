// The reduction of frames longer than the store holds: exactly as many points
// go as must, dots and the ends of strokes stay, the drawing at 512 px stays
// within a pixel of the original, and where even the strokes' ends do not fit
// whole strokes go, the shortest first.
#include "interchange/ilda_drawing.h"
#include "interchange/ilda_reduce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace ilda_frames;

namespace {

constexpr size_t Fit = 2045;

int LitCount(const std::vector<IldaPoint>& points)
{
    return int(std::count_if(points.begin(), points.end(), [](const IldaPoint& p) { return !p.blanked; }));
}

// Whether every point of the reduction is a point of the original, in its order.
bool IsSubsequence(const std::vector<IldaPoint>& part, const std::vector<IldaPoint>& whole)
{
    size_t at = 0;
    for (const IldaPoint& p : part) {
        while (at < whole.size() && !(whole[at] == p))
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

} // namespace

struct ReduceCase {
    const char* name;
    std::vector<IldaPoint> (*make)();
};

void PrintTo(const ReduceCase& c, std::ostream* os) { *os << c.name; }

class ReductionKeepsTheDrawing : public ::testing::TestWithParam<ReduceCase> {};

// Frames whose strokes' ends fit: nothing goes whole, and the drawing stays.
TEST_P(ReductionKeepsTheDrawing, WithinOnePixelAt512AndWithEveryDot)
{
    const std::vector<IldaPoint> original = GetParam().make();
    ASSERT_GT(original.size(), Fit);
    const IldaReduction reduced = ReduceIldaPoints(original, Fit);
    ASSERT_EQ(reduced.points.size(), Fit) << "only as many points go as must";
    EXPECT_EQ(reduced.droppedStrokes, 0);
    EXPECT_TRUE(IsSubsequence(reduced.points, original));
    EXPECT_EQ(reduced.points.front(), original.front());
    EXPECT_EQ(reduced.points.back(), original.back());
    const std::vector<DrawnPoint> before = DrawingOf(original), after = DrawingOf(reduced.points);
    EXPECT_EQ(DotCount(after), DotCount(before));
    EXPECT_EQ(StrokeStarts(after), StrokeStarts(before));
    EXPECT_LE(PixelDistance(before, after, 512), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ReductionKeepsTheDrawing,
    ::testing::Values(
        // A circle of 1980 points and 20 dots of 5 lit points: 2100 points.
        ReduceCase{"TwentyDotsBesideACircle",
                   [] {
                       std::vector<IldaPoint> f;
                       AddCircle(f, 1979, 20000);
                       for (int i = 0; i < 20; ++i)
                           AddDot(f, -25000 + 2500 * i, 25000 - 1000 * (i % 3), 4);
                       return f;
                   }},
        // 1000 strokes of 8 lit points, each entered by one blanked point: 9000 points.
        ReduceCase{"ThousandStrokesOfEightPoints", [] { return Strokes(1000, 8); }},
        // One dense spiral of 30,000 lit points.
        ReduceCase{"ADenseSpiral",
                   [] {
                       std::vector<IldaPoint> f{Dark(0, 0)};
                       for (int i = 0; i < 30000; ++i) {
                           const double a = i * 0.01, r = 30000.0 * i / 30000;
                           f.push_back(Lit(r * std::cos(a), r * std::sin(a), uint8_t(i / 3000 * 25), 100, 200));
                       }
                       return f;
                   }},
        // Long blanked jumps of many points between three circles: the blanked
        // points go before any lit one.
        ReduceCase{"BlankedJumpsGoFirst", [] {
                       std::vector<IldaPoint> f;
                       for (int c = 0; c < 3; ++c) {
                           for (int i = 0; i < 400; ++i)
                               f.push_back(Dark(-30000 + 150 * i, 30000 - 20000 * c));
                           AddCircle(f, 660, 5000, -10000 + 10000 * c, 0);
                       }
                       return f;
                   }}));

TEST(IldaReduce, BlankedPointsGoBeforeLitOnes)
{
    std::vector<IldaPoint> f;
    for (int i = 0; i < 400; ++i)
        f.push_back(Dark(-30000 + 150 * i, 30000));
    AddCircle(f, 1999, 5000); // 2001 points, 2000 of them lit
    const IldaReduction reduced = ReduceIldaPoints(f, Fit);
    EXPECT_EQ(LitCount(reduced.points), 2000);
    EXPECT_EQ(reduced.points.front(), f.front());
}

// Where the strokes' ends cannot all fit, whole strokes go with their arrivals,
// the shortest first, and as few as must: 2000 strokes need 4000 points.
TEST(IldaReduce, DropsTheShortestWholeStrokesWhereTheirEndsCannotFit)
{
    const int strokes = 2000;
    const std::vector<IldaPoint> original = Strokes(strokes, 8);
    const IldaReduction reduced = ReduceIldaPoints(original, Fit);
    ASSERT_LE(reduced.points.size(), Fit);
    EXPECT_GE(reduced.points.size(), Fit - 1); // two points a stroke
    const std::vector<DrawnPoint> after = DrawingOf(reduced.points);
    const auto starts = StrokeStarts(after);
    EXPECT_EQ(int(starts.size()), strokes - reduced.droppedStrokes);
    EXPECT_EQ(reduced.droppedStrokes, 978);

    // Every stroke kept is one of the original's, and none dropped is longer than one kept.
    const std::set<std::pair<double, double>> kept(starts.begin(), starts.end());
    const auto originalStarts = StrokeStarts(DrawingOf(original));
    double shortestKept = 1e9, longestDropped = 0;
    for (int i = 0; i < strokes; ++i) {
        if (kept.count(originalStarts[size_t(i)]))
            shortestKept = std::min(shortestKept, StrokeLength(i));
        else
            longestDropped = std::max(longestDropped, StrokeLength(i));
    }
    EXPECT_EQ(int(kept.size()), strokes - reduced.droppedStrokes);
    EXPECT_LE(longestDropped, shortestKept);
    // What is left draws nothing that was not there.
    const Raster was(DrawingOf(original), 512), is(after, 512);
    EXPECT_LE(is.farthestFrom(was, 2), 1);
    EXPECT_GT(is.count(), was.count() / 2);
}

// 55,014 points of 6112 short dashes and a tail of blanked points: lit strokes
// stay and draw what the original drew.
TEST(IldaReduce, AFrameOf55014PointsIsNotBlack)
{
    std::vector<IldaPoint> original = Strokes(6112, 8);
    while (original.size() < 55014)
        original.push_back(Dark(0, 0));
    const IldaReduction reduced = ReduceIldaPoints(original, Fit);
    ASSERT_LE(reduced.points.size(), Fit);
    EXPECT_GE(LitCount(reduced.points), 1000);
    const Raster was(DrawingOf(original), 512), is(DrawingOf(reduced.points), 512);
    EXPECT_GT(is.count(), 10000);
    EXPECT_LE(is.farthestFrom(was, 2), 1);
}

TEST(IldaReduce, ColourChangesInAStrokeStayWhereTheyFit)
{
    // A straight line of 3000 points in ten colours: the ten changes stay and
    // every segment keeps its colour.
    std::vector<IldaPoint> f{Dark(-30000, 0)};
    for (int i = 0; i < 3000; ++i)
        f.push_back(Lit(-30000 + 20 * i, 0, uint8_t(i / 300 * 25), 0, 0));
    const IldaReduction reduced = ReduceIldaPoints(f, 100);
    ASSERT_EQ(reduced.points.size(), 100u);
    std::set<int> colours;
    for (size_t j = 1; j < reduced.points.size(); ++j) {
        // The segment into point j draws in j's colour: every original point it
        // stands for has that colour.
        const IldaPoint& p = reduced.points[j];
        colours.insert(p.r);
        const IldaPoint& from = reduced.points[j - 1];
        for (int i = 0; i < 3000; ++i) {
            const bool between = f[size_t(i) + 1].x > from.x && f[size_t(i) + 1].x <= p.x;
            ASSERT_TRUE(!between || f[size_t(i) + 1].r == p.r) << j << " " << i;
        }
    }
    EXPECT_EQ(colours.size(), 10u);
}

TEST(IldaReduce, AFrameThatFitsStaysAsItIs)
{
    const std::vector<IldaPoint> f = Strokes(10, 5);
    EXPECT_EQ(ReduceIldaPoints(f, Fit).points, f);
    EXPECT_EQ(ReduceIldaPoints(f, f.size()).points, f);
}
