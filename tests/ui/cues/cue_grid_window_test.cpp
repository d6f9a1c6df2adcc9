// The Keyboard page and the cue grid window, through the real windows: files
// loaded by a right click, pads fired by click, key and OSC, lit on the
// buttons, the master and the blackout on the output frame.
#include "support/app_fixture.h"

#include "core/store.h"
#include "document/command_table.h"
#include "live/cue_grid.h"
#include "live/cue_remote_arming.h"
#include "live/osc_server.h"
#include "ui/toolkit/controls.h"
#include "ui/program_windows.h"
#include "ui/windows/cue_grid_form.h"
#include "devices/laser_outputs.h"
#include "core/settings_slots.h"
#include "document/show_document.h"
#include "timeline/show_player.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Drives the cue pads through real widgets and checks each action at several places: the cue
// sheet, the lit state, the buttons and the output frame. Both windows show the same pads of page
// 1, so a press in one must light the button in the other. File dialogs get their answers queued
// before the click that opens them. Effects that arrive with a timer tick or over the network are
// waited for with a time limit, while clicks and key presses are checked at once.
class CueGridWindowTest : public AppFixture {
protected:
    // The form is made the active window because the test then sends key presses to it; the short
    // wait lets the show and activation events be handled first.
    void showKeyboardPage()
    {
        auto* pages = find<QTabWidget>(QStringLiteral("PageControlMade"));
        pages->setCurrentWidget(find(QStringLiteral("TabSheetKeyboard")));
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form);
        QTest::qWait(20);
    }
    // Saves the present figure settings through the command and returns the path, ready to be
    // queued as the answer of a file dialog. A failed save is recorded by the EXPECT, yet the path
    // is still returned.
    QString figureSetup()
    {
        const QString file = path(QStringLiteral("spiral.fls"));
        EXPECT_TRUE(Commands().run(QStringLiteral("figure.saveSetup"), {file}));
        return file;
    }
    // Waits, the windows' timers running, until done() says so (at most 2 s).
    template <class F> static bool WaitFor(F done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 2000)
            QTest::qWait(5);
        // Asked once more after the loop, so a condition that came true during the last wait still
        // counts even though the time is up.
        return done();
    }
};

TEST_F(CueGridWindowTest, TheKeyboardPageLoadsByRightClickAndFiresByClickAndKey)
{
    showKeyboardPage();
    auto* key3 = find<TSpeedButton>(QStringLiteral("SpeedButtonKey3"));
    auto* key31 = find<TSpeedButton>(QStringLiteral("SpeedButtonKey31"));
    ASSERT_TRUE(key3 && key31);
    EXPECT_EQ(key3->text(), QStringLiteral("3"));
    EXPECT_EQ(key3->toolTip(), QStringLiteral("Правая кнопка мыши - загрузка файла в кнопку"));

    // an effect button takes a figure set-up
    const QString fls = figureSetup();
    // The answer is queued first, because the dialog opens and takes it while the signal below is
    // being emitted.
    dialogs.answerFile(fls);
    Q_EMIT key31->customContextMenuRequested(QPoint(5, 5));
    ASSERT_EQ(Cues().sheet().pad(1, 31)->kind, CueKind::FigureSetup);
    EXPECT_TRUE(key31->toolTip().startsWith(QStringLiteral("spiral\n")));
    // a file button takes a frame file; a cancelled dialog loads nothing
    const QString ilz = path(QStringLiteral("one.ilz"));
    ASSERT_TRUE(Commands().run(QStringLiteral("frame.save"), {ilz}));
    // An answer without a value stands for a dialog the user cancelled.
    dialogs.answerFile(std::nullopt);
    Q_EMIT key3->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(Cues().sheet().pad(1, 3)->empty());
    dialogs.answerFile(ilz);
    Q_EMIT key3->customContextMenuRequested(QPoint(5, 5));
    ASSERT_EQ(Cues().sheet().pad(1, 3)->kind, CueKind::FrameFile);
    // loading is a step of undo
    EXPECT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    EXPECT_TRUE(Cues().sheet().pad(1, 3)->empty());
    // Redo also puts the frame file back into pad 3, which the key test further down copies and
    // fires.
    EXPECT_TRUE(Commands().run(QStringLiteral("edit.redo")));

    // a click fires the set-up (a toggle: lit until the next click)
    QTest::mouseClick(key31, Qt::LeftButton);
    EXPECT_TRUE(Cues().lit(1, 31));
    EXPECT_TRUE(key31->isChecked());
    QTest::mouseClick(key31, Qt::LeftButton);
    EXPECT_FALSE(Cues().lit(1, 31));
    EXPECT_FALSE(key31->isChecked());

    // the button's own key: "3" reads the frame file into the show
    const int32_t lastBefore = LastKadr;
    // The loaded cue is copied and only its mode is changed to Flash, so that the light follows
    // the key: on while it is held, out at the release.
    Cue flash = *Cues().sheet().pad(1, 3);
    flash.mode = PadMode::Flash;
    Cues().setCue(1, 3, flash, "t");
    QTest::keyPress(form, Qt::Key_3, Qt::NoModifier);
    EXPECT_TRUE(Cues().lit(1, 3));
    EXPECT_TRUE(key3->isChecked());
    QTest::keyRelease(form, Qt::Key_3, Qt::NoModifier);
    EXPECT_FALSE(Cues().lit(1, 3));
    // Asks only that the show has not become shorter; the number of frames read from the file is
    // not fixed here.
    EXPECT_GE(LastKadr, lastBefore);
}

TEST_F(CueGridWindowTest, TheCueGridWindowShowsPadsLitStateMasterAndBlackout)
{
    ASSERT_TRUE(Commands().run(QStringLiteral("window.cueGrid")));
    // Checked before use, since the lines that follow go through this pointer.
    ASSERT_TRUE(CueGridForm);
    EXPECT_TRUE(CueGridForm->isVisible());
    EXPECT_EQ(CueGridForm->windowTitle(), QStringLiteral("Пульт"));
    EXPECT_TRUE(CueGridForm->findChild<QAction*>(QStringLiteral("itemCueGrid")) == nullptr);
    EXPECT_TRUE(form->findChild<QAction*>(QStringLiteral("itemCueGrid")));

    // page 1 is the Keyboard page: its pads show their keys
    EXPECT_EQ(CueGridForm->pad(11)->text(), QStringLiteral("Q"));
    // Pad 64 has no key of its own, so its caption is empty.
    EXPECT_EQ(CueGridForm->pad(64)->text(), QString());
    // the effects of the moment into pad 12 through its menu, a flash
    QMenu* menu = CueGridForm->padMenu(12);
    menu->findChild<QAction*>(QStringLiteral("itemCueCapture"))->trigger();
    ASSERT_EQ(Cues().sheet().pad(1, 12)->kind, CueKind::EffectPreset);
    // The menu is fetched again, so the flash choice is made on a menu asked for after the pad was
    // filled.
    menu = CueGridForm->padMenu(12);
    menu->findChild<QAction*>(QStringLiteral("itemCueFlash"))->trigger();
    EXPECT_EQ(Cues().sheet().pad(1, 12)->mode, PadMode::Flash);
    EXPECT_EQ(CueGridForm->pad(12)->text(), QStringLiteral("W\nЭффект"));
    // Press and release are sent apart, because a flash pad is lit only between them and a whole
    // click would leave nothing to look at.
    QTest::mousePress(CueGridForm->pad(12), Qt::LeftButton);
    EXPECT_TRUE(Cues().lit(1, 12));
    EXPECT_TRUE(CueGridForm->pad(12)->isChecked());
    EXPECT_TRUE(find<TSpeedButton>(QStringLiteral("SpeedButtonKey12"))->isChecked()); // the same pad
    QTest::mouseRelease(CueGridForm->pad(12), Qt::LeftButton);
    EXPECT_FALSE(Cues().lit(1, 12));
    EXPECT_FALSE(CueGridForm->pad(12)->isChecked());

    // another page
    QTest::mouseClick(CueGridForm->findChild<QToolButton*>(QStringLiteral("SpeedButtonCuePage2")), Qt::LeftButton);
    EXPECT_EQ(CueGridForm->page(), 2);
    // The letters belong to page 1 alone: pad 11 shows Q there and nothing here.
    EXPECT_EQ(CueGridForm->pad(11)->text(), QString());

    // the master and the blackout reach the output frame at the next tick
    auto* master = CueGridForm->findChild<QSlider*>(QStringLiteral("TrackBarCueMaster"));
    master->setValue(50);
    EXPECT_EQ(Cues().master(), 50);
    auto* blackout = CueGridForm->findChild<QToolButton*>(QStringLiteral("SpeedButtonCueBlackout"));
    QTest::mouseClick(blackout, Qt::LeftButton);
    EXPECT_TRUE(Cues().blackout());
    // The circle gives the output points to blank; with an empty frame the blackout could not be
    // seen.
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.circle")));
    // A length above zero is part of the condition, so that blanked attributes left in an empty
    // buffer do not end the wait too early.
    ASSERT_TRUE(WaitFor([] { return UsbBuffer[LengSlot] > 0 && AttrBlanked(UsbAttr[0]) && AttrBlanked(UsbAttr[1]); }));
    // The length slot holds the index of the last point, not the number of points, so the loop
    // includes it: a value of 99 means points 0 to 99.
    for (int i = 0; i <= BoundedLeng(UsbBuffer[LengSlot]); ++i)
        ASSERT_TRUE(AttrBlanked(UsbAttr[i])) << i;
    QTest::mouseClick(blackout, Qt::LeftButton);
    EXPECT_FALSE(Cues().blackout());
    ASSERT_TRUE(WaitFor([] { return !AttrBlanked(UsbAttr[1]); }));
    // The master stands at 50 percent and a full channel is 255; half of that is 127.5, so 128
    // leaves room for rounding up.
    EXPECT_LE(DecodeAttr(UsbAttr[1]).g, 128); // dimmed by the master
}

TEST_F(CueGridWindowTest, OscFromTheWindowFiresAPadAndNeverArmsUnlessAllowed)
{
    ASSERT_TRUE(Commands().run(QStringLiteral("window.cueGrid")));
    auto* on = CueGridForm->findChild<QCheckBox*>(QStringLiteral("CheckBoxOscOn"));
    auto* port = CueGridForm->findChild<QSpinBox*>(QStringLiteral("SpinEditOscPort"));
    auto* address = CueGridForm->findChild<QLineEdit*>(QStringLiteral("EditOscAddress"));
    auto* arm = CueGridForm->findChild<QCheckBox*>(QStringLiteral("CheckBoxArmFromOutside"));
    ASSERT_TRUE(on && port && address && arm);
    // The state of a first start: the port is filled in, but the server is off and arming from
    // outside is not permitted.
    EXPECT_EQ(port->value(), 7700);
    EXPECT_FALSE(on->isChecked());
    EXPECT_FALSE(arm->isChecked());
    EXPECT_FALSE(Osc().running());
    EXPECT_TRUE(CueGridForm->findChild<QLabel*>(QStringLiteral("LabelOscState"))->text().contains(QStringLiteral("7700")));

    // a private loopback port
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The port field stays 0, which makes bind pick a free port; getsockname then reads its
    // number. The socket must be closed before the server is started, or the server could not take
    // the same port.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    address->setText(QStringLiteral("127.0.0.1"));
    port->setValue(ntohs(a.sin_port));
    // Ticking the box starts the server at once, so address and port have to be set before it.
    on->setChecked(true);
    ASSERT_TRUE(Osc().running()) << Osc().error().toStdString();
    EXPECT_EQ(Osc().port(), ntohs(a.sin_port));

    Cue pad;
    pad.kind = CueKind::Command;
    pad.command = QStringLiteral("view.refresh");
    // Page 3 and pad 5 are different numbers, so an address read in the wrong order would light
    // another pad. The page is then shown, because pad(5) of the window gives the button of the
    // page on view.
    Cues().setCue(3, 5, pad, "t");
    QTest::mouseClick(CueGridForm->findChild<QToolButton*>(QStringLiteral("SpeedButtonCuePage3")), Qt::LeftButton);
    // Sends one message with the oscsend program to the port the server really uses. The end of
    // that process says only that the message was sent, so every call is followed by a WaitFor on
    // its effect.
    const auto send = [&](const QStringList& message) {
        QProcess p;
        p.start(QStringLiteral("oscsend"), QStringList{QStringLiteral("127.0.0.1"), QString::number(Osc().port())} + message);
        ASSERT_TRUE(p.waitForFinished(5000));
    };
    send({QStringLiteral("/orv/cue/3/5")});
    ASSERT_TRUE(WaitFor([] { return Cues().lit(3, 5); })); // the window's effects tick applied it
    EXPECT_TRUE(CueGridForm->pad(5)->isChecked());
    send({QStringLiteral("/orv/output/arm")});
    // The refusal is waited for before the armed state is looked at: until the message has been
    // handled, a disarmed output proves nothing.
    ASSERT_TRUE(WaitFor([] { return Osc().counters().refused >= 1; }));
    EXPECT_FALSE(ProgramOutputs->armed());
    EXPECT_TRUE(CueGridForm->findChild<QLabel*>(QStringLiteral("LabelOscState"))->text().contains(QStringLiteral("отвергнуто 1")));
    arm->setChecked(true);
    EXPECT_TRUE(ArmingFromOutsideAllowed());
    send({QStringLiteral("/orv/output/arm")}); // allowed, but no device was picked: still disarmed
    // The counter adds up: 1 from the arm without permission, 2 from this one, which was permitted
    // but still refused.
    ASSERT_TRUE(WaitFor([] { return Osc().counters().refused >= 2; }));
    EXPECT_FALSE(ProgramOutputs->armed());
    on->setChecked(false);
    EXPECT_FALSE(Osc().running());
}

// A frames pad plays its own range, at its speed, looping or not by its own
// flag (the show's "Повтор без конца" stays as it was); its light follows the
// playing, and putting the pad out stops it.
TEST_F(CueGridWindowTest, AFramesPadPlaysOnlyItsRangeAndItsLightFollowsThePlaying)
{
    // Ten frames, 0 to 9, each with a different first coordinate, 1000 to 1009.
    for (int k = 0; k <= 9; ++k)
        Kadr(k)[0] = 1000 + k;
    LastKadr = 9;
    // Starts outside the first case's range, 2 to 4, so finding frame 2 after the press shows that
    // the pad moved there.
    CurrentKadr = 7;
    // The show's own repeat is on, so a pad that followed it instead of its own flag would never
    // end in the case that plays once.
    Document().setChoice(ShowChoice::Repeat, true);
    ASSERT_TRUE(Commands().run(QStringLiteral("window.cueGrid")));
    auto* play = find<TSpeedButton>(QStringLiteral("SpeedButtonPlay"));
    ASSERT_TRUE(play);
    std::vector<int> shown;
    // Notes the current frame at every frameShown signal. The checks of each case read this list,
    // not just the frame that stands at the end.
    const auto watch = QObject::connect(&Player(), &ShowPlayer::frameShown, [&] { shown.push_back(CurrentKadr); });

    struct Case {
        const char* what;
        PadMode mode;
        int first, last, speed;
        bool loop;
    };
    // One case ends by itself and three loop; among them are both pad modes, speeds 1 to 3 and a
    // range of a single frame, whose first and last are equal.
    for (const Case& c : {Case{"once, toggle", PadMode::Toggle, 2, 4, 1, false},
                          Case{"looping, flash", PadMode::Flash, 5, 6, 2, true},
                          Case{"looping, toggle", PadMode::Toggle, 8, 9, 3, true},
                          Case{"one frame, toggle", PadMode::Toggle, 3, 3, 1, true}}) {
        SCOPED_TRACE(c.what);
        Cue cue;
        cue.kind = CueKind::Frames;
        cue.mode = c.mode;
        cue.firstKadr = c.first;
        cue.lastKadr = c.last;
        cue.speed = c.speed;
        cue.loop = c.loop;
        Cues().setCue(1, 20, cue, "t");
        // Emptied just before the press, so the first entry is the frame this press shows.
        shown.clear();
        QTest::mousePress(CueGridForm->pad(20), Qt::LeftButton);
        // A flash pad stays held down here, since its release would stop the frames; a toggle pad
        // gets its release and plays on.
        if (c.mode != PadMode::Flash)
            QTest::mouseRelease(CueGridForm->pad(20), Qt::LeftButton);
        ASSERT_TRUE(Player().playsFrames());
        EXPECT_EQ(CurrentKadr, c.first);
        EXPECT_TRUE(play->down());
        EXPECT_TRUE(Cues().lit(1, 20));
        EXPECT_TRUE(CueGridForm->pad(20)->isChecked());
        EXPECT_EQ(SettingsBlock[Slot::PlaybackPeriod], c.speed);
        // The tape timer's handler is called directly, so the case does not depend on real time.
        // Twelve calls bound the looping cases, which have no end of their own; the one that plays
        // once leaves the loop as soon as playing stops.
        for (int tick = 0; tick < 12 && Player().playing(); ++tick)
            form->TimerTapeTimer();
        ASSERT_FALSE(shown.empty());
        for (int k : shown) {
            EXPECT_GE(k, c.first);
            EXPECT_LE(k, c.last);
        }
        EXPECT_EQ(shown.front(), c.first);
        // Together with the bounds above this shows that the whole range was reached: for 2 to 4,
        // no entry below 2 or above 4, the first is 2 and the highest is 4.
        EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), c.last);
        if (!c.loop) {
            // the end: the range's first frame stands, the pad is out, PLAY up
            EXPECT_FALSE(Player().playing());
            EXPECT_EQ(CurrentKadr, c.first);
            EXPECT_FALSE(Cues().lit(1, 20));
            EXPECT_FALSE(CueGridForm->pad(20)->isChecked());
            EXPECT_FALSE(play->down());
            // This pad is already out, and the click further down would start it again.
            continue;
        }
        EXPECT_TRUE(Player().playsFrames());
        // Three showings of the first frame mean the start and two returns: for 8 to 9 at least 8,
        // 9, 8, 9, 8.
        EXPECT_GE(std::count(shown.begin(), shown.end(), c.first), 3); // again and again from its first frame
        // Putting the pad out stops its frames.
        if (c.mode == PadMode::Flash) {
            // Each mode goes out in its own way: the flash by its release, the toggle by a second
            // click.
            QTest::mouseRelease(CueGridForm->pad(20), Qt::LeftButton);
        } else {
            QTest::mouseClick(CueGridForm->pad(20), Qt::LeftButton);
        }
        EXPECT_FALSE(Player().playing());
        EXPECT_FALSE(Cues().lit(1, 20));
        EXPECT_FALSE(play->down());
    }
    // Still on after the pads, even though one of them played with its own loop flag off.
    EXPECT_TRUE(Document().choice(ShowChoice::Repeat));

    // "Стоп" ends a range too, and its pad goes out; a frames pad past the show's end is refused.
    Cue cue;
    cue.kind = CueKind::Frames;
    cue.firstKadr = 1;
    cue.lastKadr = 3;
    cue.loop = true;
    Cues().setCue(1, 21, cue, "t");
    QTest::mouseClick(CueGridForm->pad(21), Qt::LeftButton);
    ASSERT_TRUE(Cues().lit(1, 21));
    ASSERT_TRUE(Commands().run(QStringLiteral("playback.stop")));
    EXPECT_FALSE(Cues().lit(1, 21));
    EXPECT_FALSE(CueGridForm->pad(21)->isChecked());
    // The show ends at frame 9, so a range of 10 to 12 has no frame to play and the pad must stay
    // dark.
    cue.firstKadr = 10;
    cue.lastKadr = 12;
    Cues().setCue(1, 22, cue, "t");
    QTest::mouseClick(CueGridForm->pad(22), Qt::LeftButton);
    EXPECT_FALSE(Player().playing());
    EXPECT_FALSE(Cues().lit(1, 22));
    // The connected lambda refers to the local list, so the connection must end before that list
    // does.
    QObject::disconnect(watch);
}

// A timeline-section pad plays its section through "timeline.playSection",
// with its from and to in seconds.
TEST_F(CueGridWindowTest, ATimelineSectionPadPlaysItsSectionByItsCommand)
{
    // The command's functions are copied, not referred to, because setRun below replaces them and
    // they are needed again later. If the command is not there, both copies stay empty.
    const Command* offered = Commands().find(QStringLiteral("timeline.playSection"));
    const auto body = offered ? offered->run : std::function<bool(const CommandArgs&)>{};
    const auto enabled = offered ? offered->enabled : std::function<bool()>{};
    std::vector<CommandArgs> calls;
    // Notes the arguments and passes them on to the command's own function, so the pad gets the
    // real result; without such a function it is told the command succeeded.
    const auto record = [&](const CommandArgs& args) {
        calls.push_back(args);
        return body ? body(args) : true;
    };
    if (offered) {
        Commands().setRun(QStringLiteral("timeline.playSection"), record, enabled);
    } else {
        Command c;
        c.id = QStringLiteral("timeline.playSection");
        c.run = record;
        Commands().add(std::move(c));
    }
    ASSERT_TRUE(Commands().run(QStringLiteral("window.cueGrid")));
    Cue cue;
    cue.kind = CueKind::TimelineSection;
    cue.fromSeconds = 1.5;
    cue.toSeconds = 4.25;
    Cues().setCue(1, 30, cue, "t");
    QTest::mouseClick(CueGridForm->pad(30), Qt::LeftButton);
    // Put back before the ASSERT lines, because a failing one leaves the test at once and the
    // command would keep a function that refers to the dead local list. If the command was added
    // here, the empty copies replace it just the same.
    Commands().setRun(QStringLiteral("timeline.playSection"), body, enabled);
    ASSERT_EQ(calls.size(), 1u);
    // The arguments come in the order from, to: 1.5 and then 4.25.
    ASSERT_EQ(calls[0].size(), 2);
    EXPECT_DOUBLE_EQ(calls[0][0].toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(calls[0][1].toDouble(), 4.25);
}

} // namespace

namespace {

// The guide's chapter on the cue grid opens from its contents, in both languages.
TEST_F(CueGridWindowTest, TheGuideLinksToTheChapterOnTheCueGridAndOsc)
{
    // Both guides are read from the program's built-in resources, so a chapter left out of them
    // fails at open. The words looked for are the OSC addresses and 7700, the port the window
    // offers at first.
    for (const char* language : {"ru", "en"}) {
        const QString guide = QStringLiteral(":/guide/%1/guide.md").arg(QLatin1String(language));
        QFile file(guide);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("](cues.md)"))) << language;
        QFile chapter(QStringLiteral(":/guide/%1/cues.md").arg(QLatin1String(language)));
        ASSERT_TRUE(chapter.open(QIODevice::ReadOnly)) << language;
        const QString text = QString::fromUtf8(chapter.readAll());
        for (const char* address : {"/orv/cue/", "/orv/effect/", "/orv/command/", "/orv/output/blackout",
                                    "/orv/output/arm", "/orv/subscribe", "7700"})
            EXPECT_TRUE(text.contains(QLatin1String(address))) << language << " " << address;
    }
}

} // namespace
