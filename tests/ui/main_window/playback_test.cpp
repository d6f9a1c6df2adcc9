// Playback through the real window: the PLAY button, the speed bar and the
// playback timer's ticks (called directly).
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "support/app_fixture.h"
#include "ui/windows/form_tools.h"
#include "support/window_parts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QToolBar>

namespace {

// Plays shows without waiting for real time: a test fills the frames, sets the current frame and
// the repeat box, presses the real PLAY button, then calls TimerTapeTimer() once for each tick it
// wants. What a tick did is read from the globals CurrentKadr and MadeBuffer and from the window's
// own widgets. The order matters, since a tick while PLAY is up moves no frame. The period comes
// from a settings slot that the speed bar, the settings file or the test itself can fill.
class PlaybackTest : public AppFixture {
protected:
    // The base goes first because the widgets are looked up in the window it brings up. A failed
    // assertion here makes GoogleTest skip the test body, so the tests use the three pointers
    // unchecked.
    void SetUp() override
    {
        AppFixture::SetUp();
        play = find<TSpeedButton>(QStringLiteral("SpeedButtonPlay"));
        speed = find<TScrollBar>(QStringLiteral("ScrollBarSpeed"));
        label = find<QLabel>(QStringLiteral("LabelSpeedShow"));
        ASSERT_TRUE(play && speed && label);
    }
    // Frames 0 .. last, each marked by its number in point 0.
    void makeShow(int last)
    {
        // The last index is included: makeShow(3) fills four frames marked 1000 to 1003. Frame 0
        // gets a nonzero mark too, so MadeBuffer[0] tells it from a blank buffer.
        for (int k = 0; k <= last; ++k)
            Kadr(k)[0] = 1000 + k;
        LastKadr = last;
    }
    bool toolBarsEnabled() const { return Part<QToolBar>(form, "ToolBarFile")->isEnabled() && Part<QToolBar>(form, "ToolBarEdit")->isEnabled(); }
    void setRepeat(bool on) { FormTools->CheckBoxRepeat->setChecked(on); }

    TSpeedButton* play = nullptr;
    TScrollBar* speed = nullptr;
    QLabel* label = nullptr;
};

TEST_F(PlaybackTest, ControlsAtStart)
{
    EXPECT_EQ(play->text(), QStringLiteral("PLAY"));
    EXPECT_TRUE(play->isCheckable());
    EXPECT_FALSE(play->down());
    EXPECT_TRUE(play->font().bold());
    EXPECT_EQ(play->toolTip(), QStringLiteral("Включить\\выключить  движение ленты "));
    EXPECT_EQ(speed->minimum(), 1);
    EXPECT_EQ(speed->maximum(), 250);
    EXPECT_EQ(speed->toolTip(), QStringLiteral("Скорость смены кадров мультика"));
    EXPECT_EQ(play->parentWidget(), Part<QWidget>(form, "TabSheetCinema"));
    EXPECT_TRUE(Part<QTimer>(form, "TimerTape")->isActive());
    // No settings file: slot 132 is 0, the bar shows its minimum and the label the slot.
    EXPECT_EQ(speed->position(), 1);
    EXPECT_EQ(label->text(), QStringLiteral("Скорость смены кадров 10 mc"));
}

TEST_F(PlaybackTest, SpeedBarSetsSlotLabelAndInterval)
{
    // 250 comes before 1 because the bar already stands at 1 at the start, and setting the same
    // position again would change nothing.
    const struct {
        int position;
        int interval;
        const char* text;
    } cases[] = {
        {250, 2500, "Скорость смены кадров 2500 mc"},
        {1, 10, "Скорость смены кадров 10 mc"},
        {37, 370, "Скорость смены кадров 370 mc"},
    };
    for (const auto& c : cases) {
        speed->setPosition(c.position);
        // The slot holds the bar's position, not milliseconds: position 37 is stored as 37 and
        // gives 370 ms.
        EXPECT_EQ(SettingsBlock[Slot::PlaybackPeriod], c.position);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(Part<QTimer>(form, "TimerTape")->interval(), c.interval);
    }
}

TEST_F(PlaybackTest, IdleTickOnlyRewritesTheInterval)
{
    makeShow(3);
    CurrentKadr = 1;
    // Written past the bar, so only the tick can bring the new period to the timer. 0 gives 10 ms,
    // the same as 1, while 7 gives 70.
    SettingsBlock[Slot::PlaybackPeriod] = 0; // plays at 10 ms
    form->TimerTapeTimer();
    EXPECT_EQ(Part<QTimer>(form, "TimerTape")->interval(), 10);
    SettingsBlock[Slot::PlaybackPeriod] = 7;
    form->TimerTapeTimer();
    EXPECT_EQ(Part<QTimer>(form, "TimerTape")->interval(), 70);
    EXPECT_EQ(CurrentKadr, 1);
    EXPECT_TRUE(Part<QTimer>(form, "TimerTape")->isActive());
}

TEST_F(PlaybackTest, PressingPlayDisablesBothToolBarsAndReleasingEnablesThem)
{
    play->click();
    EXPECT_TRUE(play->down());
    EXPECT_FALSE(Part<QToolBar>(form, "ToolBarFile")->isEnabled());
    EXPECT_FALSE(Part<QToolBar>(form, "ToolBarEdit")->isEnabled());
    play->click();
    EXPECT_FALSE(play->down());
    EXPECT_TRUE(toolBarsEnabled());

    // ReleasePlay() must leave the same state as a second click: the button up and both tool bars
    // enabled.
    play->click();
    form->ReleasePlay();
    EXPECT_FALSE(play->down());
    EXPECT_TRUE(toolBarsEnabled());
}

TEST_F(PlaybackTest, PlaysFromTheCurrentFrameAndLoopsWithRepeat)
{
    makeShow(3);
    CurrentKadr = 1;
    setRepeat(true);
    play->click();
    // A tick steps first and then shows, so starting at frame 1 the first frame seen is 2. After
    // frame 3, the last, comes 0; the list goes round twice to show that the loop goes on.
    const int want[] = {2, 3, 0, 1, 2, 3, 0};
    for (int k : want) {
        form->TimerTapeTimer();
        ASSERT_EQ(CurrentKadr, k);
        EXPECT_EQ(MadeBuffer[0], 1000 + k);
        EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), k);
    }
    EXPECT_TRUE(play->down());
    EXPECT_FALSE(toolBarsEnabled());
}

TEST_F(PlaybackTest, WithoutRepeatTheLastFrameEndsPlaybackAtFrameZero)
{
    makeShow(2);
    CurrentKadr = 2;
    setRepeat(false);
    play->click();
    form->TimerTapeTimer();
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(MadeBuffer[0], 1000);
    EXPECT_FALSE(play->down());
    EXPECT_TRUE(toolBarsEnabled());
    // The next tick is idle.
    form->TimerTapeTimer();
    // Frame 0 is not the last here, so a tick that still played would have moved to 1.
    EXPECT_EQ(CurrentKadr, 0);
}

// The strip and its counters stand still while the show plays; the tick that
// ends playback redraws them with frame 0 current.
TEST_F(PlaybackTest, StripStandsStillWhilePlayingAndIsRedrawnWhenPlaybackEnds)
{
    makeShow(3);
    CurrentKadr = 1;
    // Draws the strip once before PLAY to give the later checks a starting picture. The panel
    // counts from one, so frame 1 reads as 2.
    form->FullCinema();
    ASSERT_EQ(StatusPanel(form, 1), QStringLiteral("Kaдр: 2"));
    const QString cellNumber = find<QLabel>(QStringLiteral("Labeltape05"))->text();
    setRepeat(false);
    play->click();
    form->TimerTapeTimer();
    form->TimerTapeTimer();
    ASSERT_EQ(CurrentKadr, 3);
    EXPECT_EQ(StatusPanel(form, 1), QStringLiteral("Kaдр: 2"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Labeltape05"))->text(), cellNumber);

    form->TimerTapeTimer(); // past the last frame: ends at frame 0
    EXPECT_FALSE(play->down());
    EXPECT_EQ(StatusPanel(form, 1), QStringLiteral("Kaдр: 1"));
    EXPECT_EQ(StatusPanel(form, 2), QStringLiteral("Финиш: 4"));
    EXPECT_NE(find<QLabel>(QStringLiteral("Labeltape05"))->text(), cellNumber);
}

TEST_F(PlaybackTest, OneFrameShow)
{
    // With a single frame the last frame is also the first: each repeated tick goes from 0 to 0
    // and PLAY stays down.
    makeShow(0);
    setRepeat(true);
    play->click();
    for (int t = 0; t < 3; ++t) {
        form->TimerTapeTimer();
        EXPECT_EQ(CurrentKadr, 0);
        EXPECT_TRUE(play->down());
    }
    // The box is read at the tick, so clearing it during playback ends the show at the next one.
    setRepeat(false);
    form->TimerTapeTimer();
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_FALSE(play->down());
    EXPECT_TRUE(toolBarsEnabled());
}

TEST_F(PlaybackTest, CurrentFrameBeyondTheLastStepsToZero)
{
    makeShow(2);
    CurrentKadr = 7;
    play->click();
    form->TimerTapeTimer();
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(MadeBuffer[0], 1000);
}

TEST_F(PlaybackTest, ShowLongerThanTheFrameBarStepsThroughEveryFrame)
{
    const int barMax = find<TScrollBar>(QStringLiteral("ScrollBarTape"))->maximum();
    makeShow(barMax + 20);
    // Starts two frames short of the bar's maximum, so the loop below crosses it and runs 20
    // frames past.
    CurrentKadr = barMax - 2;
    find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(barMax - 2);
    setRepeat(true);
    play->click();
    for (int k = barMax - 1; k <= barMax + 20; ++k) {
        form->TimerTapeTimer();
        ASSERT_EQ(CurrentKadr, k);
        EXPECT_EQ(MadeBuffer[0], 1000 + k);
        // The bar stops at its maximum while the frame number goes on: five frames past it, the
        // bar still shows barMax.
        EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), std::min(k, barMax));
    }
    form->TimerTapeTimer();
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 0);
}

class PlaybackIniTest : public PlaybackTest {
protected:
    // Writes the settings file before the window starts, because the period is taken from it at
    // the start. No widget pointer is set yet at this point.
    void beforeStart() override
    {
        QByteArray bytes(IniFileSize, '\0');
        // The slot's number is the byte's offset in the file; the other bytes stay zero.
        bytes[Slot::PlaybackPeriod] = 5;
        QFile f(path(QString::fromLatin1(IniFileName)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(PlaybackIniTest, PeriodFromTheSettingsFile)
{
    EXPECT_EQ(speed->position(), 5);
    EXPECT_EQ(label->text(), QStringLiteral("Скорость смены кадров 50 mc"));
    EXPECT_EQ(Part<QTimer>(form, "TimerTape")->interval(), 50);
}

} // namespace

namespace {
// Playback faster than the effects period still lets the effects tick: the
// frame steps do not restart the effects timer's countdown.
TEST_F(PlaybackTest, FastPlaybackKeepsTheEffectsTimerRunning)
{
    // Eleven ticks are made in all, so with 20 as the last frame the show never reaches its end.
    makeShow(20);
    speed->setPosition(1); // 10 ms a frame
    play->click();
    ASSERT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
    // isActive() alone would not notice a stop and start between two checks; the id does.
    const int timer = Part<QTimer>(form, "TimerEffects")->timerId(); // a restart gives a new id
    for (int i = 0; i < 10; ++i)
        form->TimerTapeTimer();
    EXPECT_EQ(CurrentKadr, 10);
    EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
    EXPECT_EQ(Part<QTimer>(form, "TimerEffects")->timerId(), timer);

    Part<QTimer>(form, "TimerEffects")->stop(); // stopped before: running afterwards
    form->TimerTapeTimer();
    EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
}
} // namespace

// A fast playback sets the tape bar on every tick but draws it at most five times
// a second; every way out of PLAY leaves the bar drawing again at the frame reached.
TEST_F(PlaybackTest, FastPlaybackDrawsTheTapeBarSeldomButAlwaysShowsWhereItStopped)
{
    makeShow(50);
    SettingsBlock[Slot::PlaybackPeriod] = 0; // 10 ms a frame
    TScrollBar* bar = find<TScrollBar>(QStringLiteral("ScrollBarTape"));
    // The first pass leaves PLAY by a click with repeat on, the second by running past the last
    // frame with repeat off.
    for (const bool byRepeatOff : {false, true}) {
        SCOPED_TRACE(byRepeatOff);
        CurrentKadr = 0;
        setRepeat(!byRepeatOff);
        play->click();
        int drawn = 0;
        QElapsedTimer clock;
        clock.start();
        // Twenty ticks from frame 0 stay short of frame 50, so neither pass ends early.
        for (int tick = 0; tick < 20; ++tick) {
            form->TimerTapeTimer();
            EXPECT_EQ(bar->position(), CurrentKadr);
            // Updates being enabled after a tick is taken as the sign that this tick's position is
            // drawn.
            drawn += bar->updatesEnabled() ? 1 : 0;
        }
        // The limit grows with the time really spent, so a slow machine does not fail it: under
        // 200 ms it is 2, at 450 ms it is 4.
        EXPECT_LE(drawn, 2 + clock.elapsed() / 200); // the first tick, and one each 200 ms
        if (byRepeatOff) {
            CurrentKadr = LastKadr; // the last frame: the next tick ends the playback
            form->TimerTapeTimer();
        } else {
            play->click();
        }
        EXPECT_FALSE(play->down());
        EXPECT_TRUE(bar->updatesEnabled());
        // The click leaves the bar at frame 20, the end of the show at frame 0.
        EXPECT_EQ(bar->position(), CurrentKadr);
    }
}
