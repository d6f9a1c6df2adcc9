// The timeline's commands by id: each change one step of the undo history,
// snapping to the beat grid unless told to move freely, and refusals that
// leave everything as it was.
#include "core/store.h"
#include "document/command_table.h"
#include "edit/undo_history.h"
#include "state/lasting_state.h"
#include "timeline/timeline_commands.h"
#include "timeline/timeline_evaluation.h"
#include "timeline/timeline_model.h"

#include <QSignalSpy>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <limits>

namespace {

// The command table, the timeline model and the undo history are reached through global functions,
// so the tests share them. SetUp therefore has to bring them to a known point, and each test sends
// its changes in by command id and reads the result back from the shared model.
class TimelineCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes before the rest: the frame count and the grid set below would otherwise be
        // at its mercy.
        ResetLastingState();
        RegisterTimelineCommands(Commands());
        // The index of the last frame, so clips may name frames 0 .. 20: the helper's default 0 ..
        // 3 fits, the refused 1000 does not.
        LastKadr = 20;
        // 120 BPM: a beat every half second.
        ASSERT_TRUE(run("timeline.grid", {{"bpm", 120}, {"firstBeat", 0}}));
        // Setting the grid was a step of its own. Cleared away, it leaves the tests counting from
        // 0, and no undo can reach back past the 120 BPM.
        ShowHistory().clear();
    }
    void TearDown() override { ResetLastingState(); }

    // The map travels as the single element of the argument list, which is how these commands take
    // named arguments. A refusal comes back as false, so tests can assert either outcome.
    static bool run(const char* id, const QVariantMap& args) { return Commands().run(QString::fromLatin1(id), {args}); }
    static const Timeline& timeline() { return ShowTimeline().timeline(); }
    // at() checks both indices, so a missing track or clip throws instead of reading past the end.
    // The reference points into the live timeline: fetch it again after each command.
    static const TimelineClip& clip(int track, int index) { return timeline().tracks.at(size_t(track)).clips.at(size_t(index)); }
    bool addClip(double start, double length, int from = 0, int to = 3, bool free = false)
    {
        // Speed 2 per second over the default frames 0 .. 3 makes a loop of 4 / 2 = 2 seconds.
        // Start and length go in unsnapped; snapping is left to the command unless free is set.
        return run("timeline.clip.add", {{"track", 0}, {"start", start}, {"length", length}, {"from", from}, {"to", to},
                                         {"speed", 2}, {"rate", "second"}, {"free", free}});
    }
};

TEST_F(TimelineCommandsTest, ClipsSnapToBeatsUnlessFree)
{
    // 1.2 lies 0.2 from the beat at 1.0 and 0.3 from the one at 1.5, so it goes down.
    ASSERT_TRUE(addClip(1.2, 1.0));
    EXPECT_DOUBLE_EQ(clip(0, 0).start, 1.0);
    // 2.8 goes up, being 0.2 from 3.0 and 0.3 from 2.5. The same 2.8 is sent again below with free
    // set and stays put.
    ASSERT_TRUE(run("timeline.clip.move", {{"track", 0}, {"clip", 0}, {"start", 2.8}}));
    EXPECT_DOUBLE_EQ(clip(0, 0).start, 3.0);
    ASSERT_TRUE(run("timeline.clip.move", {{"track", 0}, {"clip", 0}, {"start", 2.8}, {"free", true}}));
    EXPECT_DOUBLE_EQ(clip(0, 0).start, 2.8);
    // The clip now starts off the beat at 2.8, yet the end being trimmed still finds its own beat:
    // 4.9 goes to 5.0.
    ASSERT_TRUE(run("timeline.clip.trim", {{"track", 0}, {"clip", 0}, {"end", 4.9}}));
    EXPECT_DOUBLE_EQ(clip(0, 0).end(), 5.0);
    // Keys snap as clips do: 0.3 is nearer to 0.5 than to 0. The lane did not exist before, so
    // adding its first key also makes the lane.
    ASSERT_TRUE(run("timeline.key.add", {{"lane", "beam.posX"}, {"time", 0.3}, {"value", 10}}));
    EXPECT_DOUBLE_EQ(timeline().lanes.at(0).keys.at(0).time, 0.5);
}

// Every command that changes the timeline is one step; undo takes back
// exactly that step, redo puts it again, and the model says so each time.
TEST_F(TimelineCommandsTest, EveryChangeIsOneStepOfTheHistory)
{
    QSignalSpy changed(&ShowTimeline(), &TimelineModel::changed);
    // The order matters, as each step works on what the earlier ones left. The first clip goes
    // from 0 .. 2 to 4 .. 6, is trimmed to 4.5 .. 6 and split at 5; the clip cut from track 1 is
    // what gets pasted at 10, and the key cut from one lane is pasted into another. Clip and key
    // times sit on half-second beats, so snapping does not shift them. A step put in between must
    // keep the later indices true.
    const struct {
        const char* id;
        QVariantMap args;
    } steps[] = {
        {"timeline.clip.add", {{"track", 0}, {"start", 0}, {"length", 2}, {"from", 0}, {"to", 3}}},
        {"timeline.clip.add", {{"track", 1}, {"start", 1}, {"length", 2}, {"from", 4}, {"to", 4}}},
        {"timeline.clip.move", {{"track", 0}, {"clip", 0}, {"start", 4}}},
        {"timeline.clip.trim", {{"track", 0}, {"clip", 0}, {"start", 4.5}}},
        {"timeline.clip.split", {{"track", 0}, {"clip", 0}, {"at", 5}}},
        {"timeline.clip.cut", {{"track", 1}, {"clip", 0}}},
        {"timeline.clip.paste", {{"track", 0}, {"at", 10}}},
        {"timeline.clip.delete", {{"track", 0}, {"clip", 0}}},
        {"timeline.key.add", {{"lane", "effects.rotate.swing"}, {"time", 1}, {"value", 40}, {"change", "linear"}}},
        {"timeline.key.move", {{"lane", "effects.rotate.swing"}, {"key", 0}, {"time", 2}, {"value", 50}}},
        {"timeline.key.cut", {{"lane", "effects.rotate.swing"}, {"key", 0}}},
        {"timeline.key.paste", {{"lane", "beam.rotate"}, {"at", 3}}},
        {"timeline.key.delete", {{"lane", "beam.rotate"}, {"key", 0}}},
        {"timeline.grid", {{"bpm", 128}, {"firstBeat", 0.25}}},
        {"timeline.beats", {{"bpm", 100}, {"beats", QVariantList{0.3, 0.9, 1.5, 2.1}}}},
        {"timeline.beat.add", {{"time", 2.75}}},
        {"timeline.beat.move", {{"beat", 1}, {"time", 0.95}}},
        {"timeline.beat.delete", {{"beat", 0}}},
        {"timeline.song", {{"path", "/music/song.flac"}, {"seconds", 180}}},
    };
    // after[0] is the timeline before any step and after[i] the one left by steps[i - 1], hence
    // the i - 1 in the messages below. These are full copies, since timeline() itself changes with
    // each command.
    std::vector<Timeline> after{timeline()};
    for (const auto& s : steps) {
        const int count = ShowHistory().undoCount();
        // Emptied before each command, so a signal from an earlier step cannot stand in for a
        // missing one.
        changed.clear();
        ASSERT_TRUE(Commands().run(QString::fromLatin1(s.id), {s.args})) << s.id;
        EXPECT_EQ(ShowHistory().undoCount(), count + 1) << s.id;
        // Catches a command that reports success and adds a step without changing anything.
        EXPECT_NE(timeline(), after.back()) << s.id;
        EXPECT_GE(changed.count(), 1) << s.id;
        after.push_back(timeline());
    }
    // The name belongs to the newest step, here the song's.
    EXPECT_STREQ(ShowHistory().undoName(), "Песня таймлайна");
    // Walks back from the last step to the first: undoing steps[i - 1] must give after[i - 1].
    // Stopping at i > 0 keeps the unsigned index from wrapping round.
    for (size_t i = after.size() - 1; i > 0; --i) {
        changed.clear();
        ASSERT_TRUE(ShowHistory().undo());
        EXPECT_EQ(timeline(), after[i - 1]) << steps[i - 1].id;
        EXPECT_GE(changed.count(), 1);
    }
    // Redo works here because no new command has run since the undos; the same snapshots are now
    // met in forward order.
    for (size_t i = 1; i < after.size(); ++i) {
        ASSERT_TRUE(ShowHistory().redo());
        EXPECT_EQ(timeline(), after[i]) << steps[i - 1].id;
    }
}

TEST_F(TimelineCommandsTest, RefusalsChangeNothingAndMakeNoStep)
{
    // Clips at 0 .. 2 and 4 .. 6 leave room at 8, so the cases starting there are not refused for
    // an overlap. Moving the first to 3 would make it 3 .. 5, over the second.
    ASSERT_TRUE(addClip(0, 2));
    ASSERT_TRUE(addClip(4, 2));
    ShowHistory().clear();
    // NaN compares false with every number, so a check written as "below the least or above the
    // greatest" lets it through. It needs cases of its own, beside those for plain numbers out of
    // range.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        const char* id;
        QVariantMap args;
    } cases[] = {
        {"a frame past the store", "timeline.clip.add", {{"track", 0}, {"start", 8}, {"from", 0}, {"to", 1000}}},
        {"a frame below it", "timeline.clip.add", {{"track", 0}, {"start", 8}, {"from", -1}}},
        {"a fraction for a frame", "timeline.clip.add", {{"track", 0}, {"start", 8}, {"from", 1.5}}},
        {"a track past the next", "timeline.clip.add", {{"track", 5}, {"start", 8}, {"from", 1}}},
        {"over another clip", "timeline.clip.add", {{"track", 0}, {"start", 1}, {"from", 1}}},
        {"a time not a number", "timeline.clip.add", {{"track", 0}, {"start", nan}, {"from", 1}}},
        {"a time past a day", "timeline.clip.add", {{"track", 0}, {"start", 1e9}, {"from", 1}}},
        {"a negative time", "timeline.clip.move", {{"track", 0}, {"clip", 0}, {"start", -4}}},
        {"no length", "timeline.clip.add", {{"track", 0}, {"start", 8}, {"length", 0}, {"from", 1}}},
        {"a speed of nothing", "timeline.clip.add", {{"track", 0}, {"start", 8}, {"from", 1}, {"speed", 0}}},
        {"an unknown rate", "timeline.clip.add", {{"track", 0}, {"start", 8}, {"from", 1}, {"rate", "bar"}}},
        {"a clip that is not there", "timeline.clip.move", {{"track", 0}, {"clip", 2}, {"start", 10}}},
        {"a track that is not there", "timeline.clip.delete", {{"track", 3}, {"clip", 0}}},
        {"moved onto another", "timeline.clip.move", {{"track", 0}, {"clip", 0}, {"start", 3}}},
        {"moved where it is", "timeline.clip.move", {{"track", 0}, {"clip", 0}, {"start", 0}}},
        {"trimmed to nothing", "timeline.clip.trim", {{"track", 0}, {"clip", 0}, {"end", 0}}},
        {"trimmed over the next", "timeline.clip.trim", {{"track", 0}, {"clip", 0}, {"end", 5}}},
        {"split at its edge", "timeline.clip.split", {{"track", 0}, {"clip", 0}, {"at", 2}}},
        {"paste before any copy", "timeline.clip.paste", {{"track", 0}, {"at", 10}}},
        {"a lane of no effect", "timeline.key.add", {{"lane", "show.open"}, {"time", 1}, {"value", 1}}},
        {"a value past the control", "timeline.key.add", {{"lane", "effects.rotate.speed"}, {"time", 1}, {"value", 11}}},
        {"an unknown change", "timeline.key.add", {{"lane", "beam.posX"}, {"time", 1}, {"value", 1}, {"change", "ease"}}},
        {"a key that is not there", "timeline.key.delete", {{"lane", "beam.posX"}, {"key", 0}}},
        {"a tempo too fast", "timeline.grid", {{"bpm", 1000}}},
        {"a tempo of infinity", "timeline.grid", {{"bpm", inf}}},
        {"a bar of no beats", "timeline.grid", {{"beatsPerBar", 0}}},
        {"a beat not a number", "timeline.beats", {{"beats", QVariantList{0.5, nan}}}},
        {"a beat before the song", "timeline.beats", {{"beats", QVariantList{-0.5, 0.5}}}},
        {"a beat that is text", "timeline.beats", {{"beats", QVariantList{0.5, "1.0"}}}},
        {"beats without a list", "timeline.beats", {{"bpm", 120}}},
        {"a detected tempo too slow", "timeline.beats", {{"bpm", 0.5}, {"beats", QVariantList{0.5}}}},
        {"a marker before the song", "timeline.beat.add", {{"time", -0.1}}},
        {"a marker past a day", "timeline.beat.add", {{"time", 1e9}}},
        {"a marker that is not there", "timeline.beat.move", {{"beat", 0}, {"time", 1}}},
        {"a marker below the first", "timeline.beat.delete", {{"beat", -1}}},
    };
    // One snapshot serves all the cases, because none may change anything. If one does, the cases
    // after it fail too: look at the first failure.
    const Timeline before = timeline();
    for (const auto& c : cases) {
        EXPECT_FALSE(Commands().run(QString::fromLatin1(c.id), {c.args})) << c.what;
        EXPECT_EQ(timeline(), before) << c.what;
        EXPECT_EQ(ShowHistory().undoCount(), 0) << c.what;
    }
    // Positional arguments are not the timeline's: refused.
    EXPECT_FALSE(Commands().run(QStringLiteral("timeline.clip.delete"), {0, 0}));
    EXPECT_EQ(timeline(), before);
}

// Markers are the beats: a detection's replace the grid's tempo and first
// beat; moved, a marker keeps the list in order; its index is refused once it
// names none; snapping goes to the markers.
TEST_F(TimelineCommandsTest, BeatMarkersKeepInOrderAndAreWhatClipsSnapTo)
{
    // The four markers span 2 seconds in 3 gaps, an average of 90 beats a minute, though no two
    // neighbouring gaps are equal.
    ASSERT_TRUE(run("timeline.beats", {{"bpm", 90}, {"beats", QVariantList{1.0, 1.6, 2.4, 3.0}}}));
    EXPECT_EQ(timeline().grid.bpm, 90);
    EXPECT_EQ(timeline().grid.firstBeatSeconds, 1.0);
    // Marker 0 passes 1.6 and 2.4 and becomes marker 2, so the indices of those it passed shift
    // down. The time is kept at 2.7, not pulled to a neighbouring beat.
    ASSERT_TRUE(run("timeline.beat.move", {{"beat", 0}, {"time", 2.7}}));
    EXPECT_EQ(timeline().grid.markers, (std::vector<double>{1.6, 2.4, 2.7, 3.0}));
    // With four markers the last index is 3, so 4 is the first that names none.
    EXPECT_FALSE(run("timeline.beat.move", {{"beat", 4}, {"time", 1}}));
    // Deleting marker 3 leaves three, and the very same command is then refused.
    ASSERT_TRUE(run("timeline.beat.delete", {{"beat", 3}}));
    EXPECT_FALSE(run("timeline.beat.delete", {{"beat", 3}}));
    ASSERT_TRUE(addClip(2.1, 0.2));
    EXPECT_DOUBLE_EQ(clip(0, 0).start, 2.4); // the nearest marker, not the 120 BPM grid's 2.0
    // The detection, the move, the deletion and the clip; the two refusals add nothing.
    EXPECT_EQ(ShowHistory().undoCount(), 4);
}

// Taps in a row set the tempo at each tap and are one step; a step of any
// other kind between begins a new one.
TEST_F(TimelineCommandsTest, TappedTemposInARowAreOneStep)
{
    for (double bpm : {100.0, 104.0, 103.5})
        ASSERT_TRUE(run("timeline.grid", {{"bpm", bpm}, {"tapped", true}}));
    EXPECT_EQ(ShowHistory().undoCount(), 1);
    ASSERT_TRUE(run("timeline.beat.add", {{"time", 1}}));
    ASSERT_TRUE(run("timeline.grid", {{"bpm", 90}, {"tapped", true}}));
    // The three taps as one step, the marker, and the tap after it, which may not join the earlier
    // taps across the marker.
    EXPECT_EQ(ShowHistory().undoCount(), 3);
    ASSERT_TRUE(ShowHistory().undo());
    ASSERT_TRUE(ShowHistory().undo());
    // Two undos take back the tap of 90 and the marker. What shows is the last tempo of the first
    // run, 103.5, so the merged step keeps its newest value.
    EXPECT_EQ(timeline().grid.bpm, 103.5);
    // One undo removes all three taps at once, back to the tempo set in SetUp.
    ASSERT_TRUE(ShowHistory().undo());
    EXPECT_EQ(timeline().grid.bpm, 120);
}

// A trimmed start and the second part of a cut go on showing the frames the
// whole clip showed at those moments.
TEST_F(TimelineCommandsTest, TrimAndSplitKeepEachFrameAtItsTime)
{
    ASSERT_TRUE(addClip(0, 6, 0, 4)); // 2 frames a second over 5 frames, looping
    const Timeline whole = timeline();
    // The cut at 1.5 is 3 steps into the clip, and the trim to 2.5 drops 2 more. The remaining
    // part must therefore begin at step 5, which loops round to frame 0, as the whole clip showed
    // at 2.5.
    ASSERT_TRUE(run("timeline.clip.split", {{"track", 0}, {"clip", 0}, {"at", 1.5}}));
    ASSERT_TRUE(run("timeline.clip.trim", {{"track", 0}, {"clip", 1}, {"start", 2.5}}));
    // A quarter second is half a frame at this speed, so each frame is looked at twice. It is also
    // exact in binary, so t lands precisely on the frame changes.
    for (double t = 2.5; t < 6; t += 0.25)
        EXPECT_EQ(FrameAt(timeline(), t, LastKadr).kadr, FrameAt(whole, t, LastKadr).kadr) << t;
    for (double t = 0; t < 1.5; t += 0.25)
        EXPECT_EQ(FrameAt(timeline(), t, LastKadr).kadr, FrameAt(whole, t, LastKadr).kadr) << t;
    // Trimming the start leaves a gap from 1.5 to 2.5; the later part does not slide back to close
    // it.
    EXPECT_EQ(FrameAt(timeline(), 2.0, LastKadr).source, TimelineFrame::Source::None);
}

} // namespace
