// A frame's lit paths reordered for the scanners, on every frame of Debian's
// laserboy ILDA files: the travel never grows, every lit segment is kept with
// its colour, and the travel is within 10 % of the best of 100 random restarts.
#include "core/store.h"
#include "import/path_order.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_store.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <tuple>

namespace {
// Turns ILDA frames into flat coordinate and attribute arrays, lets OptimiseFrameOrder rewrite
// them in place, and compares the lit segments from before and after. LitSegments must therefore
// be taken before the call, and its result depends on neither drawing order nor direction. The
// random restart test leaves the arrays alone: EndsOf reduces a frame to its path ends, and tours
// over those ends are compared by travel. Small hand-made frames cover a path drawn backwards and
// input that has nothing to reorder.
struct Frame {
    // Point k has its x at 2k and its y at 2k + 1; LengSlot holds the index of the last point, not
    // the number of points.
    std::array<int32_t, KadrSlotCount> slots{};
    std::array<PointAttr, KadrAttrCount> attrs{};
};

// Points beyond FramePointCount are cut off, and unused places stay zero. An ILDA frame without
// points stores a Leng of -1, which the helpers below pass through BoundedLeng before using it.
Frame FromIlda(const IldaFrame& f)
{
    Frame out;
    const int n = std::min<int>(int(f.points.size()), FramePointCount);
    for (int k = 0; k < n; ++k) {
        out.slots[size_t(2 * k)] = IldaToShowX(f.points[size_t(k)].x);
        out.slots[size_t(2 * k + 1)] = IldaToShowY(f.points[size_t(k)].y);
        const IldaPoint& p = f.points[size_t(k)];
        out.attrs[size_t(k)] = EncodeAttr(PointColour{p.r, p.g, p.b, p.blanked});
    }
    out.slots[LengSlot] = n - 1;
    return out;
}

// Every lit segment as (one end, other end, colour), ends in a fixed order.
using Segment = std::tuple<int64_t, int64_t, int64_t, int64_t, PointAttr>;
std::vector<Segment> LitSegments(const Frame& f)
{
    std::vector<Segment> out;
    const int n = BoundedLeng(f.slots[LengSlot]) + 1;
    for (int k = 1; k < n; ++k) {
        // An attribute belongs to the line that ends at its point, so point k decides whether the
        // line from k - 1 to k is lit. Point 0 has no line before it, hence the start at 1.
        if (AttrBlanked(f.attrs[size_t(k)]))
            continue;
        auto a = std::pair(int64_t(f.slots[size_t(2 * k - 2)]), int64_t(f.slots[size_t(2 * k - 1)]));
        auto b = std::pair(int64_t(f.slots[size_t(2 * k)]), int64_t(f.slots[size_t(2 * k + 1)]));
        // A line drawn from (100,1000) to (100,500) is stored as (100,500), (100,1000), so a
        // reversed path compares equal.
        if (b < a)
            std::swap(a, b);
        if (a == b)
            continue; // a dwell: where it stands is kept by its neighbours
        out.emplace_back(a.first, a.second, b.first, b.second, f.attrs[size_t(k)]);
    }
    // Sorting removes the drawing order but keeps duplicates, so losing one of two identical
    // segments still shows.
    std::sort(out.begin(), out.end());
    return out;
}

// Files that can't be opened or loaded are skipped, and a missing directory gives an empty list,
// so the callers have to check that frames were found.
std::vector<IldaFrame> LaserboyFrames()
{
    std::vector<IldaFrame> all;
    const QDir dir(QStringLiteral("/usr/share/laserboy/ild"));
    for (const QString& name : dir.entryList({QStringLiteral("*.ild")})) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        IldaFile file;
        if (ReadIlda(f.readAll(), &file) == IldaRead::Loaded)
            all.insert(all.end(), file.frames.begin(), file.frames.end());
    }
    return all;
}

std::vector<StrokeEnds> EndsOf(const Frame& f)
{
    std::vector<StrokeEnds> ends;
    for (const FramePath& p : FramePaths(f.slots.data(), f.attrs.data(), BoundedLeng(f.slots[LengSlot]) + 1))
        ends.push_back({QPointF(f.slots[size_t(2 * p.first)], f.slots[size_t(2 * p.first + 1)]),
                        QPointF(f.slots[size_t(2 * p.last)], f.slots[size_t(2 * p.last + 1)])});
    return ends;
}
} // namespace

TEST(PathOrderTest, OnEveryLaserboyFrameTheTravelNeverGrowsAndEveryLitSegmentStays)
{
    const std::vector<IldaFrame> frames = LaserboyFrames();
    ASSERT_GT(frames.size(), 100u) << "laserboy-indep is not installed";
    int changed = 0;
    double before = 0, after = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        Frame f = FromIlda(frames[i]);
        const std::vector<Segment> lit = LitSegments(f);
        const PathOrderReport r = OptimiseFrameOrder(f.slots.data(), f.attrs.data());
        ASSERT_LE(r.travelAfter, r.travelBefore);
        ASSERT_EQ(LitSegments(f), lit);
        ASSERT_LE(r.pointsAfter, r.pointsBefore);
        // The stored Leng has to agree with the report, being the last index and so one less than
        // the count.
        ASSERT_EQ(f.slots[LengSlot], r.pointsAfter - 1);
        changed += r.changed;
        before += r.travelBefore;
        after += r.travelAfter;
    }
    // Without this, an optimiser that left every frame alone would pass all the checks above.
    EXPECT_GT(changed, 0);
    RecordProperty("frames", int(frames.size()));
    // Travel is summed over the frames before dividing, so frames with long travel weigh more than
    // short ones.
    RecordProperty("travel_kept_percent", int(100 * after / before));
}

TEST(PathOrderTest, IsWithinATenthOfTheBestOfAHundredRandomRestarts)
{
    // The frames with the most paths, where the order matters most.
    std::vector<IldaFrame> frames = LaserboyFrames();
    ASSERT_FALSE(frames.empty());
    std::vector<std::pair<size_t, size_t>> byPaths;
    for (size_t i = 0; i < frames.size(); ++i)
        byPaths.push_back({EndsOf(FromIlda(frames[i])).size(), i});
    // Sorting through reverse iterators puts the largest path counts first; each pair carries the
    // frame's index along.
    std::sort(byPaths.rbegin(), byPaths.rend());
    // The fixed seed makes the shuffles, and so the reference value, repeat from run to run.
    std::mt19937 random(26);
    for (size_t pick = 0; pick < 6 && pick < byPaths.size(); ++pick) {
        const std::vector<StrokeEnds> ends = EndsOf(FromIlda(frames[byPaths[pick].second]));
        SCOPED_TRACE(ends.size());
        const double ours = TourTravel(ends, BestTour(ends));
        double best = INFINITY;
        for (int restart = 0; restart < 100; ++restart) {
            StrokeTour t = SourceTour(int(ends.size()));
            std::shuffle(t.begin(), t.end(), random);
            // Shuffling changes only the order of visits; the random bit also varies the direction
            // in which a path is drawn.
            for (StrokeVisit& v : t)
                v.reversed = random() & 1;
            best = std::min(best, TourTravel(ends, ImproveTour(ends, t)));
        }
        // If the best restart travels 1000, the tour under test may travel up to 1100.
        EXPECT_LE(ours, 1.1 * best);
    }
}

TEST(PathOrderTest, AReversedPathKeepsEachSegmentsColour)
{
    // Two upright paths side by side, both drawn downwards: the short way
    // draws the second (red, then blue) upwards.
    Frame f;
    const int32_t pts[][2] = {{0, 0}, {0, 1000}, {100, 0}, {100, 500}, {100, 1000}};
    const PointColour red{255, 0, 0, false}, blue{0, 0, 255, false}, green{0, 255, 0, false};
    // Colours sit on the end point of each line, so reversing can't just mirror them. Drawn
    // upwards, the second path is (100,1000) blanked, (100,500) blue, (100,0) red; mirroring would
    // give blue, red, blanked. The jump between the paths shrinks from about 1005 to 100.
    const PointColour colours[] = {{0, 0, 0, true}, green, {0, 0, 0, true}, red, blue};
    for (int k = 0; k < 5; ++k) {
        f.slots[size_t(2 * k)] = pts[k][0];
        f.slots[size_t(2 * k + 1)] = pts[k][1];
        f.attrs[size_t(k)] = EncodeAttr(colours[k]);
    }
    f.slots[LengSlot] = 4;
    const std::vector<Segment> lit = LitSegments(f);
    const PathOrderReport r = OptimiseFrameOrder(f.slots.data(), f.attrs.data());
    ASSERT_TRUE(r.changed);
    EXPECT_LT(r.travelAfter, r.travelBefore);
    EXPECT_EQ(LitSegments(f), lit);
    // Only the first point of each path may be blanked. Index 2 as the second start also means
    // that the two-point path is still drawn first.
    for (int k = 0; k <= f.slots[LengSlot]; ++k)
        if (AttrBlanked(f.attrs[size_t(k)]))
            EXPECT_TRUE(k == 0 || k == 2) << k;
}

TEST(PathOrderTest, FramesWithoutTwoPathsStayAsTheyAre)
{
    struct Case {
        const char* what;
        int32_t leng;
        bool lit;
    };
    for (const Case c : {Case{"a single point", 0, true}, {"all blanked", 30, false}, {"one lit path", 30, true},
                         {"a Leng past the frame", 5000, true}, {"a negative Leng", -3, true}}) {
        SCOPED_TRACE(c.what);
        Frame f;
        // The whole arrays are filled, not just the points up to Leng, so that a write past the
        // end of the drawing shows in the comparison.
        for (int k = 0; k < FramePointCount; ++k) {
            f.slots[size_t(2 * k)] = k * 1000;
            f.attrs[size_t(k)] = EncodeAttr(PointColour{1, 2, 3, !c.lit});
        }
        f.slots[LengSlot] = c.leng;
        // The copy includes LengSlot, so an out-of-range Leng such as 5000 or -3 must come back
        // unchanged and not clamped.
        const Frame kept = f;
        const PathOrderReport r = OptimiseFrameOrder(f.slots.data(), f.attrs.data());
        EXPECT_FALSE(r.changed);
        EXPECT_EQ(f.slots, kept.slots);
        EXPECT_EQ(f.attrs, kept.attrs);
    }
}
