// The Options window through the real program windows: slots 200 .. 204 and
// their controls, the refill with its normalising cascade, and the window's life.
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/rotate_xy.h"
#include "edit/undo_history.h"
#include "support/app_fixture.h"
#include "ui/windows/form_tools.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>

#include <vector>

namespace {

// Controls are reached by object name along two routes: tool() searches the Options window's own
// children, while press() goes through the fixture's find() and clicks a button that runs a
// command.
class OptionsTest : public AppFixture {
protected:
    // A missing name is recorded as a failure, but ADD_FAILURE does not leave the function, so
    // null still comes back. Callers that use the result at once rely on the name being right;
    // those that test it first stop with an assertion instead.
    template <class T = QWidget> T* tool(const char* name) const
    {
        T* w = FormTools->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            ADD_FAILURE() << "no control named " << name << " in the Options window";
        return w;
    }
    QString labelText(const char* name) const { return tool<QLabel>(name)->text(); }
    bool iniExists() const { return QFile::exists(path(QString::fromLatin1(IniFileName))); }
    void press(const char* name) const { find<TSpeedButton>(QString::fromLatin1(name))->click(); }
};

// Within one unit of the exact value: the transforms round up.
bool Near(int32_t actual, long double exact)
{
    // The comparison runs in long double, so a fractional product such as x * 1.25 keeps its
    // fraction and the one-unit margin cannot overflow at the ends of the int32_t range. For an
    // exact value of -2000000, results from -2000001 to -1999999 pass.
    return actual >= exact - 1.0L && actual <= exact + 1.0L;
}

// Starts from a settings file with out-of-range and odd values in the window's slots.
class OptionsFromIniTest : public OptionsTest {
protected:
    // The file has to be on disk before the windows are made, because the first test on this
    // fixture checks what creation alone makes of the loaded values.
    void beforeStart() override
    {
        // The file holds one byte per slot, at the slot's own index. Filling it to its full size
        // with zeros gives the slots not set below a known value.
        QByteArray bytes(IniFileSize, '\0');
        bytes[Slot::LoadIniOnOpen] = char(7); // neither 0 nor 1
        bytes[Slot::SaveIniOnClose] = char(1);
        // 217 does not fit a signed char, but its bit pattern survives the cast and is read back
        // as 217. As an angle it stands for 217 - 127 = 90 degrees.
        bytes[Slot::FrameRotateAngle] = char(217);
        bytes[Slot::FrameSizeStep] = char(150);  // above the bar's 100
        bytes[Slot::FrameShiftStep] = char(0);   // below the bar's 1
        QFile file(path(QString::fromLatin1(IniFileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are flushed and the file closed when `file` goes out of scope at the end of
        // this function, so the start that follows finds it complete.
        file.write(bytes);
    }
};

TEST_F(OptionsTest, WithoutSettingsFileCreationNormalisesTheSlotsAndReplacesTheCaptions)
{
    ASSERT_NE(FormTools, nullptr);
    EXPECT_EQ(FormTools->windowTitle(), QStringLiteral("FormTools"));
    EXPECT_EQ(tool<QGroupBox>("GroupBoxtools")->title(), QStringLiteral("Опции и установки "));
    EXPECT_FALSE(FormTools->isVisible());

    EXPECT_FALSE(tool<TCheckBox>("CheckBoxLoadINI")->isChecked());
    EXPECT_FALSE(tool<TCheckBox>("CheckBoxSaveINI")->isChecked());
    EXPECT_EQ(SettingsBlock[Slot::LoadIniOnOpen], 0);
    EXPECT_EQ(SettingsBlock[Slot::SaveIniOnClose], 0);

    EXPECT_EQ(tool<TScrollBar>("ScrollBarLevelRotate")->position(), 0);
    // These two bars begin at 1, so a slot of 0 cannot be shown and has to be raised to 1 to agree
    // with its bar. The rotation bar does reach 0, and its slot stays there.
    EXPECT_EQ(tool<TScrollBar>("ScrollBarSizeTool")->position(), 1);
    EXPECT_EQ(tool<TScrollBar>("ScrollBarSdwigs")->position(), 1);
    EXPECT_EQ(SettingsBlock[Slot::FrameRotateAngle], 0);
    EXPECT_EQ(SettingsBlock[Slot::FrameSizeStep], 1);
    EXPECT_EQ(SettingsBlock[Slot::FrameShiftStep], 1);

    // The label shows the slot less 127, so the lowest slot value, 0, reads as -127 degrees.
    EXPECT_EQ(labelText("LabelUgolPov"), QStringLiteral("Угол поворота -127 град."));
    EXPECT_EQ(labelText("LabelSizeTL"), QStringLiteral("Изменение размера на 1%"));
    EXPECT_EQ(labelText("LabelSdvigTool"), QStringLiteral("Сдвиг фигуры на 1%"));

    EXPECT_EQ(labelText("LabAllDevise"), QStringLiteral("Device? "));
    EXPECT_EQ(labelText("LabSerialNomber"), QStringLiteral("Nomber? "));
    EXPECT_EQ(labelText("LabTipFtdi"), QStringLiteral("TipFTDI? "));
}

TEST_F(OptionsTest, EachStepBarWritesItsSlotAndLabel)
{
    // `position` is what the bar is asked for and `stored` what the slot must hold afterwards.
    // They differ where the request lies past the end of the bar: 300 ends as 255, and 150 as 100.
    struct Case {
        const char* bar;
        int slot;
        const char* label;
        int position;
        int stored;
        QString text;
    };
    // Angles are the stored value less 127: 217 gives 90, 127 gives 0, and 300, clamped to 255,
    // gives 128. The rows share one window, so each must bring its bar to a new position after
    // clamping; a row that left the bar where it stood would run no handler and check nothing.
    const std::vector<Case> cases = {
        {"ScrollBarLevelRotate", Slot::FrameRotateAngle, "LabelUgolPov", 217, 217, QStringLiteral("Угол поворота 90 град.")},
        {"ScrollBarLevelRotate", Slot::FrameRotateAngle, "LabelUgolPov", 127, 127, QStringLiteral("Угол поворота 0 град.")},
        {"ScrollBarLevelRotate", Slot::FrameRotateAngle, "LabelUgolPov", 300, 255, QStringLiteral("Угол поворота 128 град.")},
        {"ScrollBarSizeTool", Slot::FrameSizeStep, "LabelSizeTL", 37, 37, QStringLiteral("Изменение размера на 37%")},
        {"ScrollBarSizeTool", Slot::FrameSizeStep, "LabelSizeTL", 150, 100, QStringLiteral("Изменение размера на 100%")},
        {"ScrollBarSdwigs", Slot::FrameShiftStep, "LabelSdvigTool", 55, 55, QStringLiteral("Сдвиг фигуры на 55%")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bar) + " at " + std::to_string(c.position));
        tool<TScrollBar>(c.bar)->setPosition(c.position);
        EXPECT_EQ(SettingsBlock[c.slot], c.stored);
        EXPECT_EQ(labelText(c.label), c.text);
    }
}

TEST_F(OptionsTest, TheStepBarsSetTheStepsOfTheFrameCommands)
{
    CurrentKadr = 0;
    Kadr(0)[0] = 1000000;
    Kadr(0)[1] = 2000000;

    tool<TScrollBar>("ScrollBarLevelRotate")->setPosition(217); // +90 degrees: (x, y) -> (-y, x)
    press("SpeedButtonRotateTape");
    // The rotated point is kept as it came out, perhaps one unit off, and the next steps are
    // measured from it. That way the rounding of one transform does not add to the tolerance of
    // another.
    const int32_t x1 = Kadr(0)[0], y1 = Kadr(0)[1];
    EXPECT_TRUE(Near(x1, -2000000)) << x1;
    EXPECT_TRUE(Near(y1, 1000000)) << y1;

    tool<TScrollBar>("ScrollBarSdwigs")->setPosition(33);
    press("SpeedButtonSdvigRgt");
    // One percent of shift is 1000000 units, so 33 moves x by 33000000. A shift is a plain
    // addition and is compared exactly, unlike the rotation and the scaling.
    EXPECT_EQ(Kadr(0)[0], x1 + 33000000);
    EXPECT_EQ(Kadr(0)[1], y1);

    tool<TScrollBar>("ScrollBarSizeTool")->setPosition(25);
    const int32_t x2 = Kadr(0)[0];
    press("SpeedButtonKadrBolse");
    // The step is added to the whole: 1 + 25 / 100 = 1.25. Binary floating point holds 1.25
    // exactly, so strict equality is sound here. With x2 near 31000000, the enlarged x comes to
    // about 38750000.
    EXPECT_EQ(RotateScaleX, 1.25L);
    EXPECT_TRUE(Near(Kadr(0)[0], x2 * 1.25L)) << Kadr(0)[0];
    EXPECT_TRUE(Near(Kadr(0)[1], y1 * 1.25L)) << Kadr(0)[1];
}

TEST_F(OptionsTest, SettingsFileSwitchesWriteOneOrZero)
{
    const std::vector<std::pair<const char*, int>> boxes = {{"CheckBoxLoadINI", Slot::LoadIniOnOpen},
                                                            {"CheckBoxSaveINI", Slot::SaveIniOnClose}};
    for (const auto& [name, slot] : boxes) {
        SCOPED_TRACE(name);
        auto* box = tool<TCheckBox>(name);
        // The first click switches on and the second off, which relies on both boxes starting
        // unchecked, as they do without a settings file.
        box->click();
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(SettingsBlock[slot], 1);
        box->click();
        EXPECT_EQ(SettingsBlock[slot], 0);
    }
}

TEST_F(OptionsFromIniTest, CreationClampsTheLoadedSlotsIntoTheControls)
{
    // Loading 150 drives the bar to its end at 100. That is a change of position, so the handler
    // runs, writes 100 back over the slot and sets the label.
    EXPECT_EQ(tool<TScrollBar>("ScrollBarSizeTool")->position(), 100);
    EXPECT_EQ(SettingsBlock[Slot::FrameSizeStep], 100);
    EXPECT_EQ(labelText("LabelSizeTL"), QStringLiteral("Изменение размера на 100%"));
    EXPECT_EQ(tool<TScrollBar>("ScrollBarSdwigs")->position(), 1);
    EXPECT_EQ(SettingsBlock[Slot::FrameShiftStep], 1);
    // 217 lies within the rotation bar's range and passes through unchanged.
    EXPECT_EQ(tool<TScrollBar>("ScrollBarLevelRotate")->position(), 217);
    EXPECT_EQ(labelText("LabelUgolPov"), QStringLiteral("Угол поворота 90 град."));
    // 7 is not 1: the box goes from its checked form state to unchecked and writes 0.
    EXPECT_FALSE(tool<TCheckBox>("CheckBoxLoadINI")->isChecked());
    EXPECT_EQ(SettingsBlock[Slot::LoadIniOnOpen], 0);
    EXPECT_TRUE(tool<TCheckBox>("CheckBoxSaveINI")->isChecked());
    EXPECT_EQ(SettingsBlock[Slot::SaveIniOnClose], 1);
}

TEST_F(OptionsFromIniTest, ReloadingKeepsAnUnclampedSlotWhileThePositionDoesNotChange)
{
    // This button reads the file into the slots and leaves the window alone, so the slot returns
    // to 150 while the bar still stands at 100 from creation.
    find<TSpeedButton>(QStringLiteral("SpeedButtonLoadInitFile"))->click();
    EXPECT_EQ(SettingsBlock[Slot::FrameSizeStep], 150); // read again, the window not yet refilled

    // The refill asks the bar for 150, which is clamped to the 100 it already shows. The slot
    // therefore keeps a value the bar cannot display, and code that reads the slot must not assume
    // it is at most 100.
    FormTools->FormActivate();
    EXPECT_EQ(tool<TScrollBar>("ScrollBarSizeTool")->position(), 100);
    EXPECT_EQ(SettingsBlock[Slot::FrameSizeStep], 150); // no change of position, no handler

    // The window's own button goes through the same refill, with the same outcome.
    tool<TSpeedButton>("SpeedButtonUpDate")->click();
    EXPECT_EQ(SettingsBlock[Slot::FrameSizeStep], 150);

    // A value inside the range does move the bar on the next refill.
    SettingsBlock[Slot::FrameSizeStep] = 42;
    // 42 differs from the bar's present 100, so this time the handler runs and the label follows.
    tool<TSpeedButton>("SpeedButtonUpDate")->click();
    EXPECT_EQ(tool<TScrollBar>("ScrollBarSizeTool")->position(), 42);
    EXPECT_EQ(labelText("LabelSizeTL"), QStringLiteral("Изменение размера на 42%"));
}

TEST_F(OptionsFromIniTest, ASizeStepKeptAbove100ByTheRefillEnlargesByItsOwnValue)
{
    // Loading and then refilling leaves the bar at 100 and the slot at 150, the one state in which
    // the test can tell which of them the command reads.
    find<TSpeedButton>(QStringLiteral("SpeedButtonLoadInitFile"))->click();
    tool<TSpeedButton>("SpeedButtonUpDate")->click();
    ASSERT_EQ(tool<TScrollBar>("ScrollBarSizeTool")->position(), 100);
    ASSERT_EQ(SettingsBlock[Slot::FrameSizeStep], 150);
    CurrentKadr = 0;
    Kadr(0)[0] = 4000000;
    Kadr(0)[1] = -2000000;
    press("SpeedButtonKadrBolse");
    // The factor comes from the slot: 1 + 150 / 100 = 2.5, taking 4000000 to 10000000. Had the
    // command read the bar, the factor would be 2 and x would end at 8000000.
    EXPECT_EQ(RotateScaleX, 2.5L);
    EXPECT_TRUE(Near(Kadr(0)[0], 10000000)) << Kadr(0)[0];
    EXPECT_TRUE(Near(Kadr(0)[1], -5000000)) << Kadr(0)[1];
}

TEST_F(OptionsTest, ClosingTheMainWindowWritesTheSettingsFileOnlyWhenTheSaveBoxIsChecked)
{
    auto* save = tool<TCheckBox>("CheckBoxSaveINI");
    // Switching on and off again shows that the slot's value at closing decides, not whether the
    // box was ever touched. Both slots are back at their starting values by then, and no dialog
    // answer is prepared.
    save->click(); // checked: slot 201 = 1
    ASSERT_EQ(SettingsBlock[Slot::SaveIniOnClose], 1);
    save->click(); // unchecked again
    ASSERT_EQ(SettingsBlock[Slot::SaveIniOnClose], 0);
    form->close();
    EXPECT_FALSE(iniExists());
}

TEST_F(OptionsTest, ClosingWithTheSaveBoxCheckedWritesTheSettingsFile)
{
    tool<TCheckBox>("CheckBoxSaveINI")->click();
    tool<TScrollBar>("ScrollBarSdwigs")->setPosition(33);
    // The answer has to be queued before close(), which asks its question while it runs. Discard
    // gives up the changes to the show, yet the settings file must still be written.
    dialogs.answerMessage(MessageButton::Discard); // the slots are part of the show
    form->close();
    ASSERT_TRUE(iniExists());
    QFile file(path(QString::fromLatin1(IniFileName)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), IniFileSize);
    // QByteArray yields plain char, which may be signed; the cast keeps a slot value above 127
    // from reading as negative.
    EXPECT_EQ(uint8_t(bytes[Slot::SaveIniOnClose]), 1);
    EXPECT_EQ(uint8_t(bytes[Slot::FrameShiftStep]), 33);
}

TEST_F(OptionsTest, OpensWithoutBeingModalAndOnlyHidesWhenClosed)
{
    Part<TSpeedButton>(form, "SpeedButtonTools")->click();
    EXPECT_TRUE(FormTools->isVisible());
    EXPECT_FALSE(FormTools->isModal());
    EXPECT_TRUE(form->isEnabled());

    auto* repeat = tool<TCheckBox>("CheckBoxRepeat");
    repeat->click(); // the switch keeps its state while the program runs
    // The address is kept to prove that closing hid the window and did not replace it with another
    // object.
    TFormTools* const window = FormTools;
    FormTools->close();
    EXPECT_FALSE(FormTools->isVisible());
    EXPECT_EQ(FormTools, window);

    // The menu action is the second way in, after the button used above. The box starts checked
    // and was clicked once, so it must still be unchecked when the window returns.
    form->action(QStringLiteral("itemTools"))->trigger();
    EXPECT_TRUE(FormTools->isVisible());
    EXPECT_FALSE(tool<TCheckBox>("CheckBoxRepeat")->isChecked());
}

TEST_F(OptionsTest, ActivationRefillsTheWindowFromTheSlots)
{
    form->show();
    // The slots are written directly, so the controls are out of date until the window is
    // activated. Here the refill must come from the real activation event, not from a direct call
    // of FormActivate().
    SettingsBlock[Slot::FrameRotateAngle] = 37;
    SettingsBlock[Slot::SaveIniOnClose] = 1;
    FormTools->show();
    FormTools->activateWindow();
    QApplication::processEvents();
    // Window systems may refuse or delay activation, and without it there is no refill to check,
    // so the test is skipped rather than failed.
    if (!FormTools->isActiveWindow())
        GTEST_SKIP() << "the platform did not activate the window";
    EXPECT_EQ(tool<TScrollBar>("ScrollBarLevelRotate")->position(), 37);
    // 37 - 127 = -90.
    EXPECT_EQ(labelText("LabelUgolPov"), QStringLiteral("Угол поворота -90 град."));
    EXPECT_TRUE(tool<TCheckBox>("CheckBoxSaveINI")->isChecked());
}

TEST_F(OptionsTest, BehaviourSwitchesStartFromTheirDefaultsAndTheInertControlsChangeNothing)
{
    EXPECT_FALSE(tool<TCheckBox>("CheckBoxInsertKadr")->isChecked());
    EXPECT_TRUE(tool<TCheckBox>("CheckBoxRepeat")->isChecked());
    EXPECT_TRUE(tool<TCheckBox>("CheckBoxSpringCopyGroup")->isChecked());
    EXPECT_EQ(tool<TCheckBox>("CheckBoxInsertKadr")->text(), QStringLiteral("+ Кадр при вставке"));
    EXPECT_EQ(tool<TCheckBox>("CheckBoxRepeat")->text(), QStringLiteral("Повтор без конца"));
    EXPECT_EQ(tool<TCheckBox>("CheckBoxSpringCopyGroup")->text(), QStringLiteral("К новому Кадру при копировании "));

    auto* length = tool<TScrollBar>("ScrollBarAllLengKadr");
    EXPECT_EQ(length->minimum(), 1);
    EXPECT_EQ(length->maximum(), 2000);
    EXPECT_EQ(length->position(), 255);
    EXPECT_EQ(tool<TCheckBox>("CheckBox1")->text(), QStringLiteral("Стоп перед границей"));
    EXPECT_EQ(labelText("Label4"), QStringLiteral("при сдвиге"));
    EXPECT_EQ(labelText("LabelLengKadr"), QStringLiteral("Leng"));
    EXPECT_EQ(tool<QLabel>("LabelLengKadr")->toolTip(), QStringLiteral("Установить длинну текущего кадра"));

    for (const char* inert : {"CheckBox1", "CheckBoxLengKadr", "ScrollBarAllLengKadr", "SpeedButtonLenGMaxAll"})
        EXPECT_FALSE(tool<QWidget>(inert)->isEnabled()) << inert; // shown, but not as live controls

    // The whole settings block and the whole of frame 0 are copied, so a write to an unexpected
    // slot is noticed too.
    const std::vector<int32_t> before(SettingsBlock, SettingsBlock + SettingsSlotCount);
    const std::vector<int32_t> frame(Kadr(0), Kadr(0) + KadrSlotCount);
    tool<TCheckBox>("CheckBox1")->click();
    tool<TCheckBox>("CheckBoxLengKadr")->click();
    // Qt ignores click() on a disabled button, but code can still move a disabled bar. This line
    // is thus the stronger check: the bar goes from 255 to 1999, and nothing may be stored for it.
    length->setPosition(1999);
    tool<TSpeedButton>("SpeedButtonLenGMaxAll")->click();
    EXPECT_EQ(std::vector<int32_t>(SettingsBlock, SettingsBlock + SettingsSlotCount), before);
    EXPECT_EQ(std::vector<int32_t>(Kadr(0), Kadr(0) + KadrSlotCount), frame);
}

// The three editing steps take a typed value too, each in a field beside its bar.
TEST_F(OptionsTest, TheEditingStepsTakeATypedValue)
{
    const std::pair<const char*, const char*> steps[] = {{"ScrollBarLevelRotate", "SpinEditLevelRotate"},
                                                         {"ScrollBarSizeTool", "SpinEditSizeTool"},
                                                         {"ScrollBarSdwigs", "SpinEditSdwigs"}};
    for (const auto& [barName, fieldName] : steps) {
        SCOPED_TRACE(fieldName);
        auto* bar = tool<TScrollBar>(barName);
        auto* field = tool<TBarField>(fieldName);
        ASSERT_TRUE(bar && field);
        EXPECT_EQ(field->bar(), bar);
        EXPECT_FALSE(field->geometry().intersects(bar->geometry()));
        // Selecting the old text makes the typed digits replace it; otherwise 42 would be joined
        // to the number already there.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("42"));
        // Return commits the typed value. 42 is inside the range of all three bars and differs
        // from their starting positions of 0, 1 and 1, so each bar has to move.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(bar->position(), 42);
    }
    EXPECT_EQ(SettingsBlock[Slot::FrameSizeStep], 42);
    // 42 - 127 = -85: a typed value reaches the label by the same rule as a dragged one.
    EXPECT_EQ(labelText("LabelUgolPov"), QStringLiteral("Угол поворота -85 град."));
}


// The three choices are the document's: the check boxes show and set them, and
// follow a change made without the window.
TEST_F(OptionsTest, TheChoiceBoxesShowAndSetTheDocumentsChoices)
{
    // `atStart` serves twice: as the expected default and, after the click has reversed it, as the
    // value the command restores.
    const struct {
        const char* box;
        const char* command;
        ShowChoice choice;
        bool atStart;
    } choices[] = {
        {"CheckBoxInsertKadr", "options.insertKadr", ShowChoice::InsertKadr, false},
        {"CheckBoxRepeat", "options.repeat", ShowChoice::Repeat, true},
        {"CheckBoxSpringCopyGroup", "options.springCopyGroup", ShowChoice::SpringCopyGroup, true},
    };
    for (const auto& c : choices) {
        auto* box = tool<TCheckBox>(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), c.atStart) << c.box;
        EXPECT_EQ(Document().choice(c.choice), c.atStart) << c.box;
        box->click();
        EXPECT_EQ(Document().choice(c.choice), !c.atStart) << c.box << ": the click sets the choice";
        // The command puts back the value the click changed, so the box has to turn without being
        // clicked. Asking for the value already set would prove nothing.
        ASSERT_TRUE(Commands().run(QString::fromLatin1(c.command), {c.atStart ? 1 : 0}));
        EXPECT_EQ(box->isChecked(), c.atStart) << c.box << ": the box follows the document";
        // The choices take 0 or 1; 2 is refused with false and leaves the box as it was.
        EXPECT_FALSE(Commands().run(QString::fromLatin1(c.command), {2}));
        EXPECT_EQ(box->isChecked(), c.atStart) << c.box;
    }
    // By now every choice has been changed twice, by a click and by a command, and neither may
    // have left an undo step.
    EXPECT_EQ(ShowHistory().undoCount(), 0) << "a choice is no part of the show";

    // A step changed without the window shows on its bar and label.
    ASSERT_TRUE(Commands().run(QStringLiteral("options.sizeStep"), {33}));
    EXPECT_EQ(tool<TScrollBar>("ScrollBarSizeTool")->position(), 33);
    EXPECT_EQ(labelText("LabelSizeTL"), QStringLiteral("Изменение размера на 33%"));
    EXPECT_EQ(SettingsBlock[Slot::FrameSizeStep], 33);
}
} // namespace
