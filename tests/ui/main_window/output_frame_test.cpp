// The output frame is the current frame: after every command that changes
// frames or moves the current frame (tool-bar buttons, menu and popup items,
// keys, strip marks, the frame bar), the next effects tick computes the output
// (preview, simulator, laser) from the current frame as the store holds it.
#include "core/drawing_colour.h"
#include "core/figure_file.h"
#include "core/settings_slots.h"
#include "core/show_file.h"
#include "core/store.h"
#include "edit/undo_history.h"
#include "support/app_fixture.h"
#include "ui/views/film_strip.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>

#include <vector>

namespace {

// Declared ahead because the two types need each other: Command's function takes the fixture, and
// the fixture takes Command as its test parameter.
class OutputFrameTest;

// One case of the table. The function is a plain pointer, so the lambdas in the table must not
// capture anything; all they need comes through the fixture reference.
struct Command {
    const char* name;
    void (*run)(OutputFrameTest&);
    // Switches off the check that the picture changed, for commands such as Duplicate that move to
    // an equal frame.
    bool samePicture = false; // the new current frame looks as the old one did
};

// Holds copies of the output buffers, so a later tick cannot alter an earlier result. Equality
// covers the points and the attributes, which lets a change of colour alone count as a difference.
struct Output {
    std::vector<int32_t> points;
    std::vector<PointAttr> attrs;
    bool operator==(const Output&) const = default;
};

// The helpers and the two using declarations are public because the lambdas in the table are not
// members of the class and could not reach protected ones.
class OutputFrameTest : public AppFixture, public ::testing::WithParamInterface<Command> {
public:
    using AppFixture::dialogs;
    using AppFixture::form;
    // The enabled check matters because clicking a disabled button does nothing, and the case
    // would then fail later with a misleading message. The ASSERT leaves only this helper, not the
    // test.
    void click(const char* name)
    {
        auto* b = find<TSpeedButton>(QString::fromLatin1(name));
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // The counterpart of click() for menu and popup items. A disabled action ignores trigger(),
    // hence the same check.
    void trigger(const char* name)
    {
        QAction* a = form->action(QString::fromLatin1(name));
        ASSERT_TRUE(a) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // Sends press and release to the window, not to a child widget. SetUp waits until the window
    // is active, so that keys bound as shortcuts can work.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form, Qt::Key(key), modifiers);
    }
    // Takes x and y in the strip's own coordinates and sends a press without a release. The
    // callers reckon a cell as starting at 10 + 69 * cell: the frame band case uses 10 + 69 * 6 +
    // 32 = 456, which is 32 pixels into cell 6.
    void pressStrip(int x, int y)
    {
        const QPointF at(x, y);
        QMouseEvent event(QEvent::MouseButtonPress, at, find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(find<TFilmStrip>(QStringLiteral("PaintBoxCinema")), &event);
    }
    // Sets the range that the group commands work on, so the cases call it before their click or
    // trigger.
    void range(int begin, int finish)
    {
        form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin"))->setValue(begin);
        form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossFinish"))->setValue(finish);
    }
    // Six points on a diagonal, with x and y both running from -150,000,000 to 100,000,000. SetUp
    // draws no frame like it, so loading it is sure to change the picture. The file closes on
    // return, before the command reads it.
    QString figureFile()
    {
        std::vector<int32_t> frame(KadrSlotCount, 0);
        for (int j = 0; j < 6; ++j)
            frame[2 * j] = frame[2 * j + 1] = (j - 3) * 50'000'000;
        frame[LengSlot] = 5;
        const QString file = path(QStringLiteral("figure.ilz"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodeFigure(frame.data()));
        return file;
    }
    QString showFile()
    {
        std::vector<int32_t> tape(TapeSlotCount, 0);
        // Carries the current settings into the file, so the show brings the values set in SetUp
        // and not a block of zeros.
        std::copy(SettingsBlock, SettingsBlock + SettingsSlotCount, tape.begin());
        for (int j = 0; j < 4; ++j)
            tape[KadrBase(0) + 2 * j] = j * 90'000'000;
        tape[KadrBase(0) + LengSlot] = 3;
        const QString file = path(QStringLiteral("other.alz"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The 0 is the index of the last frame: a show of one frame, with four points at x = 0 to
        // 270,000,000 and y = 0.
        f.write(EncodeShow(tape.data(), 0));
        return file;
    }

protected:
    // A show of frames 0 .. 7, each of its own shape, at frame 3; the undo step
    // and the clipboard hold other frames than those now at 3.
    void SetUp() override
    {
        // The base set-up comes first, since the lines below already use the window and the store.
        AppFixture::SetUp();
        // Steps for the rotate, size and shift commands. A step that moved nothing would fail
        // those cases on the check that the picture changed.
        SettingsBlock[Slot::FrameRotateAngle] = 127 + 90;
        SettingsBlock[Slot::FrameSizeStep] = 10;
        SettingsBlock[Slot::FrameShiftStep] = 20;
        for (int k = 0; k <= 7; ++k) {
            int32_t* f = Kadr(k);
            for (int j = 0; j < 10; ++j) {
                // No two frames share an x value: frame 0 starts at -100,000,000 and each frame
                // starts 30,000,000 further on. Point 0 of frame 3 is at x = -10,000,000 and y =
                // 15,000,000.
                f[2 * j] = (k * 10 + j) * 3'000'000 - 100'000'000;
                f[2 * j + 1] = (k - j) * 5'000'000;
            }
            f[LengSlot] = 9;
        }
        LastKadr = 7;
        {
            // The frames are named to the step before they change, and the inner scope destroys
            // the step right after. Point 0 of frame 3 goes from x = -10,000,000 to 30,000,000, so
            // an undo has a visible effect.
            UndoStep step("test");
            step.kadrs(0, 7);
            for (int k = 0; k <= 7; ++k)
                Kadr(k)[0] += 40'000'000;
        }
        // Copies frame 6, whose point 0 is now at x = 120,000,000, so a paste onto frame 3 must
        // change it.
        form->CopyKadr(6);
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(3);
        CurrentKadr = 3;
        form->FullCinema();
        form->show();
        form->activateWindow();
        // Keys need an active window. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // Calls the timer's handler directly, so the result does not depend on real time, then copies
    // one frame of output.
    Output tick()
    {
        form->TimerEffectsTimer();
        return {std::vector<int32_t>(UsbBuffer, UsbBuffer + KadrSlotCount),
                std::vector<PointAttr>(UsbAttr, UsbAttr + KadrAttrCount)};
    }
};

// Compares two ticks after the command: one from whatever the command left in the working frame,
// one after that frame is loaded again from the store. If the command changed the store or moved
// on without refreshing the working frame, the two differ. This relies on repeated ticks over an
// unchanged frame giving equal output.
TEST_P(OutputFrameTest, TheNextTickShowsTheCurrentFrameAsStored)
{
    const Command& command = GetParam();
    const Output before = tick();
    command.run(*this);
    const Output after = tick();
    // CurrentKadr is read after the command, which may have moved it.
    TapeToMade(CurrentKadr); // what the current frame as stored gives
    const Output expected = tick();
    EXPECT_TRUE(after == expected) << "the output still shows another frame than frame " << CurrentKadr + 1;
    // Guards against an empty pass: if the stored frame still gave the old picture, a stale output
    // would match it too.
    if (!command.samePicture) {
        EXPECT_FALSE(expected == before) << "the command left the current frame as it was: the case shows nothing";
    }
}

using T = OutputFrameTest;
// Each entry runs as a test of its own from a fresh SetUp, so their order does not matter. Names
// must be unique and made of letters and digits, because they become part of the test names.
const Command Commands[] = {
    // Tool-bar buttons
    {"Undo", [](T& t) { t.click("SpeedButtonUndo"); }},
    {"Cut", [](T& t) { t.click("SpeedButtonCutKadr"); }},
    {"Replace", [](T& t) { t.click("SpeedButtonPasteKadr"); }},
    {"Insert", [](T& t) { t.click("SpeedButtonPasteKadrInsert"); }},
    {"Clear", [](T& t) { t.click("SpeedButtonClearKadr"); }},
    {"Delete", [](T& t) { t.click("SpeedButtonDelkadr"); }},
    {"Duplicate", [](T& t) { t.click("SpeedButtonDoubleKadr"); }, true},
    {"MirrorHorizontal", [](T& t) { t.click("SpeedButtonMirrorGor"); }},
    {"MirrorVertical", [](T& t) { t.click("SpeedButtonMirrorVert"); }},
    {"Rotate", [](T& t) { t.click("SpeedButtonRotateTape"); }},
    {"ShiftLeft", [](T& t) { t.click("SpeedButtonSdvigLeft"); }},
    {"ShiftRight", [](T& t) { t.click("SpeedButtonSdvigRgt"); }},
    {"ShiftUp", [](T& t) { t.click("SpeedButtonSdvigUp"); }},
    {"ShiftDown", [](T& t) { t.click("SpeedButtonSdvigDown"); }},
    {"Shrink", [](T& t) { t.click("SpeedButtonKadrMenee"); }},
    {"Enlarge", [](T& t) { t.click("SpeedButtonKadrBolse"); }},
    {"ReverseRange", [](T& t) { t.range(1, 6); t.click("SpeedButtonSwapBegEnd"); }},
    {"CopyGroup", [](T& t) { t.range(1, 3); t.form->findChild<TSpinEdit*>(QStringLiteral("SpinEditBegKardCopy"))->setValue(4); t.click("SpeedButtonCopyGroup"); }},
    {"NewShow", [](T& t) { t.dialogs.answerMessage(MessageButton::Discard); t.click("SpeedButtonNewTape"); }},
    {"OpenShow", [](T& t) {
         // Both answers are set before the click, because the dialogs are asked while it runs:
         // first the question about the changes SetUp made, then the file.
         t.dialogs.answerMessage(MessageButton::Discard);
         t.dialogs.answerFile(t.showFile());
         t.click("SpeedButtonLoadTape");
     }},
    {"FrameFromFile", [](T& t) { t.dialogs.answerFile(t.figureFile()); t.click("SpeedButtonOpenInsertKadr"); }},
    // Figure buttons and the range page
    {"Circle", [](T& t) { t.click("SpeedButtonCucle"); }},
    {"Spiral", [](T& t) { t.click("SpeedButtonSpiral"); }},
    {"Grid", [](T& t) { t.click("SpeedButtonSetka"); }},
    {"Polygon", [](T& t) { t.click("SpeedButtonMnogoUglov"); }},
    {"Star", [](T& t) { t.click("SpeedButtonStars"); }},
    {"PointedFigure", [](T& t) { t.click("SpeedButtonPikaFig"); }},
    {"HotPoints", [](T& t) { t.click("SpeedButtonHotStat"); }},
    {"Sine", [](T& t) { t.click("SpeedButtonMadeSinus"); }},
    {"FigureBar", [](T& t) { t.click("SpeedButtonMnogoUglov"); t.form->findChild<TScrollBar*>(QStringLiteral("ScrollBarCornerStat"))->setValue(7); }},
    {"MorphLinear", [](T& t) { t.range(2, 6); t.click("SpeedButtonMorfingLinear"); }},
    {"MorphHorizontal", [](T& t) { t.range(2, 6); t.click("SpeedButtonMorfingGor"); }},
    {"MorphVertical", [](T& t) { t.range(2, 6); t.click("SpeedButtonMorfingVertical"); }},
    {"MorphToPoint", [](T& t) { t.range(2, 6); t.click("SpeedButtonMorfingToPoint"); }},
    // Main-menu items
    {"ItemUndo", [](T& t) { t.trigger("N65"); }},
    {"ItemCut", [](T& t) { t.trigger("N26"); }},
    {"ItemReplace", [](T& t) { t.trigger("N28"); }},
    {"ItemInsert", [](T& t) { t.trigger("N29"); }},
    {"ItemClear", [](T& t) { t.trigger("N30"); }},
    {"ItemDelete", [](T& t) { t.trigger("N31"); }},
    {"ItemMirrorVertical", [](T& t) { t.trigger("N35"); }},
    {"ItemMirrorHorizontal", [](T& t) { t.trigger("N36"); }},
    {"ItemRotate", [](T& t) { t.trigger("N37"); }},
    {"ItemDuplicate", [](T& t) { t.trigger("N38"); }, true},
    {"ItemShrink", [](T& t) { t.trigger("N44"); }},
    {"ItemEnlarge", [](T& t) { t.trigger("N45"); }},
    {"ItemCircle", [](T& t) { t.trigger("itemCircle"); }},
    {"ItemSpiral", [](T& t) { t.trigger("itemSpiral"); }},
    {"ItemLines", [](T& t) { t.trigger("itemLines"); }},
    {"ItemGrids", [](T& t) { t.trigger("itemGrids"); }},
    {"ItemPolygons", [](T& t) { t.trigger("itemPolygons"); }},
    {"ItemStars", [](T& t) { t.trigger("itemStars"); }},
    {"ItemRays", [](T& t) { t.trigger("itemRays"); }},
    {"ItemRepaint", [](T& t) {
         // The colour is chosen before the repaint uses it, and the range of 1 to 6 takes in the
         // current frame. The attributes in Output make such a change visible.
         SetDrawingColour(PointColour{10, 20, 250, false});
         t.range(1, 6);
         t.trigger("itemRepaintKadr");
     }},
    {"ItemNewShow", [](T& t) { t.dialogs.answerMessage(MessageButton::Discard); t.trigger("itemNewTape"); }},
    {"ItemOpenShow", [](T& t) {
         t.dialogs.answerMessage(MessageButton::Discard);
         t.dialogs.answerFile(t.showFile());
         t.trigger("itemOpenTape");
     }},
    {"ItemFrameFromFile", [](T& t) { t.dialogs.answerFile(t.figureFile()); t.trigger("itemOpenKadrFile"); }},
    // Strip popup items
    {"PopupInsert", [](T& t) { t.trigger("N2"); }},
    {"PopupReplace", [](T& t) { t.trigger("N5"); }},
    {"PopupDelete", [](T& t) { t.trigger("N3"); }},
    {"PopupClear", [](T& t) { t.trigger("N6"); }},
    {"PopupToFirst", [](T& t) { t.trigger("ItemTostart"); }},
    {"PopupToLast", [](T& t) { t.trigger("itemFinishKadr"); }},
    {"PopupFrameFromFile", [](T& t) { t.dialogs.answerFile(t.figureFile()); t.trigger("PopurOpenFigura"); }},
    {"PopupRepaint", [](T& t) {
         // Another colour than in the menu case, with the same order of steps.
         SetDrawingColour(PointColour{250, 20, 10, false});
         t.range(1, 6);
         t.trigger("PopurRepaintKadr");
     }},
    // Keys
    {"KeyF11", [](T& t) { t.key(Qt::Key_F11); }},
    {"KeyF12", [](T& t) { t.key(Qt::Key_F12); }},
    {"KeyInsert", [](T& t) { t.key(Qt::Key_Insert); }},
    {"KeyShiftInsert", [](T& t) { t.key(Qt::Key_Insert, Qt::ShiftModifier); }},
    {"KeyDelete", [](T& t) { t.key(Qt::Key_Delete); }},
    {"KeyShiftDelete", [](T& t) { t.key(Qt::Key_Delete, Qt::ShiftModifier); }},
    {"KeyCtrlZ", [](T& t) { t.key(Qt::Key_Z, Qt::ControlModifier); }},
    {"KeyCtrlX", [](T& t) { t.key(Qt::Key_X, Qt::ControlModifier); }},
    {"KeyCtrlV", [](T& t) { t.key(Qt::Key_V, Qt::ControlModifier); }},
    // Strip marks, the frame band and the frame bar
    {"MarkPasteOnTheCurrentFrame", [](T& t) { t.pressStrip(10 + 69 * Cinema::CurrentCell + 23 + 11, 5); }},
    {"FrameBandPress", [](T& t) { t.pressStrip(10 + 69 * 6 + 32, 40); }},
    {"FrameBar", [](T& t) { t.form->findChild<TScrollBar*>(QStringLiteral("ScrollBarTape"))->setValue(5); }},
    {"PlaybackStep", [](T& t) { t.click("SpeedButtonPlay"); t.form->TimerTapeTimer(); }},
};

// The last argument names each test after its command, so a failure reads as the command and not
// as an index.
INSTANTIATE_TEST_SUITE_P(Commands, OutputFrameTest, ::testing::ValuesIn(Commands),
                         [](const ::testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

} // namespace
