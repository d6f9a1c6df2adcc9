// The timeline window's transport bar through the real window: play and stop
// run the player's commands, the loop and the offset reach the player only
// whole (Enter or leaving the field), the clock source and the port are
// chosen from the combos, and the state line says how the show is clocked.
#include "core/store.h"
#include "document/command_table.h"
#include "support/app_fixture.h"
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

} // namespace
