// The laser output window through the running program: disarmed at every
// start with the published start values, a device found by a scan on
// 127.0.0.1, arm and stop, the stop key from every window, a device change,
// a lost device, the settings at the next start, the Options window's device
// labels, the hand-over while the window's thread is blocked, and the close
// message on exit and on SIGTERM, SIGINT and SIGHUP.
#include "core/store.h"
#include "support/app_fixture.h"
#include "support/idn_responder.h"
#include "ui/toolkit/quit_signals.h"
#include "ui/windows/about_form.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/laser_output_form.h"
#include "ui/windows/window_gl_form.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWindow>

#include <csignal>
#include <thread>

namespace {

// The tests click the real controls of the running program's laser output window and check the
// outcome in three places: the widgets, the output stage behind ProgramOutputs, and an
// IdnResponder that records what reached it. The usual path is findAndChoose, then arm, then the
// act under test, and arm needs a chosen device and an unticked arm box. Tests that restart the
// program call DestroyAppWindows and CreateAppWindows and must then set form to the new BaseForm.
// The test's thread mostly runs no event loop, so timer handlers are called by hand and network
// results are awaited with waitFor.
class LaserOutputTest : public AppFixture {
protected:
    // Reads the global on each call, so after a restart of the windows it gives the new window; a
    // pointer kept from before the restart would dangle.
    TLaserOutputForm* win() const { return LaserOutputForm; }
    LaserOutputs& outputs() const { return *ProgramOutputs; }
    template <class T = QWidget> T* control(const char* name) const
    {
        return FindControl<T>(LaserOutputForm, QString::fromLatin1(name));
    }
    // Adds the unit's address (no broadcast in tests), scans and picks the first device.
    void findAndChoose(const IdnResponder& unit)
    {
        // Broadcast goes off before the scan, so that only the listed addresses are asked.
        control<TCheckBox>("CheckBoxBroadcast")->setChecked(false);
        control<QLineEdit>("EditAddress")->setText(QString::fromStdString(unit.addressText()));
        control<TSpeedButton>("SpeedButtonAddAddress")->click();
        outputs().scanWaitMs = 150;
        control<TSpeedButton>("SpeedButtonScan")->click();
        // The list is read straight after the click, with no wait, so the scan must finish inside
        // the click. A failed ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_GE(control<QListWidget>("ListBoxDevices")->count(), 1);
        // Takes the last row: row 0 when one device was found, row 1 when there are two.
        control<QListWidget>("ListBoxDevices")->setCurrentRow(control<QListWidget>("ListBoxDevices")->count() - 1);
    }
    void arm(const IdnResponder& unit)
    {
        // The count is taken before the click, because a unit armed earlier in the same test has
        // already recorded messages. With 10 recorded before, the wait below ends at 13.
        const std::size_t before = unit.streamCount();
        // A click toggles the box, so calling this while armed would disarm and fail the next
        // check.
        control<TCheckBox>("CheckBoxArm")->click();
        ASSERT_TRUE(control<TCheckBox>("CheckBoxArm")->isChecked());
        ASSERT_TRUE(outputs().stage().armed());
        ASSERT_TRUE(unit.waitFor([&] { return unit.streamCount() > before + 2; }));
    }
    // A lit line of n points across the middle of the output frame.
    static void DrawLine(int n = 100)
    {
        // Each point takes two slots, the even one running along the line and the odd one
        // constant. The step is an integer: n = 100 gives 8000000, so the points run from
        // -400000000 to 392000000 and stop one step short of the far end.
        for (int j = 0; j < n; ++j) {
            UsbBuffer[2 * j] = -400000000 + j * (800000000 / n);
            UsbBuffer[2 * j + 1] = 100000000;
        }
        // The slot holds the index of the last point, not the count: 99 for 100 points.
        UsbBuffer[LengSlot] = n - 1;
    }
};

TEST_F(LaserOutputTest, StartsHiddenDisarmedWithThePublishedStartValues)
{
    // An ASSERT, because the lines below dereference the window.
    ASSERT_NE(win(), nullptr);
    EXPECT_FALSE(win()->isVisible());
    EXPECT_EQ(win()->windowTitle(), QStringLiteral("Лазерный выход"));
    EXPECT_EQ(win()->parentWidget(), form); // transient for the main window
    EXPECT_TRUE(win()->isWindow());
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    EXPECT_EQ(control<TCheckBox>("CheckBoxArm")->text(), QStringLiteral("Вывод включён"));
    EXPECT_EQ(control<TSpeedButton>("SpeedButtonStop")->text(), QStringLiteral("СТОП"));
    EXPECT_FALSE(outputs().stage().armed());
    const OptimiserSettings s = win()->optimiserSettings();
    EXPECT_EQ(s.pointRate, 30000);
    // Both steps are rounded to the nearest whole number: a 16-bit range of 65536 gives 2621.44
    // here and 6553.6 for the blank step.
    EXPECT_EQ(s.litStep, 2621);   // 1/25 of the range
    EXPECT_EQ(s.blankStep, 6554); // 1/10
    EXPECT_EQ(s.anchorPoints, 8);
    EXPECT_EQ(s.dwellMicros180, 330);
    EXPECT_EQ(s.scanSizePercent, 100);
    // Arming without a device does nothing but say so.
    control<TCheckBox>("CheckBoxArm")->click();
    // The click itself ticks the box, so the window has to take the tick back when the arm is
    // refused.
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    EXPECT_FALSE(outputs().stage().armed());
}

TEST_F(LaserOutputTest, ScanAsksOnlyWhomItIsToldAndCountsBadReplies)
{
    control<TCheckBox>("CheckBoxBroadcast")->setChecked(false);
    // With broadcast off and no address listed there is nobody to ask, so the click below must end
    // in the message and not in an empty result.
    EXPECT_TRUE(win()->scanTargets().empty());
    control<TSpeedButton>("SpeedButtonScan")->click();
    EXPECT_EQ(control<QListWidget>("ListBoxDevices")->count(), 0);
    EXPECT_EQ(control<QLabel>("LabelScan")->text(), QStringLiteral("Некого спрашивать: добавьте адрес"));
    // A typing error is refused, not scanned.
    control<QLineEdit>("EditAddress")->setText(QStringLiteral("127.0.0.1:99999"));
    control<TSpeedButton>("SpeedButtonAddAddress")->click();
    // 99999 is above 65535, the highest port number, so the text must not reach the list. If it
    // did, the target count of 1 further down would fail too.
    EXPECT_EQ(control<QListWidget>("ListBoxAddresses")->count(), 0);
    IdnResponder unit("Noisy");
    // Must come before the scan in findAndChoose. The bad replies are counted in the label but
    // must neither hide the good one nor add rows.
    unit.sendBadRepliesFirst();
    findAndChoose(unit);
    ASSERT_EQ(win()->scanTargets().size(), 1u);
    EXPECT_EQ(win()->scanTargets()[0], unit.address());
    EXPECT_EQ(control<QListWidget>("ListBoxDevices")->count(), 1);
    EXPECT_EQ(control<QLabel>("LabelScan")->text(), QStringLiteral("Найдено: 1, отброшено пакетов: 3"));
}

TEST_F(LaserOutputTest, UsbButtonKeepsItsWorkAndOpensTheWindow)
{
    find<TSpeedButton>(QStringLiteral("SpeedButtonNeoUSB"))->click();
    // The button keeps its earlier effect, starting the polling timer, besides opening the window.
    EXPECT_TRUE(Part<QTimer>(form, "TimerPolling")->isActive());
    EXPECT_TRUE(win()->isVisible());
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    win()->close();
    EXPECT_FALSE(win()->isVisible());
    // Closing must only hide the window: other code goes on using this global.
    EXPECT_NE(LaserOutputForm, nullptr);
}

TEST_F(LaserOutputTest, ArmStreamsAndStopEndsWithTheCloseWhileOptionsShowTheDevice)
{
    IdnResponder unit("Bench projector");
    findAndChoose(unit);
    EXPECT_TRUE(control<QLabel>("LabelDevice")->text().contains(QStringLiteral("Bench projector")));
    DrawLine();
    form->TimerEffectsTimer();
    arm(unit);
    // Looks the label up anew at each call, so the same helper reads the texts both while armed
    // and after the stop.
    const auto label = [](const char* name) { return FormTools->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    FormTools->ReturnTools();
    EXPECT_EQ(label("LabAllDevise"), QStringLiteral("Bench projector / Laser"));
    EXPECT_EQ(label("LabSerialNomber"), QString::fromStdString(unit.addressText()));
    EXPECT_EQ(label("LabTipFtdi"), QStringLiteral("IDN"));
    // Called by hand, since no event loop runs here to fire the timer.
    win()->TimerLaserStatusTimer();
    EXPECT_TRUE(control<QLabel>("LabelSent")->text().contains(QStringLiteral("кадров")));
    EXPECT_GT(outputs().stage().framesSent(), 0u);

    control<TSpeedButton>("SpeedButtonStop")->click();
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    EXPECT_FALSE(outputs().stage().armed());
    // The close arrives over the network, so it is awaited, while the box and the stage are
    // already checked right after the click.
    EXPECT_TRUE(unit.waitFor([&] { return unit.closeReceived(); }));
    // ReturnTools is not called again after the stop, so the stop itself must put the stored texts
    // back in the Options window.
    EXPECT_EQ(label("LabAllDevise"), DeviceText);
    EXPECT_EQ(label("LabSerialNomber"), SerialNumberText);
    EXPECT_EQ(label("LabTipFtdi"), DeviceTypeText);
}

// A pick, an arm and a stop that come to the outputs from elsewhere (a key,
// a signal, later a cue grid) show in the window as the user's own do.
TEST_F(LaserOutputTest, TheWindowShowsWhatOthersDoToTheOutputs)
{
    IdnResponder unit("Cue projector");
    // The same steps as findAndChoose but without choosing a row, because the selection must come
    // from the pick made on the outputs.
    control<TCheckBox>("CheckBoxBroadcast")->setChecked(false);
    control<QLineEdit>("EditAddress")->setText(QString::fromStdString(unit.addressText()));
    control<TSpeedButton>("SpeedButtonAddAddress")->click();
    outputs().scanWaitMs = 150;
    control<TSpeedButton>("SpeedButtonScan")->click();
    auto* list = control<QListWidget>("ListBoxDevices");
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->selectedItems().isEmpty());

    // From here to the end no control of the window is touched; what it shows can only come from
    // the outputs telling it of the change.
    ASSERT_TRUE(outputs().pick(LaserDeviceKind::Idn, 0));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_TRUE(control<QLabel>("LabelDevice")->text().contains(QStringLiteral("Cue projector")));
    DrawLine();
    form->TimerEffectsTimer();
    ASSERT_EQ(outputs().arm(), ArmRefusal::None);
    EXPECT_TRUE(control<TCheckBox>("CheckBoxArm")->isChecked());
    EXPECT_TRUE(control<QLabel>("LabelLinkState")->text().startsWith(QStringLiteral("Вывод идёт: Cue projector")));
    EXPECT_EQ(FormTools->findChild<QLabel*>(QStringLiteral("LabTipFtdi"))->text(), QStringLiteral("IDN"));
    EXPECT_TRUE(unit.waitFor([&] { return unit.streamCount() > 2; }));

    outputs().stop();
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    EXPECT_EQ(control<QLabel>("LabelLinkState")->text(), QStringLiteral("Вывод выключен"));
    EXPECT_EQ(FormTools->findChild<QLabel*>(QStringLiteral("LabTipFtdi"))->text(), DeviceTypeText);
    EXPECT_TRUE(unit.waitFor([&] { return unit.closeReceived(); }));
    // Stopping keeps the device chosen; forget is what clears both the row and the label.
    outputs().forget();
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(control<QLabel>("LabelDevice")->text(), QStringLiteral("Устройство не выбрано"));
}

TEST_F(LaserOutputTest, TheStopKeyDisarmsFromEveryWindow)
{
    IdnResponder unit;
    findAndChoose(unit);
    WindowGLForm->show();
    FormTools->show();
    std::vector<std::pair<std::string, QObject*>> targets = {
        {"main window", form}, {"Options", FormTools}, {"simulator", WindowGLForm},
        {"laser output", win()}, {"About", AboutForm}};
    // The simulator's picture is a QWindow and not a QWidget, so it is missing from the widget
    // list above and has to be found among the application's windows.
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->inherits("QOpenGLWindow"))
            targets.emplace_back("simulator picture", w);
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        // Armed anew in each round, since the key press of the round before has disarmed the
        // output.
        arm(unit);
        const auto closesIn = [](const std::vector<std::vector<uint8_t>>& s) {
            return std::size_t(std::count_if(s.begin(), s.end(), [](const auto& p) { return p[0] == idn::ChannelMessageClose; }));
        };
        // The unit keeps the messages of earlier rounds, so only a close beyond this count proves
        // that this window's key worked: with 2 recorded, a third is needed.
        const std::size_t closes = closesIn(unit.stream());
        // QTest::keyClick has separate overloads for widgets and windows, so the target's real
        // type picks the call.
        if (auto* w = qobject_cast<QWidget*>(target))
            QTest::keyClick(w, Qt::Key_Pause);
        else
            QTest::keyClick(static_cast<QWindow*>(target), Qt::Key_Pause);
        EXPECT_FALSE(outputs().stage().armed());
        EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
        EXPECT_TRUE(unit.waitFor([&] { return closesIn(unit.stream()) > closes; }));
    }
}

TEST_F(LaserOutputTest, NoOtherCommandUsesTheStopKey)
{
    int actions = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAction* a : top->findChildren<QAction*>()) {
            ++actions;
            for (const QKeySequence& k : a->shortcuts())
                EXPECT_NE(k, QKeySequence(LaserStopKey)) << a->objectName().toStdString();
        }
    // Guards against a pass with nothing checked, should no actions be found. The number is not
    // exact: the laser output window is both top-level and a child of the main window, so its
    // actions can be met twice.
    EXPECT_GT(actions, 10);
    // Without output the key does nothing else either.
    QTest::keyClick(form, Qt::Key_Pause);
    EXPECT_FALSE(outputs().stage().armed());
}

TEST_F(LaserOutputTest, ChangingTheDeviceWhileArmedDisarmsFirst)
{
    IdnResponder a("A"), b("B");
    findAndChoose(a);
    control<QLineEdit>("EditAddress")->setText(QString::fromStdString(b.addressText()));
    control<TSpeedButton>("SpeedButtonAddAddress")->click();
    control<TSpeedButton>("SpeedButtonScan")->click();
    auto* list = control<QListWidget>("ListBoxDevices");
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(0);
    // The order of the rows is not assumed: the name at the start of row 0 tells which unit has to
    // receive the stream.
    arm(list->item(0)->text().startsWith(QLatin1Char('A')) ? a : b);
    const IdnResponder& first = list->item(0)->text().startsWith(QLatin1Char('A')) ? a : b;
    list->setCurrentRow(1);
    EXPECT_FALSE(outputs().stage().armed());
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    // The close must go to the unit that was streaming, not to the one just chosen.
    EXPECT_TRUE(first.waitFor([&] { return first.closeReceived(); }));
}

// The unit picked last time is known again by its unit ID and service, at
// whatever address it answers, and only then picked again, disarmed.
TEST_F(LaserOutputTest, TheLastSessionsUnitIsPickedAgainOnlyWhenItsUnitIdAnswers)
{
    // Held by pointer so that it can go away in mid-test. The last argument tells the units apart:
    // 0x01 here and for "Back", 0x02 for "Other".
    auto picked = std::make_unique<IdnResponder>("Picked", 3, 0x01);
    findAndChoose(*picked);
    DestroyAppWindows();
    // From now on nothing answers for the old unit, so the first scan after the restart finds only
    // "Other".
    picked.reset();
    CreateAppWindows();
    form = BaseForm;
    IdnResponder other("Other", 3, 0x02);
    control<QLineEdit>("EditAddress")->setText(QString::fromStdString(other.addressText()));
    control<TSpeedButton>("SpeedButtonAddAddress")->click();
    outputs().scanWaitMs = 150;
    control<TSpeedButton>("SpeedButtonScan")->click();
    EXPECT_EQ(control<QListWidget>("ListBoxDevices")->count(), 1);
    EXPECT_EQ(outputs().chosenKind(), LaserDeviceKind::None) << "another unit is not the one picked";

    IdnResponder back("Back", 3, 0x01); // the same unit ID at a new port
    control<QLineEdit>("EditAddress")->setText(QString::fromStdString(back.addressText()));
    control<TSpeedButton>("SpeedButtonAddAddress")->click();
    control<TSpeedButton>("SpeedButtonScan")->click();
    ASSERT_EQ(outputs().chosenKind(), LaserDeviceKind::Idn);
    EXPECT_TRUE(control<QLabel>("LabelDevice")->text().contains(QStringLiteral("Back")));
    ASSERT_EQ(control<QListWidget>("ListBoxDevices")->selectedItems().size(), 1);
    EXPECT_TRUE(control<QListWidget>("ListBoxDevices")->selectedItems()[0]->text().contains(QStringLiteral("Back")));
    EXPECT_FALSE(outputs().stage().armed());
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    // Gives a wrongly started stream time to show up; without the wait the zero counts below could
    // pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(back.streamCount(), 0u);
    EXPECT_EQ(other.streamCount(), 0u);
}

TEST_F(LaserOutputTest, LosingTheDeviceDisarmsAndSaysSo)
{
    auto unit = std::make_unique<IdnResponder>();
    findAndChoose(*unit);
    arm(*unit);
    // Destroying the responder while armed plays the part of a device that vanishes.
    unit.reset();
    // Waits in steps of 10 ms, 100 at the most, so about a second. The status tick is called by
    // hand in each step because the timer cannot fire while this thread sleeps.
    for (int i = 0; i < 100 && outputs().stage().armed(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        win()->TimerLaserStatusTimer();
    }
    EXPECT_FALSE(outputs().stage().armed());
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    EXPECT_TRUE(control<QLabel>("LabelLinkState")->text().startsWith(QStringLiteral("Связь потеряна")));
}

TEST_F(LaserOutputTest, SettingsComeBackAtTheNextStartDisarmed)
{
    IdnResponder unit;
    findAndChoose(unit);
    control<TSpinEdit>("SpinEditPointRate")->setValue(45000);
    control<TSpinEdit>("SpinEditZoneTop")->setValue(40);
    control<TSpinEdit>("SpinEditColourDelay")->setValue(3);
    // The program is closed while armed, to prove that the armed state is not among the settings
    // that come back.
    arm(unit);
    DestroyAppWindows();
    EXPECT_TRUE(unit.waitFor([&] { return unit.closeReceived(); }));
    CreateAppWindows();
    form = BaseForm;
    EXPECT_FALSE(control<TCheckBox>("CheckBoxArm")->isChecked());
    EXPECT_FALSE(outputs().stage().armed());
    EXPECT_EQ(control<TSpinEdit>("SpinEditPointRate")->value(), 45000);
    EXPECT_EQ(control<TSpinEdit>("SpinEditZoneTop")->value(), 40);
    EXPECT_EQ(control<TSpinEdit>("SpinEditColourDelay")->value(), 3);
    EXPECT_FALSE(control<TCheckBox>("CheckBoxBroadcast")->isChecked());
    ASSERT_EQ(control<QListWidget>("ListBoxAddresses")->count(), 1);
    EXPECT_EQ(control<QListWidget>("ListBoxAddresses")->item(0)->text(), QString::fromStdString(unit.addressText()));
    // The percentage becomes device units by integer division: 40 * 32767 / 100 = 13106.
    EXPECT_EQ(win()->optimiserSettings().zoneTop, 40 * 32767 / 100);
}

// The output thread keeps the point rate while the window's thread sleeps.
TEST_F(LaserOutputTest, StreamGoesOnWhileTheWindowThreadIsBlocked)
{
    IdnResponder unit;
    findAndChoose(unit);
    DrawLine(900); // about 30 ms a frame
    form->TimerEffectsTimer();
    arm(unit);
    const std::size_t before = unit.chunkArrivals().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(400)); // no event loop, no tick
    const auto arrivals = unit.chunkArrivals();
    // Runs the same line through the optimiser with the window's settings to learn how long one
    // pass really lasts, since points the optimiser adds lengthen it.
    const OptimisedFrame expected = [&] {
        OptimisedFrame f;
        OutputFrame frame;
        frame.count = 900;
        // 1800 values are 900 points of two coordinates.
        std::copy(UsbBuffer, UsbBuffer + 1800, frame.xy.begin());
        Optimise(frame, win()->optimiserSettings(), DevicePoint{}, f);
        return f;
    }();
    const double period = expected.durationMicros / 1e6;
    // Asks for 70 % of the passes that fit into the sleep. At 30 ms a pass that is 0.4 / 0.03 *
    // 0.7, cut to 9, so at least 10 new arrivals.
    ASSERT_GT(arrivals.size(), before + std::size_t(0.4 / period * 0.7));
    double longest = 0;
    // Starts at before + 1, so both ends of each measured gap lie after the arm helper returned;
    // the check above makes sure these entries exist.
    for (std::size_t i = before + 1; i < arrivals.size(); ++i)
        longest = std::max(longest, std::chrono::duration<double>(arrivals[i] - arrivals[i - 1]).count());
    // Allows one late pass and 5 ms of jitter: 65 ms for a 30 ms frame. A stream that waited for
    // this thread would show a gap near 400 ms.
    EXPECT_LT(longest, 2 * period + 0.005);
    control<TSpeedButton>("SpeedButtonStop")->click();
}

TEST_F(LaserOutputTest, ClosingTheProgramSendsTheClose)
{
    IdnResponder unit;
    findAndChoose(unit);
    arm(unit);
    DestroyAppWindows();
    EXPECT_TRUE(unit.waitFor([&] { return unit.closeReceived(); }));
    // The main window is gone, so the fixture's pointer must not be left on it.
    form = nullptr;
}

// The program's own quit signals, as the program installs them: each stops the
// output (blanked points, the close) before the main window closes.
TEST_F(LaserOutputTest, SigtermSigintAndSighupStopTheOutputWithTheClose)
{
    IdnResponder unit;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const auto closes = [&] {
            const auto s = unit.stream();
            return std::count_if(s.begin(), s.end(), [](const auto& p) { return p[0] == idn::ChannelMessageClose; });
        };
        findAndChoose(unit);
        // Installed anew in each round, because the handler captures that round's main window and
        // the restart at the end of the round destroys it.
        ASSERT_TRUE(InstallQuitSignals(form, [f = form] { f->CloseBySignal(); }));
        arm(unit);
        // One unit serves the three rounds and keeps its record, so the close must be one more
        // than those already there.
        const auto before = closes();
        ::raise(signal);
        // Events are pumped here because the signal's work is done from the event loop and not
        // inside raise. The loop ends at the disarm, or after 100 passes of up to 10 ms.
        for (int i = 0; i < 100 && outputs().stage().armed(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(outputs().stage().armed());
        EXPECT_TRUE(unit.waitFor([&] { return closes() > before; }));
        // The next start, as after a restart of the program.
        DestroyAppWindows();
        CreateAppWindows();
        // The next round's findAndChoose and signal handler need the new windows, so the fixture's
        // pointer follows them.
        form = BaseForm;
    }
}

TEST_F(LaserOutputTest, DisarmedTickHandsNothingOver)
{
    DrawLine();
    form->TimerEffectsTimer();
    // The drawn line has 100 points, so a count of 0 shows that the tick copied none of it.
    EXPECT_EQ(outputs().stage().frameToFill().count, 0); // the slot was never written
}

} // namespace
