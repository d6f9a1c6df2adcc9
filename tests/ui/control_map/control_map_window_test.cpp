// The control map's window, opened from the main menu: learning a mapping by
// picking a target and moving a control, changing a mapping's target and
// range, deleting one, and patching the DMX fixture.
#include "support/app_fixture.h"

#include "document/command_table.h"
#include "document/control_bindings.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/control_map_safety.h"
#include "live/cue_remote_arming.h"
#include "ui/program_windows.h"
#include "ui/windows/control_map_form.h"
#include "ui/windows/cue_grid_form.h"
#include "ui/windows/laser_output_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <vector>

namespace {
// Drives the control map window through its own widgets and posts MIDI events into the shared
// input object, then compares the shared map, the bound values and the widgets with each other. A
// test usually gets the window from open(), chooses a target with pick() and feeds events with
// move(), which waits until one has been applied. The map, the inputs and the arming permission
// are reached through global functions, so a restart is played by destroying the windows,
// resetting the lasting state and creating them again, after which form and the window pointer
// must be fetched anew.
class ControlMapWindow : public AppFixture {
protected:
    // The window is looked up as a child of the main window, so the pointer must not be used after
    // DestroyAppWindows(). The expectations here do not stop a test, and null comes back when the
    // action or the window is missing, which is why callers assert the result.
    TControlMapForm* open()
    {
        QAction* item = form->action(QStringLiteral("itemControlMap"));
        EXPECT_TRUE(item && item->isEnabled());
        if (!item)
            return nullptr;
        item->trigger();
        auto* w = form->findChild<TControlMapForm*>(QStringLiteral("ControlMapForm"));
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    // Takes the first entry whose text starts with textStart, so of several entries sharing a
    // prefix the topmost wins. Without a match the choice stays as it was and the test fails but
    // runs on.
    static void pick(QComboBox* combo, const QString& textStart)
    {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(textStart)) {
                combo->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no target " << textStart.toStdString();
    }
    // A control moved on a MIDI controller, as the JACK client hands it over.
    static void move(ControlSource source, int channel, int number, int value)
    {
        // Read before posting: were the event applied before the count was taken, the wait below
        // would see no increase and run into its 5 second limit.
        const int64_t before = TheControlInputs().appliedEvents();
        TheControlInputs().postMidi({{source, channel, number}, value});
        // qWaitFor keeps the event loop running, so queued work can be delivered while the test
        // waits.
        EXPECT_TRUE(QTest::qWaitFor([&] { return TheControlInputs().appliedEvents() > before; }, 5000));
    }
};

TEST_F(ControlMapWindow, LearnsAMappingFromTheNextMovedControlAndThenTheControlDrivesTheTarget)
{
    TControlMapForm* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TableMappings->rowCount(), 0);
    // The prefix goes through the window's own tr(), so it follows the language of the entries it
    // is compared with.
    pick(w->ComboTarget, w->tr("Регулятор %1").arg(QStringLiteral("beam.rotate")));
    EXPECT_TRUE(w->SpinLow->isEnabled());
    w->SpinLow->setValue(50);
    w->SpinHigh->setValue(150);
    QTest::mouseClick(w->ButtonLearn, Qt::LeftButton);
    EXPECT_TRUE(w->ButtonLearn->isChecked());
    EXPECT_TRUE(TheControlMap().learning());

    // This first event only has to teach the mapping: channel 3, number 21 becomes the input, and
    // learning ends by itself.
    move(ControlSource::MidiCc, 3, 21, 64);
    EXPECT_FALSE(w->ButtonLearn->isChecked());
    ASSERT_EQ(w->TableMappings->rowCount(), 1);
    EXPECT_EQ(w->TableMappings->item(0, 0)->text(), DescribeInput({ControlSource::MidiCc, 3, 21}));
    EXPECT_EQ(w->TableMappings->item(0, 1)->text().contains(QStringLiteral("beam.rotate")), true);

    // The two ends of the MIDI range land on the two ends of the chosen range: 127 gives SpinHigh,
    // 150, and 0 gives SpinLow, 50.
    move(ControlSource::MidiCc, 3, 21, 127);
    EXPECT_EQ(Bound().value("ScrollBarBeamRotate"), 150);
    move(ControlSource::MidiCc, 3, 21, 0);
    EXPECT_EQ(Bound().value("ScrollBarBeamRotate"), 50);
    // The main window's bar shows it.
    EXPECT_EQ(find<QScrollBar>(QStringLiteral("ScrollBarBeamRotate"))->value(), 50);

    // Learning again, cancelled by a second click: nothing is mapped.
    QTest::mouseClick(w->ButtonLearn, Qt::LeftButton);
    QTest::mouseClick(w->ButtonLearn, Qt::LeftButton);
    EXPECT_FALSE(TheControlMap().learning());
    // Were learning still on, this note would add a second row.
    move(ControlSource::MidiNote, 1, 60, 100);
    EXPECT_EQ(w->TableMappings->rowCount(), 1);
}

TEST_F(ControlMapWindow, AClickOnABarOfTheMainWindowPicksItAndTheNextMovedControlIsMappedToIt)
{
    TControlMapForm* w = open();
    ASSERT_TRUE(w);
    auto* bar = find<QScrollBar>(QStringLiteral("ScrollBarBeamSizeX"));
    ASSERT_TRUE(bar);
    const int before = bar->value();
    QTest::mouseClick(w->ButtonPickByClick, Qt::LeftButton);
    EXPECT_TRUE(w->ButtonPickByClick->isChecked());
    // Three pixels inside the right end is a spot where a click normally moves the bar. The last
    // click of this test uses the same spot and does change the value, so the unchanged value here
    // shows that picking took the click.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    EXPECT_EQ(bar->value(), before); // the click picked, it moved nothing
    EXPECT_FALSE(w->ButtonPickByClick->isChecked());
    // Picking the bar starts learning at once, without a click on ButtonLearn.
    EXPECT_TRUE(TheControlMap().learning());
    move(ControlSource::MidiCc, 1, 5, 127);
    ASSERT_EQ(TheControlMap().mappings().size(), 1u);
    EXPECT_EQ(TheControlMap().mappings()[0].target, *ControlTarget::control(QStringLiteral("beam.sizeX")));
    // A click after picking is the bar's own again.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    EXPECT_NE(bar->value(), before);
}

TEST_F(ControlMapWindow, ChangesTheTargetOfTheChosenMappingAndDeletesIt)
{
    ControlMap& map = TheControlMap();
    // Both mappings exist before the window opens, so its table has to be filled from the map as
    // it already stands.
    map.add({{ControlSource::MidiNote, 1, 36}, ControlTarget::cuePad(0, 0)});
    map.add({{ControlSource::Dmx, 2, 17}, *ControlTarget::control(QStringLiteral("beam.posX"))});
    TControlMapForm* w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->TableMappings->rowCount(), 2);

    w->TableMappings->selectRow(0);
    pick(w->ComboTarget, w->tr("Кнопка пульта"));
    EXPECT_TRUE(w->SpinPage->isEnabled());
    // The spin boxes count from 1 and cuePad() from 0: page 2, pad 9 becomes cuePad(1, 8).
    w->SpinPage->setValue(2);
    w->SpinPad->setValue(9);
    QTest::mouseClick(w->ButtonApply, Qt::LeftButton);
    EXPECT_EQ(map.mappings()[0].target, ControlTarget::cuePad(1, 8));
    EXPECT_EQ(w->TableMappings->item(0, 1)->text(), DescribeTarget(ControlTarget::cuePad(1, 8)));

    // Row 0 is not selected again, so this also needs the choice to outlast the first Apply.
    pick(w->ComboTarget, w->tr("Команда %1").arg(QStringLiteral("playback.stop")));
    QTest::mouseClick(w->ButtonApply, Qt::LeftButton);
    EXPECT_EQ(map.mappings()[0].target, ControlTarget::command(QStringLiteral("playback.stop")));

    w->TableMappings->selectRow(1);
    QTest::mouseClick(w->ButtonDelete, Qt::LeftButton);
    ASSERT_EQ(map.mappings().size(), 1u);
    EXPECT_EQ(w->TableMappings->rowCount(), 1);
    EXPECT_EQ(map.mappings()[0].input, (ControlInput{ControlSource::MidiNote, 1, 36}));
    // Nothing chosen: delete does nothing.
    w->TableMappings->clearSelection();
    // In Qt, clearing the selection leaves the current cell in place, so it is unset as well and
    // no row counts as chosen in either sense.
    w->TableMappings->setCurrentCell(-1, -1);
    QTest::mouseClick(w->ButtonDelete, Qt::LeftButton);
    EXPECT_EQ(map.mappings().size(), 1u);
}

TEST_F(ControlMapWindow, SavesTheMapAndOpensItAgainAndABadFileChangesNothing)
{
    ControlMap& map = TheControlMap();
    map.add({{ControlSource::MidiNote, 1, 36}, ControlTarget::cuePad(0, 4)});
    map.add({{ControlSource::Dmx, 2, 17}, *ControlTarget::control(QStringLiteral("beam.posX"))});
    // A plain auto makes a copy, which map.clear() below cannot empty.
    const auto kept = map.mappings();
    TControlMapForm* w = open();
    ASSERT_TRUE(w);
    // The answer is set before the click because the file dialog is asked for while the click is
    // being handled.
    dialogs.answerFile(path(QStringLiteral("desk.orvmap")));
    QTest::mouseClick(w->ButtonSave, Qt::LeftButton);
    map.clear();
    // The map was cleared directly, not through the window, so the table has to follow changes
    // made elsewhere.
    EXPECT_EQ(w->TableMappings->rowCount(), 0);
    dialogs.answerFile(path(QStringLiteral("desk.orvmap")));
    QTest::mouseClick(w->ButtonOpen, Qt::LeftButton);
    EXPECT_EQ(map.mappings(), kept);
    EXPECT_EQ(w->TableMappings->rowCount(), 2);

    QFile bad(path(QStringLiteral("bad.orvmap")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Well-formed JSON with the right format name, so only the version can be the ground for
    // refusal. Its empty list would wipe the map if it were taken over before that check.
    bad.write(R"({"format": "orv-control-map", "version": 9, "mappings": []})");
    bad.close();
    dialogs.answerFile(bad.fileName());
    QTest::mouseClick(w->ButtonOpen, Qt::LeftButton);
    EXPECT_EQ(map.mappings(), kept);
    EXPECT_TRUE(w->LabelStatus->text().contains(QCoreApplication::translate("ControlMap", "Неизвестная версия карты управления")));
}

TEST_F(ControlMapWindow, ArmingFromOutsideIsRefusedUntilTheUserTicksItAndOffAgainAtTheNextStart)
{
    // A stand-in for the output's arm command, which counts its runs.
    static int armed;
    // The counter is static so that the lambda can reach it without a capture; it therefore keeps
    // its value between runs and has to start from 0 each time.
    armed = 0;
    Command arm;
    arm.id = QStringLiteral("output.arm");
    arm.run = [](const CommandArgs&) { return ++armed > 0; };
    Commands().add(arm);
    TheControlMap().add({{ControlSource::MidiNote, 1, 10}, ControlTarget::command(QStringLiteral("output.arm"))});
    TControlMapForm* w = open();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->CheckAllowArming->isChecked());
    // Press and release are both applied while the box is clear, so the zero count means the
    // command was held back, not that the events were still waiting.
    move(ControlSource::MidiNote, 1, 10, 127);
    move(ControlSource::MidiNote, 1, 10, 0);
    EXPECT_EQ(armed, 0);
    w->CheckAllowArming->click();
    EXPECT_TRUE(OutsideArmingAllowed());
    move(ControlSource::MidiNote, 1, 10, 127);
    EXPECT_EQ(armed, 1);
    // Replaces the counting function with an empty one, so that it does not stay behind in the
    // shared command table.
    Commands().setRun(QStringLiteral("output.arm"), {});

    // The next start: the permission is gone.
    DestroyAppWindows();
    ResetLastingState();
    CreateAppWindows();
    // The fixture's pointer still refers to the destroyed main window until it is set again, and
    // open() relies on it.
    form = BaseForm;
    w = open();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->CheckAllowArming->isChecked());
    EXPECT_FALSE(OutsideArmingAllowed());
}

// The permission's boxes in the cue grid, the control map and the laser output
// window, all open: a click on any one ticks or clears every one at once.
TEST_F(ControlMapWindow, EveryBoxOfTheArmingPermissionShowsOneStateAtOnce)
{
    TControlMapForm* map = open();
    ASSERT_TRUE(map);
    ASSERT_TRUE(Commands().run(QStringLiteral("window.cueGrid")));
    ASSERT_TRUE(CueGridForm && LaserOutputForm);
    LaserOutputForm->show();
    const std::vector<QCheckBox*> boxes{
        CueGridForm->findChild<QCheckBox*>(QStringLiteral("CheckBoxArmFromOutside")), map->CheckAllowArming,
        LaserOutputForm->findChild<QCheckBox*>(QStringLiteral("CheckBoxArmFromOutside"))};
    for (QCheckBox* b : boxes) {
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->isChecked()) << b->window()->objectName().toStdString();
    }
    // Compares the permission itself and all three boxes with the expected state; step tells in a
    // failure which stage of the loop was reached.
    const auto expectAll = [&](bool on, const char* step) {
        EXPECT_EQ(ArmingFromOutsideAllowed(), on) << step;
        for (QCheckBox* b : boxes)
            EXPECT_EQ(b->isChecked(), on) << step << ": " << b->window()->objectName().toStdString();
    };
    // Each box ticked and cleared in turn, the next one clearing what the last ticked.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Six pixels from the left edge hits the tick mark itself, whereas the middle of a wide
        // box can lie beyond its text, where a click does nothing.
        QTest::mouseClick(boxes[i], Qt::LeftButton, {}, QPoint(6, boxes[i]->height() / 2));
        expectAll(true, "ticked");
        // The remainder wraps round, so the last box, index 2, is cleared by box 0.
        QCheckBox* other = boxes[(i + 1) % boxes.size()];
        QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(6, other->height() / 2));
        expectAll(false, "cleared by another");
    }
    // A change below the windows shows in every box too.
    AllowArmingFromOutside(true);
    expectAll(true, "set below the windows");
    AllowArmingFromOutside(false);
    expectAll(false, "cleared below the windows");
}

TEST_F(ControlMapWindow, TheNextStartOpensTheLastMapAndPatchAgainButListensToNothing)
{
    TheControlMap().add({{ControlSource::MidiCc, 2, 3}, *ControlTarget::control(QStringLiteral("beam.sizeY"))});
    const auto kept = TheControlMap().mappings();
    TControlMapForm* w = open();
    ASSERT_TRUE(w);
    dialogs.answerFile(path(QStringLiteral("gig.orvmap")));
    QTest::mouseClick(w->ButtonSave, Qt::LeftButton);
    w->CheckFixture->click();
    w->SpinUniverse->setValue(5);
    w->SpinStart->setValue(33);
    // setValue() does not emit editingFinished, so it is sent by hand to hand over the patch as
    // the end of typing would.
    Q_EMIT w->SpinStart->editingFinished();

    DestroyAppWindows();
    ResetLastingState();
    // Proves that the reset emptied the map, so the mappings found after the restart were loaded
    // again and are not left over in memory.
    ASSERT_TRUE(TheControlMap().mappings().empty());
    CreateAppWindows();
    form = BaseForm;
    w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(TheControlMap().mappings(), kept);
    EXPECT_EQ(w->TableMappings->rowCount(), 1);
    EXPECT_TRUE(w->CheckFixture->isChecked());
    EXPECT_EQ(w->SpinUniverse->value(), 5);
    EXPECT_EQ(TheControlInputs().fixture().start, 33);
    // The patch comes back but both listening boxes stay clear, so a restart alone does not start
    // receiving.
    EXPECT_FALSE(w->CheckDmx->isChecked());
    EXPECT_FALSE(w->CheckMidi->isChecked());
    EXPECT_FALSE(TheControlInputs().dmxReceiver().running());
}

TEST_F(ControlMapWindow, PatchesTheFixtureOnlyWithWholeNumbers)
{
    TControlMapForm* w = open();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->CheckFixture, Qt::LeftButton);
    w->SpinUniverse->setFocus();
    // Selecting the old number makes the typed digits replace it instead of joining it.
    w->SpinUniverse->selectAll();
    QTest::keyClicks(w->SpinUniverse, QStringLiteral("12"));
    // Taking each keystroke would patch universe 1 on the way to 12; the value has to wait for
    // Return. In the same way 400 would pass through 4 and 40.
    EXPECT_EQ(TheControlInputs().fixture().universe, 0); // still being typed
    QTest::keyClick(w->SpinUniverse, Qt::Key_Return);
    w->SpinStart->setFocus();
    w->SpinStart->selectAll();
    QTest::keyClicks(w->SpinStart, QStringLiteral("400"));
    QTest::keyClick(w->SpinStart, Qt::Key_Return);
    const DmxFixture& f = TheControlInputs().fixture();
    EXPECT_TRUE(f.enabled);
    EXPECT_EQ(f.universe, 12);
    EXPECT_EQ(f.start, 400);
}
} // namespace
