// The program's own laser path on a private JACK server: the laser output
// window armed on the JACK driver, the player playing a click track (a click
// every tenth of a second) from the song's clock, and a timeline whose frame
// clips change frames at those clicks for a second, then hold one frame. The
// window's effects tick runs as the program runs it, with the window's thread
// held for 25 ms now and then; a recording client records the song's port and
// the laser's red port. Each laser change lands on its click within one
// period plus one sample; a stop mid-play ends in blanked samples; a lost
// server ends the frames placed and the output with its link lost.
#include "core/point_attr.h"
#include "core/store.h"
#include "document/command_table.h"
#include "support/app_fixture.h"
#ifdef ORV_HAVE_JACK
#include "audio/generated_songs.h"
#include "audio/jack_clock_rig.h"
#include "audio/jack_show_clock.h"
#include "support/jack_server.h"
#endif
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"
#include "ui/main_window/timed_laser_feed.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/laser_output_form.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QVariantMap>
#include <sndfile.h>

#include <cmath>

#ifdef ORV_HAVE_JACK
namespace {

constexpr int Rate = 48000;
constexpr int Period = 128;
constexpr int64_t ClickEvery = Rate / 10;



// A dot at the centre in red at this level, 200 points: the optimiser adds
// no travel between its passes, so the red port shows the frame's level.
void RedDot(int k, uint8_t red)
{
    for (int j = 0; j < 200; ++j) {
        Kadr(k)[2 * j] = 0;
        Kadr(k)[2 * j + 1] = 0;
        KadrAttr(k)[j] = EncodeAttr(PointColour{red, 0, 0, false});
    }
    Kadr(k)[LengSlot] = 199;
}

class LaserOutputTimelineJack : public AppFixture {
protected:
    // The song's clock is a client of the test's server: it goes before the server.
    void TearDown() override
    {
        Player().reset();
        AppFixture::TearDown();
    }
    template <class T = QWidget> T* control(const char* name) const
    {
        return FindControl<T>(LaserOutputForm, QString::fromLatin1(name));
    }
    int rowWith(const QString& text) const
    {
        auto* list = control<QListWidget>("ListBoxDevices");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().contains(text))
                return i;
        return -1;
    }
    // The click track, the timeline, the server and the armed output; the player plays.
    void startShow()
    {
        LastKadr = 9;
        RedDot(0, 255);
        RedDot(1, 128);
        RedDot(2, 200);
        const QString wav = dir.filePath(QStringLiteral("clicks.wav"));
        ASSERT_TRUE(WriteSong(wav, *ClickTrack(Rate, 4.0, ClickEvery), SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        Timeline t;
        t.songPath = wav;
        TimelineClip c; // frames 0, 1, 0, 1, ... ten a second for a second: a change at each click
        c.length = 1.0;
        c.toKadr = 1;
        c.speed = 10;
        c.rate = TimelineClip::Rate::PerSecond;
        TimelineClip held = c; // then frame 2 for long
        held.start = 1.0;
        held.length = 3.0;
        held.fromKadr = held.toKadr = 2;
        t.tracks.push_back(TimelineTrack{{}, {c, held}});
        ShowTimeline().replace(t);

        ASSERT_TRUE(server.running()) << server.log();
        Player().setJackServer(QString::fromStdString(server.name()));
        ASSERT_TRUE(Commands().run(QStringLiteral("timeline.clock"),
                                   {QVariantMap{{QStringLiteral("source"), QStringLiteral("song")}}}));
        song = dynamic_cast<JackShowClock*>(&Player().clock());
        ASSERT_TRUE(song) << Player().clockState().toStdString();

        control<QLineEdit>("EditJackServer")->setText(QString::fromStdString(server.name()));
        control<QLineEdit>("EditJackServer")->editingFinished();
        control<QListWidget>("ListBoxDevices")->setCurrentRow(rowWith(QStringLiteral("JACK")));
        ASSERT_EQ(ProgramOutputs->chosenKind(), LaserDeviceKind::Jack);
        form->TimerEffectsTimer();
        control<TCheckBox>("CheckBoxArm")->click();
        ASSERT_TRUE(ProgramOutputs->stage().armed());
        for (int i = 0; i < 200 && !ProgramOutputs->stage().withTimedJack([](JackDriver&) { return true; }); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the output thread opens the client
        ASSERT_TRUE(ProgramOutputs->stage().withTimedJack([](JackDriver&) { return true; }));
        ASSERT_TRUE(tap.ok());
        ASSERT_TRUE(tap.connect(song->portName(0), 0));
        ASSERT_TRUE(tap.connect("orv-animator:r", 1));
        tap.record();
        ASSERT_TRUE(Commands().run(QStringLiteral("playback.start")));
    }
    // The program's ticks: the player's every 5 ms, the effects tick every
    // 30 ms, the thread held for 25 ms at every fourth; until `done`.
    template <class Done> void play(Done done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto nextEffects = std::chrono::steady_clock::now();
        for (int i = 0; !done() && std::chrono::steady_clock::now() < limit; ++i) {
            Player().timelineTick();
            if (std::chrono::steady_clock::now() >= nextEffects) {
                form->TimerEffectsTimer();
                nextEffects += std::chrono::milliseconds(30);
            }
            HoldBusy(std::chrono::milliseconds(i % 4 == 3 ? 25 : 5));
        }
    }
    // The samples where the lit red level changes, at the first lit sample of the new level.
    static std::vector<int64_t> Changes(const std::vector<float>& red, std::size_t n)
    {
        std::vector<int64_t> at;
        float last = -1.0f;
        for (std::size_t i = 0; i < n; ++i) {
            if (red[i] <= 0.1f)
                continue;
            if (last >= 0.0f && std::fabs(red[i] - last) > 0.15f)
                at.push_back(int64_t(i));
            last = red[i];
        }
        return at;
    }

    QTemporaryDir dir;
    JackTestServer server{Rate, Period};
    JackTap tap{server.name(), 2, std::size_t(Rate * 2), "orv-tap-program"};
    JackShowClock* song = nullptr;
};

TEST_F(LaserOutputTimelineJack, EachFrameChangeOfTheProgramsOutputLandsOnItsClick)
{
    startShow();
    const std::size_t recorded = std::size_t(Rate * 2);
    play([&] { return tap.recorded() >= recorded; });
    ASSERT_GE(tap.recorded(), recorded);
    EXPECT_GE(LaserTimedFeed().feeding(), 1);
    EXPECT_GE(LaserTimedFeed().framesPlaced(), 10u);
    Commands().run(QStringLiteral("playback.stop"));
    control<TSpeedButton>("SpeedButtonStop")->click();

    const auto clicks = Rises(tap.channel(0), recorded);
    ASSERT_GE(clicks.size(), 15u);
    const auto& red = tap.channel(1);
    const auto changes = Changes(red, recorded);
    ASSERT_GE(changes.size(), 8u);
    const auto firstLit = std::find_if(red.begin(), red.end(), [](float v) { return v > 0.1f; }) - red.begin();
    int checked = 0;
    for (int64_t click : clicks) {
        if (click <= firstLit + ClickEvery / 2 || click > changes.back() + Period + 1)
            continue;
        const auto it = std::lower_bound(changes.begin(), changes.end(), click - ClickEvery / 2);
        ASSERT_NE(it, changes.end()) << "no laser change for the click at " << click;
        EXPECT_LE(std::llabs(*it - click), Period + 1) << "click at " << click << ", laser change at " << *it;
        ++checked;
    }
    EXPECT_GE(checked, 6);
    // The last change is frame 2's at the second's click, held lit after it.
    // The last change is frame 2's, held after it: lit at its level, dark
    // only for the optimiser's blanked lead-in of each pass over the dot.
    EXPECT_NEAR(red[std::size_t(changes.back())], 200.0f / 255.0f, 0.02f);
    int64_t darkRun = 0, longestDark = 0, lit = 0;
    for (auto i = std::size_t(changes.back()); i < recorded; ++i) {
        if (red[i] > 0.1f) {
            EXPECT_NEAR(red[i], 200.0f / 255.0f, 0.02f) << "at " << i;
            ++lit;
            darkRun = 0;
        } else
            longestDark = std::max(longestDark, ++darkRun);
    }
    EXPECT_LE(longestDark, 32) << "the held frame went dark";
    EXPECT_GE(lit, (int64_t(recorded) - changes.back()) * 8 / 10);
    EXPECT_GE(int64_t(recorded) - changes.back(), Rate / 2) << "the held frame was not recorded for long";
}

TEST_F(LaserOutputTimelineJack, AStopMidPlayEndsInBlankedSamples)
{
    startShow();
    play([&] { return tap.recorded() >= std::size_t(Rate / 2); });
    ASSERT_GT(LaserTimedFeed().framesPlaced(), 0u);
    const std::size_t stoppedAt = tap.recorded();
    control<TSpeedButton>("SpeedButtonStop")->click(); // the laser's stop; the song plays on
    const std::size_t stopped = tap.recorded();
    EXPECT_FALSE(ProgramOutputs->stage().armed());
    EXPECT_LE(stopped - stoppedAt, std::size_t(Rate / 20)) << "the stop took long";
    const std::size_t recorded = stoppedAt + std::size_t(Rate / 2);
    play([&] { return tap.recorded() >= recorded; });
    ASSERT_GE(tap.recorded(), recorded);
    EXPECT_EQ(LaserTimedFeed().feeding(), 0);
    Commands().run(QStringLiteral("playback.stop"));
    const auto& red = tap.channel(1);
    EXPECT_GT(std::count_if(red.begin(), red.begin() + std::ptrdiff_t(stoppedAt), [](float v) { return v > 0.1f; }), 0);
    // The stop returns after the driver blanked and closed: everything the
    // tap records from then on is dark.
    const auto dark = stopped;
    EXPECT_EQ(std::count_if(red.begin() + std::ptrdiff_t(dark), red.begin() + std::ptrdiff_t(recorded),
                            [](float v) { return v != 0.0f; }),
              0);
}

// A blackout from outside while frames are placed ahead: the frames placed
// before it must not play on; from a tick after it everything is dark, and
// the output stays armed.
TEST_F(LaserOutputTimelineJack, ABlackoutMidPlayDarkensThePlacedFramesAtOnce)
{
    startShow();
    play([&] { return tap.recorded() >= std::size_t(Rate / 2); });
    ASSERT_GT(LaserTimedFeed().framesPlaced(), 0u);
    const std::size_t blackedAt = tap.recorded();
    ASSERT_TRUE(Commands().run(QStringLiteral("cue.blackout"), {1}));
    const std::size_t recorded = blackedAt + std::size_t(Rate / 2);
    play([&] { return tap.recorded() >= recorded; });
    ASSERT_GE(tap.recorded(), recorded);
    EXPECT_TRUE(ProgramOutputs->stage().armed());
    Commands().run(QStringLiteral("playback.stop"));
    Commands().run(QStringLiteral("cue.blackout"), {0});
    const auto& red = tap.channel(1);
    EXPECT_GT(std::count_if(red.begin(), red.begin() + std::ptrdiff_t(blackedAt), [](float v) { return v > 0.1f; }), 0);
    // One effects tick and one output chunk at the most.
    const auto dark = blackedAt + std::size_t(Rate * 40 / 1000);
    EXPECT_EQ(std::count_if(red.begin() + std::ptrdiff_t(dark), red.begin() + std::ptrdiff_t(recorded),
                            [](float v) { return v > 0.01f; }),
              0);
}

TEST_F(LaserOutputTimelineJack, ALostServerEndsThePlacedFramesAndStopsTheOutputWithItsState)
{
    startShow();
    play([&] { return tap.recorded() >= std::size_t(Rate / 4); });
    ASSERT_GE(LaserTimedFeed().feeding(), 1);
    server.stop();
    for (int i = 0; i < 400 && ProgramOutputs->stage().armed(); ++i) {
        form->TimerEffectsTimer();
        LaserOutputForm->TimerLaserStatusTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    form->TimerEffectsTimer();
    EXPECT_FALSE(ProgramOutputs->stage().armed());
    EXPECT_TRUE(ProgramOutputs->linkLost());
    EXPECT_EQ(ProgramOutputs->lostBecause(), QStringLiteral("Сервер JACK остановлен"));
    EXPECT_EQ(LaserTimedFeed().feeding(), 0);
}

} // namespace
#endif
