// Playback below the window, through the real window: "playback.start" run by
// id presses PLAY and "playback.stop" releases it, with the tool bars; with
// clips on the timeline the frame shown is the timeline's at the clock's
// position, the effects tick takes the lanes' values, and the end of the
// timeline ends playback (or starts it again with "Повтор без конца").
#include "audio/show_clock.h"
#include "core/store.h"
#include "document/command_table.h"
#include "output/effects_engine.h"
#include "support/app_fixture.h"
#include "support/window_parts.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"
#include "ui/windows/form_tools.h"

#include <QToolBar>

namespace {

// A clock the test moves by hand: the moments a test needs, exactly (the
// system and audio clocks only go their own pace).
class HandClock final : public ShowClock {
public:
    double position = 0;
    bool running = false;
    double positionSeconds() const override { return position; }
    State state() const override { return running ? State::Running : State::Stopped; }
    QString sourceName() const override { return QStringLiteral("hand"); }
    void start() override { running = true; }
    void stop() override { running = false; }
    void seek(double seconds) override { position = seconds; }
    void setLoop(double, double) override {}
};

class TimelinePlaybackTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        play = find<TSpeedButton>(QStringLiteral("SpeedButtonPlay"));
        ASSERT_TRUE(play);
        for (int k = 0; k <= 9; ++k)
            Kadr(k)[0] = 1000 + k;
        LastKadr = 9;
        Player().setClock(&clock);
    }
    void TearDown() override
    {
        Player().stop();
        Player().setClock(nullptr);
        AppFixture::TearDown();
    }
    // 120 BPM; frames 2 .. 5 at two a second from 1 s for 4 s; beam X keyed.
    void makeTimeline()
    {
        Timeline t;
        TimelineClip c;
        c.start = 1;
        c.length = 4;
        c.fromKadr = 2;
        c.toKadr = 5;
        c.speed = 2;
        c.rate = TimelineClip::Rate::PerSecond;
        t.tracks.push_back(TimelineTrack{{}, {c}});
        t.lanes.push_back(EffectLane{QStringLiteral("beam.posX"), {{0, 10, Keyframe::Change::Step}, {2, 200, Keyframe::Change::Step}}});
        ShowTimeline().replace(t);
    }
    bool toolBarsEnabled() const
    {
        return Part<QToolBar>(form, "ToolBarFile")->isEnabled() && Part<QToolBar>(form, "ToolBarEdit")->isEnabled();
    }

    HandClock clock;
    TSpeedButton* play = nullptr;
};

TEST_F(TimelinePlaybackTest, TheCommandsByIdPressAndReleasePlay)
{
    ASSERT_TRUE(Commands().run(QStringLiteral("playback.start")));
    EXPECT_TRUE(play->down());
    EXPECT_FALSE(toolBarsEnabled());
    EXPECT_FALSE(Commands().run(QStringLiteral("playback.start"))); // already playing
    ASSERT_TRUE(Commands().run(QStringLiteral("playback.stop")));
    EXPECT_FALSE(play->down());
    EXPECT_TRUE(toolBarsEnabled());
    EXPECT_FALSE(Commands().run(QStringLiteral("playback.stop")));
    // PLAY pressed by hand starts the player itself.
    play->click();
    EXPECT_TRUE(Player().playing());
    play->click();
    EXPECT_FALSE(Player().playing());
}

TEST_F(TimelinePlaybackTest, WithATimelineTheFrameIsTheTimelinesAtTheClocksPosition)
{
    makeTimeline();
    CurrentKadr = 8;
    clock.position = 1.0;
    play->click();
    ASSERT_TRUE(clock.running);
    EXPECT_EQ(CurrentKadr, 2);
    const struct {
        double t;
        int kadr, beamX;
    } moments[] = {{1.49, 2, 10}, {1.5, 3, 10}, {2.0, 4, 200}, {2.6, 5, 200}, {3.0, 2, 200}, {1.2, 2, 10}};
    for (const auto& m : moments) {
        clock.position = m.t;
        form->TimerTapeTimer(); // the tape's timer does nothing to a timeline's frame
        Player().timelineTick();
        EXPECT_EQ(CurrentKadr, m.kadr) << m.t;
        EXPECT_EQ(MadeBuffer[0], 1000 + m.kadr) << m.t;
        EffectsInput in;
        in.beamPosX = 127;
        Player().adjustEffects(in);
        EXPECT_EQ(in.beamPosX, m.beamX) << m.t;
    }
    EXPECT_TRUE(play->down());
}

TEST_F(TimelinePlaybackTest, TheTimelinesEndEndsPlaybackUnlessItRepeats)
{
    makeTimeline();
    FormTools->CheckBoxRepeat->setChecked(true);
    play->click();
    clock.position = 5.0;
    Player().timelineTick();
    EXPECT_TRUE(play->down());
    EXPECT_EQ(clock.position, 0.0); // from the start again

    FormTools->CheckBoxRepeat->setChecked(false);
    clock.position = 5.0;
    Player().timelineTick();
    EXPECT_FALSE(play->down());
    EXPECT_TRUE(toolBarsEnabled());
    EXPECT_FALSE(clock.running);
    play->click(); // played again from the start
    EXPECT_EQ(clock.position, 0.0);
    EXPECT_TRUE(play->down());
    play->click();
    // Stopped, the effects are the controls' own again.
    EffectsInput in;
    in.beamPosX = 127;
    Player().adjustEffects(in);
    EXPECT_EQ(in.beamPosX, 127);
}

} // namespace
