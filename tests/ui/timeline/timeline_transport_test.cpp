// The timeline window's transport bar through the real window: play and stop
// run the player's commands, the loop and the offset reach the player only
// whole (Enter or leaving the field), the clock source and the port are
// chosen from the combos, and the state line says how the show is clocked.
#include "audio/jack_show_clock.h"
#include "core/store.h"
#include "document/command_table.h"
#include "support/app_fixture.h"
#include "support/jack_server.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"
#include "ui/windows/timeline_form.h"
#include "ui/windows/timeline_transport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <ltc.h>

#include <chrono>
#include <thread>

namespace {

class TimelineTransportTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        LastKadr = 9;
        Timeline t;
        TimelineClip c;
        c.length = 20.0;
        c.toKadr = 3;
        c.speed = 2;
        c.rate = TimelineClip::Rate::PerSecond;
        t.tracks = {TimelineTrack{{}, {c}}};
        ShowTimeline().replace(t);
        Player().setJackServer(QStringLiteral("orv-test-no-such-server")); // no server the test did not start
        ASSERT_TRUE(Commands().run(QStringLiteral("window.timeline")));
        window = TimelineWindow();
        ASSERT_TRUE(window->isVisible());
        bar = window->findChild<TTimelineTransport*>(QStringLiteral("TimelineTransport"));
        ASSERT_TRUE(bar);
        window->activateWindow(); // focus moves inside it as the user moves it
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override
    {
        Player().stop();
        AppFixture::TearDown();
    }
    // Types into a field without taking it, then takes it by `how`.
    void type(QDoubleSpinBox* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    void choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    TTimelineForm* window = nullptr;
    TTimelineTransport* bar = nullptr;
};

TEST_F(TimelineTransportTest, PlayAndStopRunThePlayersCommands)
{
    bar->ButtonTransportPlay->click();
    EXPECT_TRUE(Player().playing());
    EXPECT_TRUE(bar->ButtonTransportPlay->isChecked());
    EXPECT_EQ(bar->ButtonTransportPlay->text(), QStringLiteral("Стоп"));
    // Stopped from elsewhere, the bar follows.
    ASSERT_TRUE(Commands().run(QStringLiteral("playback.stop")));
    EXPECT_FALSE(bar->ButtonTransportPlay->isChecked());
    EXPECT_EQ(bar->ButtonTransportPlay->text(), QStringLiteral("Пуск"));
    ASSERT_TRUE(Commands().run(QStringLiteral("timeline.seek"), {75.25}));
    EXPECT_EQ(bar->LabelTransportPosition->text(), QStringLiteral("01:15.250"));
}

TEST_F(TimelineTransportTest, TheLoopAndTheOffsetTakeEffectOnlyWhole)
{
    bar->CheckBoxTransportLoop->click(); // no region yet: nothing
    EXPECT_FALSE(Player().loopOn());
    EXPECT_FALSE(bar->CheckBoxTransportLoop->isChecked());
    type(bar->EditLoopFrom, QStringLiteral("2"));
    QTest::keyClick(bar->EditLoopFrom, Qt::Key_Return);
    type(bar->EditLoopTo, QStringLiteral("4.5"));
    EXPECT_NE(Player().loop().to, 4.5); // typed, not taken
    bar->EditLoopFrom->setFocus(); // leaving the field takes it
    QApplication::processEvents();
    bar->CheckBoxTransportLoop->click();
    EXPECT_TRUE(Player().loopOn());
    EXPECT_DOUBLE_EQ(Player().loop().from, 2.0);
    EXPECT_DOUBLE_EQ(Player().loop().to, 4.5);
    bar->CheckBoxTransportLoop->click();
    EXPECT_FALSE(Player().loopOn());

    choose(bar->ComboClockSource, 2); // LTC
    EXPECT_EQ(Player().clockChoice().source, ClockSource::Ltc);
    EXPECT_TRUE(bar->EditClockOffset->isEnabled());
    type(bar->EditClockOffset, QStringLiteral("-1.5"));
    EXPECT_EQ(Player().clockChoice().offsetSeconds, 0.0);
    QTest::keyClick(bar->EditClockOffset, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Player().clockChoice().offsetSeconds, -1.5);
    bar->ComboOffsetUnit->setFocus();
    choose(bar->ComboOffsetUnit, 1); // frames: the same offset shown in frames
    EXPECT_EQ(bar->EditClockOffset->value(), -38.0);
    type(bar->EditClockOffset, QStringLiteral("50"));
    QTest::keyClick(bar->EditClockOffset, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Player().clockChoice().offsetSeconds, 2.0);
}

TEST_F(TimelineTransportTest, TheStateSaysHowTheShowIsClocked)
{
    const struct {
        int index;
        ClockSource source;
        const char* state; // a part of the state line
    } cases[] = {
        {0, ClockSource::System, "системные часы: стоит"},
        {1, ClockSource::Song, "Песня не выбрана: показ идёт без звука по системным часам"},
        {3, ClockSource::Mtc, "Сервер JACK не запущен: показ идёт по системным часам"},
    };
    for (const auto& c : cases) {
        choose(bar->ComboClockSource, c.index);
        EXPECT_EQ(Player().clockChoice().source, c.source) << c.index;
        EXPECT_NE(bar->LabelClockState->text().indexOf(QString::fromUtf8(c.state)), -1)
            << bar->LabelClockState->text().toStdString();
        EXPECT_EQ(bar->ComboClockPort->isEnabled(), ChasesTimecode(c.source)) << c.index;
    }
    choose(bar->ComboClockSource, 0);
    bar->ButtonTransportPlay->click();
    EXPECT_NE(bar->LabelClockState->text().indexOf(QStringLiteral("системные часы: играет")), -1)
        << bar->LabelClockState->text().toStdString();
}

// LTC from 00:00:10:00 at 25 frames a second, as a mono song at 48 kHz.
std::shared_ptr<DecodedAudio> LtcSong(double seconds)
{
    auto song = std::make_shared<DecodedAudio>();
    song->sampleRate = 48000;
    song->channels = 1;
    LTCEncoder* e = ltc_encoder_create(48000, 25, LTC_TV_625_50, 0);
    SMPTETimecode start{"+0000", 0, 0, 0, 0, 0, 10, 0};
    ltc_encoder_set_timecode(e, &start);
    for (int k = 0; k < int(seconds * 25); ++k) {
        ltc_encoder_encode_frame(e);
        ltcsnd_sample_t* buf = nullptr;
        const int n = ltc_encoder_get_bufferptr(e, &buf, 1);
        for (int i = 0; i < n; ++i)
            song->samples.push_back((float(buf[i]) - 128.0f) / 160.0f);
        ltc_encoder_inc_timecode(e);
    }
    ltc_encoder_free(e);
    return song;
}

// The port combo lists what the server offers for the timecode chosen; the
// port picked there is followed, and the state line says so.
TEST_F(TimelineTransportTest, TheTimecodePortIsPickedFromWhatTheJackServerLists)
{
    JackTestServer server(48000, 256);
    ASSERT_TRUE(server.running()) << server.log();
    Player().setJackServer(QString::fromStdString(server.name()));
    JackShowClock source(JackClockOptions{server.name(), "orv-ltc-source", false, {}});
    QString error;
    ASSERT_TRUE(source.open(LtcSong(3.0), error)) << error.toStdString();
    choose(bar->ComboClockSource, 2); // LTC: the audio outputs
    const int at = bar->ComboClockPort->findText(QString::fromStdString(source.portName(0)));
    ASSERT_GE(at, 0);
    choose(bar->ComboClockSource, 3); // MTC: the MIDI outputs, none here
    EXPECT_EQ(bar->ComboClockPort->count(), 0);
    choose(bar->ComboClockSource, 2);
    choose(bar->ComboClockPort, bar->ComboClockPort->findText(QString::fromStdString(source.portName(0))));
    EXPECT_EQ(Player().clockChoice().port.toStdString(), source.portName(0));
    bar->ButtonTransportPlay->click();
    source.start();
    for (int i = 0; i < 300 && Player().chaseState() != ChaseState::Following; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QApplication::processEvents();
    }
    bar->showState();
    EXPECT_EQ(bar->LabelClockState->text(), QStringLiteral("LTC: следует за тайм-кодом"));
    EXPECT_NEAR(Player().clock().positionSeconds(), 10.0 + double(source.songFrameAt(source.frameTimeNow())) / 48000, 0.04);
    bar->ButtonTransportPlay->click();
    Player().reset(); // the chase leaves before its server
}

} // namespace
