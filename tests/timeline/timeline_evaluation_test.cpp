// What a timeline shows at a moment: the clip's frame at a time (speed per
// beat or per second, loop or hold, reverse, the top track over those below,
// frames kept inside the show) and the effect lanes' values (step, linear).
#include "core/store.h"
#include "document/control_bindings.h"
#include "timeline/timeline_evaluation.h"

#include <gtest/gtest.h>

namespace {

TimelineClip Frames(double start, double length, int from, int to, double speed,
                    TimelineClip::Rate rate = TimelineClip::Rate::PerSecond)
{
    TimelineClip c;
    c.start = start;
    c.length = length;
    c.fromKadr = from;
    c.toKadr = to;
    c.speed = speed;
    c.rate = rate;
    return c;
}

Timeline OneClip(const TimelineClip& clip)
{
    Timeline t;
    t.tracks.push_back(TimelineTrack{{}, {clip}});
    return t;
}

TEST(TimelineEvaluation, FrameOfAClipAtATime)
{
    auto hold = Frames(1, 10, 5, 8, 2);
    hold.loop = false;
    auto reverse = Frames(1, 10, 5, 8, 2);
    reverse.reverse = true;
    auto backwards = Frames(1, 10, 8, 5, 2); // from > to plays the same range
    const auto beats = Frames(0, 10, 0, 99, 1, TimelineClip::Rate::PerBeat); // 120 BPM: 2 frames a second
    auto phased = Frames(1, 10, 5, 8, 2);
    phased.phase = 3;
    const struct {
        const char* what;
        TimelineClip clip;
        double t;
        int kadr; // -1: nothing shown
    } cases[] = {
        {"before the clip", Frames(1, 10, 5, 8, 2), 0.999, -1},
        {"its start", Frames(1, 10, 5, 8, 2), 1.0, 5},
        {"a step later", Frames(1, 10, 5, 8, 2), 1.5, 6},
        {"the range's end", Frames(1, 10, 5, 8, 2), 2.5, 8},
        {"loops to its first", Frames(1, 10, 5, 8, 2), 3.0, 5},
        {"at its end nothing", Frames(1, 10, 5, 8, 2), 11.0, -1},
        {"held at the last", hold, 9.0, 8},
        {"reverse starts at the last", reverse, 1.0, 8},
        {"reverse steps down", reverse, 2.0, 6},
        {"from after to", backwards, 1.5, 6},
        {"per beat at 120 BPM", beats, 2.25, 4},
        {"a phase goes on", phased, 1.0, 8},
        {"a range past the show loops inside it", Frames(0, 10, 0, 999, 1), 9.5, 1}, // frames 0 .. 3: step 9 is 1
    };
    for (const auto& c : cases) {
        const int last = c.clip.toKadr == 999 ? 3 : 999; // the last case's show has frames 0 .. 3
        const TimelineFrame f = FrameAt(OneClip(c.clip), c.t, last);
        if (c.kadr < 0) {
            EXPECT_EQ(f.source, TimelineFrame::Source::None) << c.what;
        } else {
            EXPECT_EQ(f.source, TimelineFrame::Source::Kadr) << c.what;
            EXPECT_EQ(f.kadr, c.kadr) << c.what;
        }
    }
}

TEST(TimelineEvaluation, FramesStayInsideTheStoreWhateverTheClipSays)
{
    // A clip whose numbers come from elsewhere: the frame is always 0 .. lastKadr.
    for (const auto& [from, to, last] : {std::tuple{-50, 5000, 7}, {2000, 3000, 999}, {-10, -1, 3}, {0, 999, 5000}}) {
        const Timeline t = OneClip(Frames(0, 100, from, to, 50));
        for (double s = 0; s < 100; s += 0.37) {
            const TimelineFrame f = FrameAt(t, s, last);
            ASSERT_EQ(f.source, TimelineFrame::Source::Kadr);
            ASSERT_GE(f.kadr, 0);
            ASSERT_LE(f.kadr, std::min(last, MaxKadrIndex));
        }
    }
}

TEST(TimelineEvaluation, TheTopTrackCoversThoseBelowAndGapsShowTheOnesUnder)
{
    Timeline t;
    t.tracks.push_back(TimelineTrack{{}, {Frames(2, 2, 10, 10, 1), Frames(6, 1, 11, 11, 1)}});
    t.tracks.push_back(TimelineTrack{{}, {Frames(0, 10, 20, 20, 1)}});
    const struct {
        double t;
        int kadr, track, clip;
    } cases[] = {{0, 20, 1, 0}, {2, 10, 0, 0}, {3.99, 10, 0, 0}, {4, 20, 1, 0}, {6.5, 11, 0, 1}, {9.9, 20, 1, 0}};
    for (const auto& c : cases) {
        const TimelineFrame f = FrameAt(t, c.t, 999);
        EXPECT_EQ(f.kadr, c.kadr) << c.t;
        EXPECT_EQ(f.track, c.track) << c.t;
        EXPECT_EQ(f.clip, c.clip) << c.t;
    }
    EXPECT_EQ(FrameAt(t, 10, 999).source, TimelineFrame::Source::None);
}

// With beat markers a clip's frames per beat follow the marked beats, however
// unevenly they fall; before the first and after the last marker at the pace
// of the nearest two. A clip per second ignores them.
TEST(TimelineEvaluation, FramesPerBeatFollowTheBeatMarkers)
{
    Timeline t = OneClip(Frames(0, 20, 0, 99, 1, TimelineClip::Rate::PerBeat));
    t.grid.bpm = 120; // the markers, not this, are the beats
    t.grid.markers = {1.0, 2.0, 2.5, 4.0, 5.0};
    const struct {
        double t;
        int kadr;
    } cases[] = {
        {0.0, 0},  {0.45, 0}, {0.55, 0}, // before the first marker: a beat a second (its next gap)
        {1.0, 1},  {1.99, 1}, {2.0, 2},  {2.49, 2}, {2.5, 3}, {3.9, 3}, {4.0, 4},
        {5.0, 5},  {5.99, 5}, {6.0, 6},  {8.0, 8},   // after the last: a beat a second (its last gap)
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameAt(t, c.t, 99).kadr, c.kadr) << c.t;
    // Two beats a frame: a clip that starts half way through a gap counts its share of it.
    Timeline half = OneClip(Frames(2.25, 10, 0, 99, 2, TimelineClip::Rate::PerBeat));
    half.grid.markers = t.grid.markers;
    EXPECT_EQ(FrameAt(half, 2.49, 99).kadr, 0);
    EXPECT_EQ(FrameAt(half, 2.5, 99).kadr, 1);  // half a beat in: one step
    EXPECT_EQ(FrameAt(half, 3.25, 99).kadr, 2); // a beat in
    Timeline seconds = OneClip(Frames(0, 10, 0, 99, 2));
    seconds.grid.markers = t.grid.markers;
    EXPECT_EQ(FrameAt(seconds, 2.6, 99).kadr, 5);
}

TEST(TimelineEvaluation, AFigureClipGivesTheStepOfItsAnimation)
{
    TimelineClip figure = Frames(1, 4, 0, 0, 4);
    figure.kind = TimelineClip::Kind::Figure;
    figure.figurePath = QStringLiteral("/shows/star.fls");
    const TimelineFrame f = FrameAt(OneClip(figure), 2.3, 10);
    EXPECT_EQ(f.source, TimelineFrame::Source::Figure);
    EXPECT_EQ(f.figureStep, 5);
    EXPECT_EQ(f.kadr, -1);
}

TEST(TimelineEvaluation, LaneValuesStepOrGoLinearlyAndKeepInTheControlsRange)
{
    EffectLane lane{QStringLiteral("effects.rotate.swing"),
                    {{1.0, 10, Keyframe::Change::Linear}, {3.0, 30, Keyframe::Change::Step}, {5.0, 80, Keyframe::Change::Step}}};
    const struct {
        double t;
        bool has;
        int value;
    } cases[] = {{0.5, false, 0}, {1.0, true, 10}, {2.0, true, 20}, {2.9, true, 29}, {3.0, true, 30},
                 {4.99, true, 30}, {5.0, true, 80}, {100.0, true, 80}};
    for (const auto& c : cases) {
        int v = -1;
        EXPECT_EQ(LaneValueAt(lane, c.t, &v), c.has) << c.t;
        if (c.has)
            EXPECT_EQ(v, c.value) << c.t;
    }

    Timeline t;
    t.lanes.push_back(lane);
    // A value past the control's range (swing is 1 .. 100) is held at its edge.
    t.lanes.push_back(EffectLane{QStringLiteral("beam.posX"), {{0.0, 300, Keyframe::Change::Step}}});
    std::vector<LaneValue> values;
    LaneValuesAt(t, 0.5, values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], (LaneValue{BindingOfCommand(QStringLiteral("beam.posX")), 255}));
    LaneValuesAt(t, 2.0, values);
    EXPECT_EQ(values.size(), 2u);
}

} // namespace
