// The beat grid: snapping to beats and bar lines, from a tempo or from
// markers, the markers' edits, and what it refuses.
#include "audio/beat_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(BeatGrid, SnapsToTheNearestBeatOrBarLine)
{
    BeatGrid tempo; // 120 BPM: a beat every 0.5 s, a bar every 2 s from 0.3 s
    tempo.firstBeatSeconds = 0.3;
    BeatGrid marked = tempo; // beats where a song put them, a bar from the one nearest 0.3 s
    // Counting from 0, marker 1 (0.32) is nearest 0.3 and opens a bar, and marker 5 (2.5) opens
    // the next. Another bar would need marker 9, past the end, so 99 s snaps to 2.5 as a bar but
    // to 3.8 as a beat.
    marked.markers = {0.1, 0.32, 0.9, 1.4, 1.8, 2.5, 2.9, 3.3, 3.8};
    BeatGrid broken = tempo;
    // With neither a usable tempo nor markers there is nothing to snap to, and the time comes back
    // unchanged.
    broken.bpm = 0;

    struct Case { const BeatGrid* grid; double seconds; BeatGrid::SnapTo to; double expected; };
    using enum BeatGrid::SnapTo;
    const Case cases[] = {
        {&tempo, 0.31, Beat, 0.3}, {&tempo, 0.54, Beat, 0.3}, {&tempo, 0.56, Beat, 0.8},
        {&tempo, 0.0, Beat, 0.3}, // the beat before the first lies below 0
        {&tempo, -5, Beat, 0.3},  {&tempo, 1.29, Bar, 0.3},   {&tempo, 1.31, Bar, 2.3},
        {&tempo, 1e6 + 0.31, Beat, 1e6 + 0.3},
        {&marked, 0.0, Beat, 0.1}, {&marked, 1.61, Beat, 1.8}, {&marked, 99, Beat, 3.8},
        {&marked, 0.0, Bar, 0.32}, // bars: 0.32, 2.5 (the fifth marker after it) ...
        {&marked, 1.3, Bar, 0.32}, {&marked, 1.5, Bar, 2.5},  {&marked, 99, Bar, 2.5},
        {&broken, 1.23, Beat, 1.23},
    };
    // Near 1e6 s doubles lie about 1.2e-10 apart, so 1e-9 leaves room for a few roundings but not
    // for an error that grows with each beat.
    for (const Case& c : cases)
        EXPECT_NEAR(c.grid->snap(c.seconds, c.to), c.expected, 1e-9)
            << c.seconds << (c.to == Bar ? " to a bar" : " to a beat") << ", markers " << c.grid->markers.size();
    // NaN equals nothing, itself included, so only isnan can check it.
    EXPECT_TRUE(std::isnan(tempo.snap(kNan)));
    EXPECT_EQ(tempo.snap(kInfinity), kInfinity);
}

TEST(BeatGrid, NumbersItsLinesInBarsAndBeats)
{
    BeatGrid grid;
    grid.bpm = 60;
    grid.beatsPerBar = 3;
    grid.firstBeatSeconds = 2;
    using Line = BeatGrid::Line;
    // Bars before the first beat count down by floor, not truncation: 0 s is two beats early,
    // which is bar -1, beat 1. A line exactly at the start of the range is included.
    EXPECT_EQ(grid.lines(0, 5.5), (std::vector<Line>{{0, -1, 1}, {1, -1, 2}, {2, 0, 0}, {3, 0, 1}, {4, 0, 2}, {5, 1, 0}}));
    grid.markers = {0.5, 1.5, 2.1, 3.0, 4.2};
    // The marker nearest 2 s is 2.1, so it becomes bar 0, beat 0, and the one before it the last
    // beat of bar -1. The range's end, 3.0, is included.
    EXPECT_EQ(grid.lines(1, 3), (std::vector<Line>{{1.5, -1, 2}, {2.1, 0, 0}, {3.0, 0, 1}}));
    EXPECT_TRUE(grid.lines(3, 1).empty());
    EXPECT_TRUE(grid.lines(0, kNan).empty());
    grid.markers.clear();
    grid.bpm = BeatGrid::kFastestBpm;
    // The cap keeps a huge range from filling memory with lines.
    EXPECT_EQ(grid.lines(0, 1e9).size(), BeatGrid::kMostLines);
}

TEST(BeatGrid, EditsItsMarkersInOrderAndRefusesWhatNamesNoMarker)
{
    BeatGrid grid;
    EXPECT_EQ(grid.addMarker(2.0), 0u);
    EXPECT_EQ(grid.addMarker(1.0), 0u);
    EXPECT_EQ(grid.addMarker(3.0), 2u);
    // A move can change the marker's index: 1.0 at index 0 becomes 2.5 behind 2.0, so callers must
    // go on with the returned index.
    EXPECT_EQ(grid.moveMarker(0, 2.5), 1u); // past the next: the order holds
    EXPECT_EQ(grid.markers, (std::vector<double>{2.0, 2.5, 3.0}));
    EXPECT_EQ(grid.nearestMarker(2.3), 1u);
    EXPECT_EQ(grid.nearestMarker(-1), 0u);
    EXPECT_TRUE(grid.removeMarker(2));

    const BeatGrid before = grid;
    EXPECT_FALSE(grid.removeMarker(2));
    // The largest index wraps to 0 when 1 is added, so a bounds check written as index + 1 would
    // let it through.
    EXPECT_FALSE(grid.removeMarker(std::size_t(-1)));
    EXPECT_FALSE(grid.moveMarker(5, 1.0));
    for (double bad : {-0.1, kNan, kInfinity}) {
        EXPECT_FALSE(grid.addMarker(bad)) << bad;
        EXPECT_FALSE(grid.moveMarker(0, bad)) << bad;
    }
    // A refused edit leaves the whole grid as it was, not just the marker count.
    EXPECT_EQ(grid, before);
    EXPECT_FALSE(BeatGrid{}.nearestMarker(1.0));
}

TEST(BeatGrid, TakesADetectionAndSaysWhetherItMakesSense)
{
    BeatAnalysis analysis;
    analysis.bpm = 128;
    analysis.beats = {0.25, 0.72, 1.19};
    const BeatGrid grid = BeatGrid::FromAnalysis(analysis, 3);
    // The tempo is the analysis's own, not worked out from the beats: their 0.47 s spacing would
    // give about 127.7.
    EXPECT_EQ(grid.bpm, 128);
    EXPECT_EQ(grid.firstBeatSeconds, 0.25);
    EXPECT_EQ(grid.beatsPerBar, 3);
    EXPECT_EQ(grid.markers, analysis.beats);
    EXPECT_TRUE(grid.valid());
    EXPECT_EQ(BeatGrid::FromAnalysis(BeatAnalysis{}), BeatGrid{}); // nothing found: the plain grid

    // Changes one field of a default grid, so a false result points to that field only while the
    // default grid is itself valid.
    const auto with = [](auto change) {
        BeatGrid g;
        change(g);
        return g.valid();
    };
    EXPECT_FALSE(with([](BeatGrid& g) { g.bpm = 0; }));
    EXPECT_FALSE(with([](BeatGrid& g) { g.bpm = kNan; }));
    EXPECT_FALSE(with([](BeatGrid& g) { g.bpm = 5000; }));
    EXPECT_FALSE(with([](BeatGrid& g) { g.beatsPerBar = 0; }));
    EXPECT_FALSE(with([](BeatGrid& g) { g.firstBeatSeconds = -1; }));
    EXPECT_FALSE(with([](BeatGrid& g) { g.markers = {2, 1}; }));
    // A lone NaN has no neighbour to be out of order with, so a check of the order alone would
    // accept it.
    EXPECT_FALSE(with([](BeatGrid& g) { g.markers = {kNan}; }));
}
