// The frame-range fields, the range commands, the frame transforms and the
// morph buttons, driven through the main window.
#include "core/settings_slots.h"
#include "core/store.h"
#include "edit/undo_history.h"
#include "edit/rotate_xy.h"
#include "support/app_fixture.h"
#include "ui/main_window/strip_area.h"
#include "ui/views/film_strip.h"
#include "ui/windows/form_tools.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Drives the main window through its named fields, buttons and actions, then compares the shared
// globals (LastKadr, CurrentKadr, the tape and MadeBuffer) with expected values. The range fields
// and the status panel count frames from 1, while Kadr(), LastKadr and CurrentKadr count from 0,
// so an end field of 6 goes with LastKadr 5. Setting or typing a range field runs change rules
// that can move the other fields and LastKadr, so the order of the setValue calls matters, and
// several tests write LastKadr afterwards to get a longer show. The helpers below mark, fill and
// copy whole frames, so a test can show which frames a command changed and which it left alone.
class RangesTest : public AppFixture {
protected:
    TSpinEdit* begin() const { return find<TSpinEdit>(QStringLiteral("SpinEditCrossBegin")); }
    TSpinEdit* finish() const { return find<TSpinEdit>(QStringLiteral("SpinEditCrossFinish")); }
    TSpinEdit* target() const { return find<TSpinEdit>(QStringLiteral("SpinEditBegKardCopy")); }
    TSpeedButton* button(const char* name) const { return find<TSpeedButton>(QString::fromLatin1(name)); }
    // The panel shows the end of the show, LastKadr + 1, which may differ from the end field:
    // after a group copy it reads 8 while the field still holds 5.
    QString finishPanel() const { return StatusPanel(form, 2); }

    // Frame k gets the mark m in its first X and its last slot.
    static void Mark(int k, int32_t m)
    {
        Kadr(k)[0] = m;
        // With both ends of the frame marked, a check of the last slot shows that a whole frame
        // moved and not just its first point.
        Kadr(k)[KadrSlotCount - 1] = m;
    }
    // Reads the first slot of each frame, both ends included: Marks(0, 4) gives five values.
    static std::vector<int32_t> Marks(int from, int to)
    {
        std::vector<int32_t> v;
        for (int k = from; k <= to; ++k)
            v.push_back(Kadr(k)[0]);
        return v;
    }
    // Returns a copy, so a frame saved before a command keeps its old contents while the tape
    // changes.
    static std::vector<int32_t> Frame(int k) { return {Kadr(k), Kadr(k) + KadrSlotCount}; }
    // A copy of the working frame in the same form as Frame(), so the two compare directly when a
    // command should have reloaded the current frame.
    static std::vector<int32_t> Made() { return {MadeBuffer, MadeBuffer + KadrSlotCount}; }
    // Fills frame k with distinct points and a Leng.
    static void Fill(int k, int32_t scale)
    {
        for (int p = 0; p <= MaxPointIndex; ++p) {
            // X runs from negative to positive and is 0 at point 1000. With scale 1000, point 0
            // becomes (-1000000, 12345) and point 1 becomes (-999000, 11345).
            Kadr(k)[2 * p] = scale * (p - 1000);
            Kadr(k)[2 * p + 1] = -scale * (p % 97) + 12345;
        }
        // These slots lie past the points that the transforms change. Each holds its own value, so
        // a transform that runs too far shows up at a known slot.
        for (int s = 2 * TransformPointCount; s < KadrSlotCount; ++s)
            Kadr(k)[s] = 7000 + s;
        // Written last so that neither loop above can overwrite it. The value 359 is what the
        // tests look for when they check that Leng was kept or copied.
        Kadr(k)[LengSlot] = 359;
    }
};

// Expected limits, first shown value and tooltip of one range field. The start value is compared
// as text, so it must be what the field displays before any change.
struct FieldSpec {
    const char* name;
    int min, max, start;
    const char* hint;
};

TEST_F(RangesTest, FieldsAndMorphButtonsSitInTheirGroupBoxesOnTheShowPage)
{
    auto* box1 = find<QGroupBox>(QStringLiteral("GroupBox1"));
    auto* box2 = find<QGroupBox>(QStringLiteral("GroupBox2"));
    ASSERT_TRUE(box1 && box2);
    EXPECT_EQ(box1->title(), QStringLiteral("От кадра  До кадра         B кадр "));
    EXPECT_EQ(box2->title(), QStringLiteral("Сплайны "));
    EXPECT_EQ(box1->parentWidget(), Part<QWidget>(form, "TabSheetCinema"));
    EXPECT_EQ(box2->parentWidget(), Part<QWidget>(form, "TabSheetCinema"));
    // The layout is checked by bounds, not exact positions: the first box starts at 90 or lower
    // down, and the second does not overlap it.
    EXPECT_GE(box1->y(), 90);
    EXPECT_GE(box2->y(), box1->geometry().bottom());

    const FieldSpec fields[] = {
        {"SpinEditCrossBegin", 1, 990, 1, "Первый кадр, с которого начнется преобразование"},
        {"SpinEditCrossFinish", 3, 1000, 3, "Последний кадр, на котором закончится преобразование"},
        {"SpinEditBegKardCopy", 3, 1090, 4, "Последний кадр, на котором закончится преобразование"},
    };
    for (const FieldSpec& f : fields) {
        auto* field = find<TSpinEdit>(QString::fromLatin1(f.name));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->parentWidget(), box1) << f.name;
        EXPECT_EQ(field->minValue(), f.min) << f.name;
        EXPECT_EQ(field->maxValue(), f.max) << f.name;
        EXPECT_EQ(field->text(), QString::number(f.start)) << f.name;
        EXPECT_EQ(field->toolTip(), QString::fromUtf8(f.hint)) << f.name;
    }

    const std::pair<const char*, const char*> buttons[] = {
        {"SpeedButtonMorfingLinear", "Выполнить линейный сплайн между кадрами"},
        {"SpeedButtonMorfingGor", "Уменьшить фигуру до горизонтальной линии"},
        {"SpeedButtonMorfingVertical", "Уменьшить фигуру до вертикальной лини"},
        {"SpeedButtonMorfingToPoint", "Уменьшить фигуру до точки"},
        {"SpeedButton15", ""},
        {"SpeedButton16", ""},
        {"SpeedButton17", ""},
    };
    for (const auto& [name, hint] : buttons) {
        TSpeedButton* b = button(name);
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->parentWidget(), box2) << name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(hint)) << name;
    }
    EXPECT_FALSE(button("SpeedButton15")->isEnabled()); // no operation yet, as 16 and 17
    EXPECT_FALSE(button("SpeedButton16")->isEnabled());
    EXPECT_FALSE(button("SpeedButton17")->isEnabled());
}

// ----- change rules -----

TEST_F(RangesTest, BeginOfFiveWithEndSixPushesTheEndTheShowAndTheTarget)
{
    finish()->setValue(6);
    // The end field counts from 1 and LastKadr from 0, so 6 gives 5. The target follows to one
    // past the end, 7.
    EXPECT_EQ(LastKadr, 5);
    EXPECT_EQ(target()->value(), 7);
    // The end must be at least two above the begin, which leaves a frame between them. Here 6 is
    // less than 5 + 2, so the end goes to 7, and that change in turn moves the show and the
    // target.
    begin()->setValue(5);
    EXPECT_EQ(finish()->text(), QStringLiteral("7"));
    EXPECT_EQ(LastKadr, 6);
    EXPECT_EQ(finishPanel(), QStringLiteral("Финиш: 7"));
    EXPECT_EQ(target()->value(), 8);
}

// Typed text takes effect at once, without leaving the field. The passing value 2 is below the
// field's minimum of 3 and still sets LastKadr to 1; correcting it at that moment would spoil the
// typing of 20.
TEST_F(RangesTest, TypingTheEndDigitByDigitSetsTheShowAtEveryKeystroke)
{
    std::vector<int32_t> seen;
    finish()->typeText(QStringLiteral("2"));
    seen.push_back(LastKadr);
    EXPECT_EQ(finishPanel(), QStringLiteral("Финиш: 2"));
    finish()->typeText(QStringLiteral("20"));
    seen.push_back(LastKadr);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 19}));
    EXPECT_EQ(begin()->value(), 1);
    EXPECT_EQ(target()->value(), 21);
    EXPECT_EQ(finish()->text(), QStringLiteral("20"));
}

TEST_F(RangesTest, TypingAnEndBelowTheBeginPullsTheBeginDownAndTheEndBackUp)
{
    begin()->setValue(5);
    // An end of 2 would need a begin of 0, which is held at the minimum 1. That change of the
    // begin then asks for an end of at least 1 + 2, so the typed 2 becomes 3.
    finish()->typeText(QStringLiteral("2"));
    EXPECT_EQ(begin()->text(), QStringLiteral("1"));
    EXPECT_EQ(finish()->text(), QStringLiteral("3"));
    EXPECT_EQ(LastKadr, 2);
}

TEST_F(RangesTest, EndAndBeginAtTheirMaxima)
{
    finish()->setValue(1000);
    EXPECT_EQ(LastKadr, 999);
    // With the end at 991, a begin of 990 is one short of the gap of two, so the end moves to 992.
    // The begin's maximum of 990 leaves room for this below the end's maximum of 1000.
    finish()->setValue(991);
    begin()->setValue(990);
    EXPECT_EQ(finish()->value(), 992);
    EXPECT_EQ(LastKadr, 991);
    begin()->setValue(5000); // clamped
    EXPECT_EQ(begin()->value(), 990);
}

TEST_F(RangesTest, ATypedEndOutsideItsRangeKeepsTheShowInsideTheTape)
{
    // The field keeps the typed 5000, but what is derived from it is limited: LastKadr to 999 and
    // the target to its own maximum, 1090, not 5001.
    finish()->typeText(QStringLiteral("5000"));
    EXPECT_EQ(LastKadr, 999);
    EXPECT_EQ(finishPanel(), QStringLiteral("Финиш: 1000"));
    EXPECT_EQ(target()->value(), 1090);
    // The lower limit for LastKadr is 0, not the 2 that belongs to the field's minimum of 3. The
    // field itself is corrected later, on leaving.
    finish()->typeText(QStringLiteral("-7"));
    EXPECT_EQ(LastKadr, 0);
    finish()->typeText(QStringLiteral("2147483647"));
    EXPECT_EQ(LastKadr, 999);
    // Leaving replaces the typed value by the nearest end of the range: 2147483647 becomes 1000,
    // and below, 0 becomes 3 with LastKadr following to 2.
    finish()->leave();
    EXPECT_EQ(finish()->text(), QStringLiteral("1000"));
    finish()->typeText(QStringLiteral("0"));
    finish()->leave();
    EXPECT_EQ(finish()->text(), QStringLiteral("3"));
    EXPECT_EQ(LastKadr, 2);
}

// The leave rule belongs to the focus moving on to another control: the strip's
// popup menu or another window taking the focus keeps the typed end as it is
// (and so LastKadr).
TEST_F(RangesTest, OnlyMovingToAnotherControlLeavesARangeField)
{
    // Focus checks need an active window, and the field must be on the visible tab page before it
    // can take the focus.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    Part<QTabWidget>(form, "PageControlMade")->setCurrentWidget(Part<QWidget>(form, "TabSheetCinema"));
    QLineEdit* field = finish()->lineEdit();
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(field->hasFocus());
    // Selecting everything makes the key press replace the text, so the field holds 1 and not 1
    // added to the old digits.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_1);
    ASSERT_EQ(finish()->text(), QStringLiteral("1"));
    ASSERT_EQ(LastKadr, 0);

    // The popup opens on a right press; it runs its own loop until closed.
    bool opened = false;
    // Queued before the press, because sendEvent does not return while the popup runs its loop.
    // The timer fires inside that loop and closes the popup; without it the test would hang there.
    QTimer::singleShot(0, form, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    const QPointF at(300, 40);
    QMouseEvent press(QEvent::MouseButtonPress, at, find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(find<TFilmStrip>(QStringLiteral("PaintBoxCinema")), &press);
    // If no popup opened, the timer is still waiting and runs here, finds no popup and leaves
    // opened false, so the check below fails instead of the test passing without a popup.
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_EQ(finish()->text(), QStringLiteral("1"));
    EXPECT_EQ(LastKadr, 0);

    // The next control: now the end snaps into its range, and the show follows.
    // A window manager hands the activation back when a popup closes; the
    // offscreen platform leaves it with the closed menu.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(field->hasFocus());
    // Focus moves to another control of the same window, which counts as leaving: the typed 1
    // snaps to the minimum 3 and LastKadr goes from 0 to 2.
    begin()->lineEdit()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(finish()->text(), QStringLiteral("3"));
    EXPECT_EQ(LastKadr, 2);

    // Another window taking the focus keeps a typed end too.
    field->setFocus(Qt::MouseFocusReason);
    // The typed 2 is again below the minimum of 3, so a wrongly applied leave rule would show as a
    // change to 3.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_2);
    ASSERT_EQ(LastKadr, 1);
    FormTools->show();
    QApplication::setActiveWindow(FormTools); // as a window manager activates it
    ASSERT_FALSE(field->hasFocus());
    EXPECT_EQ(finish()->text(), QStringLiteral("2"));
    EXPECT_EQ(LastKadr, 1);
}

TEST_F(RangesTest, UpAndDownButtonsRunTheChangeRules)
{
    auto* up = find<QToolButton>(QStringLiteral("SpinEditCrossBeginUp"));
    auto* down = find<QToolButton>(QStringLiteral("SpinEditCrossFinishDown"));
    ASSERT_TRUE(up && down);
    up->click(); // B = 2 with F = 3: F goes to 4
    EXPECT_EQ(begin()->value(), 2);
    EXPECT_EQ(finish()->value(), 4);
    EXPECT_EQ(LastKadr, 3);
    EXPECT_EQ(finishPanel(), QStringLiteral("Финиш: 4"));
    EXPECT_EQ(target()->value(), 5);
    down->click(); // F = 3 with B = 2: B goes to 1
    EXPECT_EQ(finish()->value(), 3);
    EXPECT_EQ(begin()->value(), 1);
    EXPECT_EQ(LastKadr, 2);
    EXPECT_EQ(target()->value(), 5); // the target never moves down
}

// ----- normalisation -----

TEST_F(RangesTest, NormalisationOfAShortShowKeepsTheEndAtItsMinimum)
{
    ASSERT_EQ(LastKadr, 0);
    // The show has one frame, but the end field cannot go below 3. Normalisation must not write
    // the field's 3 back into LastKadr, or the show would grow to three frames.
    form->NormalizaciaSpinEditCross();
    EXPECT_EQ(finish()->value(), 3);
    EXPECT_EQ(LastKadr, 0);
    Mark(0, 10);
    Mark(1, 11);
    Mark(2, 12);
    button("SpeedButtonSwapBegEnd")->click(); // still acts on frames 0 .. 2
    EXPECT_EQ(Marks(0, 3), (std::vector<int32_t>{12, 11, 10, 0}));
}

TEST_F(RangesTest, NormalisationLowersTheEndToTheShow)
{
    finish()->setValue(50);
    begin()->setValue(20);
    // Written directly, so no change rule runs and the fields still say 20 and 50. Normalisation
    // then takes the end from the show, 9 + 1 = 10, and lowers the begin to 10 - 2 = 8.
    LastKadr = 9; // changed by another command
    form->NormalizaciaSpinEditCross();
    EXPECT_EQ(finish()->value(), 10);
    EXPECT_EQ(begin()->value(), 8);
    EXPECT_EQ(LastKadr, 9);
    EXPECT_GT(target()->value(), 10);
}

TEST_F(RangesTest, NormalisationPutsTypedFieldsInOrder)
{
    finish()->setValue(30);
    // Typed text can stand outside the range, where setValue would clamp it. Normalisation raises
    // -4 to the minimum 1 and puts the target, typed as 0, one past the end: 30 + 1 = 31.
    begin()->typeText(QStringLiteral("-4"));
    target()->typeText(QStringLiteral("0"));
    form->NormalizaciaSpinEditCross();
    EXPECT_EQ(begin()->value(), 1);
    EXPECT_EQ(target()->value(), 31);

    begin()->typeText(QStringLiteral("900")); // typed past the end without leaving
    form->NormalizaciaSpinEditCross();
    // Which of the two fields gives way is left open here; what must hold is the gap of two and an
    // end within the tape.
    EXPECT_LE(begin()->value(), finish()->value() - 2);
    EXPECT_LE(finish()->value(), 1000);
}

// ----- reverse and copy -----

TEST_F(RangesTest, ReverseOfFourAndOfFiveFrames)
{
    for (int k = 0; k < 10; ++k)
        Mark(k, 100 + k);
    finish()->setValue(10); // a show of ten frames
    begin()->setValue(1);
    finish()->setValue(4);
    // Setting the end to 4 had cut the show to LastKadr 3. The longer show makes clear that the
    // reversal takes its range from the fields: frame 4 keeps its mark 104.
    LastKadr = 9;
    button("SpeedButtonSwapBegEnd")->click();
    EXPECT_EQ(Marks(0, 4), (std::vector<int32_t>{103, 102, 101, 100, 104}));
    EXPECT_EQ(Kadr(0)[KadrSlotCount - 1], 103);

    for (int k = 0; k < 10; ++k)
        Mark(k, 100 + k);
    // With an odd count the middle frame stays in place: of frames 0 .. 4, frame 2 keeps 102.
    finish()->setValue(5);
    button("SpeedButtonSwapBegEnd")->click();
    EXPECT_EQ(Marks(0, 5), (std::vector<int32_t>{104, 103, 102, 101, 100, 105}));
    EXPECT_EQ(CurrentKadr, 0);
}

TEST_F(RangesTest, CopyOfFramesTwoToFourToSixWithTheSpringOption)
{
    FormTools->CheckBoxSpringCopyGroup->setChecked(true);
    for (int k = 0; k < 30; ++k)
        Mark(k, 100 + k);
    begin()->setValue(3);
    finish()->setValue(5);
    target()->setValue(6);
    // Must come after the field changes, since setting the end to 5 puts LastKadr at 4.
    LastKadr = 20; // a longer show
    button("SpeedButtonCopyGroup")->click();
    // Fields 3, 5 and 6 mean frames 2 .. 4 copied to 5 .. 7. Frames 2 .. 4 keep their marks, and
    // frame 8 is the first one past the copy.
    EXPECT_EQ(Marks(2, 8), (std::vector<int32_t>{102, 103, 104, 102, 103, 104, 108}));
    // The show now ends at the last copied frame, even though it was longer before: 20 becomes 7.
    EXPECT_EQ(LastKadr, 7);
    // With the spring option on, the current frame jumps to the first copied frame, target 6 - 1 =
    // 5, and the scroll bar and working frame go with it.
    EXPECT_EQ(CurrentKadr, 5);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 5);
    EXPECT_EQ(MadeBuffer[0], 102); // the new current frame is loaded
    EXPECT_EQ(finish()->value(), 5); // the fields stay
    EXPECT_EQ(target()->value(), 6);
    EXPECT_EQ(finishPanel(), QStringLiteral("Финиш: 8"));
}

TEST_F(RangesTest, CopyWithoutTheSpringOptionKeepsTheCurrentFrame)
{
    FormTools->CheckBoxSpringCopyGroup->setChecked(false);
    for (int k = 0; k < 30; ++k)
        Mark(k, 100 + k);
    // A position other than both the start and the copy's first frame 5, so a jump or a reset
    // would be seen.
    CurrentKadr = 1;
    begin()->setValue(3);
    finish()->setValue(5);
    target()->setValue(6);
    LastKadr = 20;
    button("SpeedButtonCopyGroup")->click();
    EXPECT_EQ(Marks(5, 7), (std::vector<int32_t>{102, 103, 104}));
    EXPECT_EQ(LastKadr, 7);
    EXPECT_EQ(CurrentKadr, 1);
}

TEST_F(RangesTest, CopyPastTheLastFrameOfTheTapeCopiesOnlyWhatFits)
{
    FormTools->CheckBoxSpringCopyGroup->setChecked(true);
    for (int k = 0; k < KadrCount; ++k)
        Mark(k, k);
    // A guard value in the tape's last slot, which lies beyond the frames the copy writes. If the
    // copy ran on past frame 999 it could be lost.
    Tape[TapeSlotCount - 1] = -5;
    finish()->setValue(10);
    begin()->setValue(1);
    target()->setValue(995);
    button("SpeedButtonCopyGroup")->click();
    // Target 995 is frame 994, so ten source frames would need 994 .. 1003. Six fit, frames 0 ..
    // 5, and frame 993 before them is untouched.
    EXPECT_EQ(Marks(993, 999), (std::vector<int32_t>{993, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(LastKadr, 999);
    // C := 994, then the frame scroll bar (Max 240) clamps and its handler makes it 240.
    EXPECT_EQ(CurrentKadr, 240);
    EXPECT_EQ(MadeBuffer[0], 240);
    EXPECT_EQ(Tape[TapeSlotCount - 1], -5);

    finish()->setValue(10);
    // Target 1090 means frame 1089, past the last frame 999. Frame 999 must still hold the 5 from
    // the copy above.
    target()->setValue(1090); // nothing fits
    button("SpeedButtonCopyGroup")->click();
    EXPECT_EQ(Kadr(999)[0], 5);
    EXPECT_EQ(LastKadr, 999);
    EXPECT_LE(CurrentKadr, 999);
    EXPECT_EQ(Tape[TapeSlotCount - 1], -5);
}

// ----- popup items -----

TEST_F(RangesTest, PopupItemsMarkTheRangeAndTheLastFrame)
{
    finish()->setValue(20);
    form->stripArea().point(4); // the frame numbered 5
    // This command sets the end of the show alone: LastKadr becomes 4 while the end field stays at
    // 20.
    find<QAction>(QStringLiteral("popurLastKadr"))->trigger();
    EXPECT_EQ(LastKadr, 4);
    EXPECT_EQ(finish()->value(), 20);
    EXPECT_EQ(finishPanel(), QStringLiteral("Финиш: 5"));

    form->stripArea().point(11); // numbered 12
    // Unlike the command above, this one sets the end field, and the field's change rule moves
    // LastKadr: frame 11 gives 12 in the field.
    find<QAction>(QStringLiteral("PopurMarkFinish"))->trigger();
    EXPECT_EQ(finish()->value(), 12);
    EXPECT_EQ(LastKadr, 11);

    form->stripArea().point(7);
    // A begin of 8 needs an end of at least 10; 12 satisfies that, so the end stays.
    find<QAction>(QStringLiteral("PopurMarkStart"))->trigger();
    EXPECT_EQ(begin()->value(), 8);
    EXPECT_EQ(finish()->value(), 12);

    form->stripArea().point(10); // the begin rule moves the end to 13
    form->PopurMarkStartClick();
    EXPECT_EQ(begin()->value(), 11);
    EXPECT_EQ(finish()->value(), 13);
    EXPECT_EQ(LastKadr, 12);
}

TEST_F(RangesTest, MarkingWithATypedEndBelowTheBeginStillLeavesAnEndAboveIt)
{
    finish()->typeText(QStringLiteral("1")); // B stays 1: F <= B
    form->stripArea().point(0);
    // The begin already holds 1, so marking it changes no value there. The end must be brought up
    // to 1 + 2 = 3 all the same.
    form->PopurMarkStartClick();
    EXPECT_EQ(begin()->value(), 1);
    EXPECT_EQ(finish()->value(), 3);
    EXPECT_EQ(LastKadr, 2);
}

// ----- frame transforms -----

TEST_F(RangesTest, RotateCommandTurnsByTheOptionsAngleReadAtTheClick)
{
    CurrentKadr = 3;
    Fill(3, 100000);
    const std::vector<int32_t> before = Frame(3);
    // The setting stores the angle with 127 as zero: 217 - 127 = 90. The second half of the test
    // uses 127 itself for a turn by 0.
    SettingsBlock[Slot::FrameRotateAngle] = 217; // +90 degrees: (x, y) -> (-y, x)
    button("SpeedButtonRotateTape")->click();
    for (int p = 0; p < TransformPointCount; ++p) {
        const int32_t x = before[2 * p], y = before[2 * p + 1];
        // Rounding may put a coordinate one unit above the exact result, never below it, so both
        // values are accepted.
        ASSERT_TRUE(Kadr(3)[2 * p] == -y || Kadr(3)[2 * p] == -y + 1) << p;
        ASSERT_TRUE(Kadr(3)[2 * p + 1] == x || Kadr(3)[2 * p + 1] == x + 1) << p;
    }
    for (int s = 2 * TransformPointCount; s < KadrSlotCount; ++s)
        ASSERT_EQ(Kadr(3)[s], before[s]) << s;
    // The command must also reload the working frame, or MadeBuffer would still hold the frame as
    // it was before the turn.
    EXPECT_EQ(Made(), Frame(3));
    EXPECT_EQ(RotateScaleX, 1.0L);

    // The default setting turns by 0: each coordinate stays or goes one unit up.
    SettingsBlock[Slot::FrameRotateAngle] = 127;
    const std::vector<int32_t> turned = Frame(3);
    form->action(QStringLiteral("N37"))->trigger();
    for (int s = 0; s < 2 * TransformPointCount; ++s)
        ASSERT_TRUE(Kadr(3)[s] == turned[s] || Kadr(3)[s] == turned[s] + 1) << s;
}

TEST_F(RangesTest, EnlargeAndShrinkUseTheSizeStep)
{
    CurrentKadr = 2;
    Fill(2, 10000);
    const std::vector<int32_t> before = Frame(2);
    // The step is a percentage: 10 enlarges by the factor 1 + 10 / 100 = 1.1, which RotateScaleX
    // shows afterwards.
    SettingsBlock[Slot::FrameSizeStep] = 10;
    button("SpeedButtonKadrBolse")->click();
    for (int s = 0; s < 2 * TransformPointCount; ++s) {
        const int64_t exact = int64_t(before[s]) * 11 / 10; // the points are multiples of 10
        ASSERT_TRUE(Kadr(2)[s] == exact || Kadr(2)[s] == exact + 1) << s << ' ' << before[s] << ' ' << Kadr(2)[s];
    }
    EXPECT_EQ(Kadr(2)[LengSlot], 359);
    EXPECT_EQ(Made(), Frame(2));
    EXPECT_EQ(RotateScaleX, 1.1L);

    // Shrinking by 100 gives the factor 1 - 100 / 100 = 0, so every transformed point lands
    // exactly on 0 while the slots behind the points keep their values.
    SettingsBlock[Slot::FrameSizeStep] = 100;
    form->action(QStringLiteral("N44"))->trigger();
    for (int s = 0; s < 2 * TransformPointCount; ++s)
        ASSERT_EQ(Kadr(2)[s], 0) << s;
    for (int s = 2 * TransformPointCount; s < KadrSlotCount; ++s)
        ASSERT_EQ(Kadr(2)[s], before[s]) << s;
    EXPECT_EQ(RotateScaleY, 0.0L);
}

TEST_F(RangesTest, MirrorTwiceRestoresTheFrame)
{
    CurrentKadr = 1;
    Fill(1, 3);
    // The lowest int32 has no positive counterpart. It must wrap to itself when negated, so that a
    // second mirror still restores the frame.
    Kadr(1)[0] = std::numeric_limits<int32_t>::min();
    const std::vector<int32_t> before = Frame(1);
    button("SpeedButtonMirrorGor")->click();
    EXPECT_EQ(Kadr(1)[2], -before[2]);
    EXPECT_EQ(Kadr(1)[3], before[3]);
    EXPECT_EQ(Kadr(1)[0], std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Made(), Frame(1));
    // The menu action has to do the same as the button: N36 undoes the horizontal mirror, and N35
    // below pairs with the vertical one.
    form->action(QStringLiteral("N36"))->trigger();
    EXPECT_EQ(Frame(1), before);

    form->action(QStringLiteral("N35"))->trigger();
    EXPECT_EQ(Kadr(1)[3], -before[3]);
    EXPECT_EQ(Kadr(1)[2], before[2]);
    button("SpeedButtonMirrorVert")->click();
    EXPECT_EQ(Frame(1), before);
    EXPECT_EQ(ShowHistory().undoCount(), 4); // each mirror is a step
}

// One shift button with the change it should make to each point at step 5, in coordinate units. Up
// is negative Y.
struct ShiftCase {
    const char* button;
    int32_t dx, dy;
};

TEST_F(RangesTest, ShiftsMoveByTheShiftStep)
{
    const ShiftCase cases[] = {
        {"SpeedButtonSdvigLeft", -5000000, 0},
        {"SpeedButtonSdvigRgt", 5000000, 0},
        {"SpeedButtonSdvigUp", 0, -5000000},
        {"SpeedButtonSdvigDown", 0, 5000000},
    };
    CurrentKadr = 4;
    LastKadr = 6;
    Fill(4, 1000);
    const std::vector<int32_t> before = Frame(4);
    // One step is 1000000 units, so 5 moves the points by 5000000.
    SettingsBlock[Slot::FrameShiftStep] = 5;
    for (const ShiftCase& c : cases) {
        button(c.button)->click();
        for (int p = 0; p < TransformPointCount; ++p) {
            ASSERT_EQ(Kadr(4)[2 * p], before[2 * p] + c.dx) << c.button << ' ' << p;
            ASSERT_EQ(Kadr(4)[2 * p + 1], before[2 * p + 1] + c.dy) << c.button << ' ' << p;
        }
        for (int s = 2 * TransformPointCount; s < KadrSlotCount; ++s)
            ASSERT_EQ(Kadr(4)[s], before[s]) << c.button << ' ' << s;
        EXPECT_EQ(Made(), Frame(4)) << c.button;
        // Puts the frame back directly, so each button is measured from the same start and the
        // shifts do not add up.
        std::copy(before.begin(), before.end(), Kadr(4));
    }
    SettingsBlock[Slot::FrameShiftStep] = 1; // read at the moment of the command
    button("SpeedButtonSdvigDown")->click();
    EXPECT_EQ(Kadr(4)[1], before[1] + 1000000);
}

TEST_F(RangesTest, ShiftsTakeASnapshotFirstAndCanBeUndone)
{
    const char* shifts[] = {"SpeedButtonSdvigLeft", "SpeedButtonSdvigRgt", "SpeedButtonSdvigUp", "SpeedButtonSdvigDown"};
    CurrentKadr = 4;
    LastKadr = 6;
    Fill(4, 1000);
    Fill(5, 2000);
    // Frame 5 is kept as well, to show that undoing a shift of frame 4 leaves its neighbour alone.
    const std::vector<int32_t> before = Frame(4), other = Frame(5);
    SettingsBlock[Slot::FrameShiftStep] = 7;
    for (const char* name : shifts) {
        button(name)->click();
        // Without this check, a button that did nothing would pass the undo comparison below.
        ASSERT_NE(Frame(4), before) << name;
        EXPECT_TRUE(button("SpeedButtonUndo")->isEnabled()) << name;
        button("SpeedButtonUndo")->click();
        EXPECT_EQ(Frame(4), before) << name;
        EXPECT_EQ(Frame(5), other) << name;
    }
}

TEST_F(RangesTest, ShiftWrapsAroundTheCoordinateRange)
{
    CurrentKadr = 0;
    Kadr(0)[0] = 2100000000;
    Kadr(0)[1] = -2100000000;
    SettingsBlock[Slot::FrameShiftStep] = 100;
    button("SpeedButtonSdvigRgt")->click();
    // 2200000000 does not fit in int32 and wraps to -2094967296. The expected value is formed in
    // uint32_t because signed overflow is undefined. The shift up below wraps the other way, to
    // 2094967296.
    EXPECT_EQ(Kadr(0)[0], int32_t(uint32_t(2100000000) + 100000000u));
    button("SpeedButtonSdvigUp")->click();
    EXPECT_EQ(Kadr(0)[1], int32_t(uint32_t(-2100000000) - 100000000u));
}

TEST_F(RangesTest, EveryTransformAndRangeCommandIsOneStepThatUndoTakesBack)
{
    // Each command right after a shift: undo takes back the command alone, a
    // second undo the shift.
    const char* commands[] = {"SpeedButtonMirrorGor",     "SpeedButtonMirrorVert",      "SpeedButtonRotateTape",
                              "SpeedButtonKadrBolse",     "SpeedButtonKadrMenee",       "SpeedButtonSwapBegEnd",
                              "SpeedButtonCopyGroup",     "SpeedButtonMorfingLinear",   "SpeedButtonMorfingGor",
                              "SpeedButtonMorfingVertical", "SpeedButtonMorfingToPoint"};
    finish()->setValue(8);
    // With the begin at 1, the copy command takes frames 0 .. 7 to 8 .. 15, so the 20 frames
    // compared below cover all it writes.
    target()->setValue(9);
    for (int k = 0; k < 12; ++k)
        Fill(k, 1000 + k);
    SettingsBlock[Slot::FrameRotateAngle] = 217;
    SettingsBlock[Slot::FrameSizeStep] = 10;
    SettingsBlock[Slot::FrameShiftStep] = 3;
    const auto frames = [] {
        std::vector<std::vector<int32_t>> all;
        for (int k = 0; k < 20; ++k)
            all.push_back(Frame(k));
        return all;
    };
    for (const char* name : commands) {
        // Both are set again for each command, so every one starts from the same position and show
        // length. The copy moves LastKadr to 15, and undo must bring back 11.
        CurrentKadr = 2;
        LastKadr = 11;
        const auto before = frames();
        button("SpeedButtonSdvigRgt")->click();
        const auto shifted = frames();
        const int steps = ShowHistory().undoCount();
        button(name)->click();
        // Exactly one step more: with none, the first undo would take back the shift, and with two
        // it would leave the command half undone.
        ASSERT_EQ(ShowHistory().undoCount(), steps + 1) << name;
        button("SpeedButtonUndo")->click();
        ASSERT_EQ(frames(), shifted) << name;
        button("SpeedButtonUndo")->click();
        ASSERT_EQ(frames(), before) << name;
        EXPECT_EQ(LastKadr, 11) << name;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// ----- morphing -----

TEST_F(RangesTest, LinearMorphFillsTheFramesBetweenTheRangeEnds)
{
    CurrentKadr = 0;
    finish()->setValue(5); // frames 0 .. 4, L = 4
    Kadr(0)[0] = 0;
    Kadr(0)[1] = 0;
    Kadr(4)[0] = 1000000;
    Kadr(4)[1] = 5;
    // Different Leng values at the two ends show where the frames between get theirs: from the
    // begin frame, so 1. The end frame keeps its 9.
    Kadr(0)[LengSlot] = 1;
    Kadr(4)[LengSlot] = 9;
    button("SpeedButtonMorfingLinear")->click();
    // The X step is 1000000 / 4 = 250000, added once per frame.
    EXPECT_EQ(Marks(0, 4), (std::vector<int32_t>{0, 250000, 500000, 750000, 1000000}));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(Kadr(k)[1], 0) << k; // Y step 5 / 4 is 1: too small, so 0
        EXPECT_EQ(KadrLeng(k), 1) << k;
    }
    EXPECT_EQ(KadrLeng(4), 9);
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(LastKadr, 4);
    EXPECT_EQ(Made(), Frame(0)); // the working frame is the current frame as stored
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RangesTest, FlatteningMorphsOverwriteTheEndFrame)
{
    struct Variant {
        const char* button;
        bool keepX, keepY;
    };
    const Variant variants[] = {
        {"SpeedButtonMorfingGor", true, false},
        {"SpeedButtonMorfingVertical", false, true},
        {"SpeedButtonMorfingToPoint", false, false},
    };
    for (const Variant& v : variants) {
        finish()->setValue(20);
        begin()->setValue(11);
        finish()->setValue(15); // frames 10 .. 14
        Fill(10, 40000);
        // The end frame gets contents unlike the begin frame's, so anything left over from it
        // shows up in the checks below.
        Fill(14, 999); // lost
        Kadr(14)[4095] = -1;
        button(v.button)->click();
        for (int p : {0, 1, 500, 2040}) {
            const int32_t x = Kadr(10)[2 * p], y = Kadr(10)[2 * p + 1];
            EXPECT_EQ(Kadr(14)[2 * p], v.keepX ? x : 0) << v.button << ' ' << p;
            EXPECT_EQ(Kadr(14)[2 * p + 1], v.keepY ? y : 0) << v.button << ' ' << p;
            for (int n = 1; n <= 3; ++n) {
                // A kept X drifts down one unit per frame, a kept Y stays, a zeroed
                // coordinate shrinks linearly toward 0 (every step here is large).
                const int32_t wantX = v.keepX ? x - n : x - n * (x / 4);
                // For point 0, Y = 12345 and the step is 12345 / 4 = 3086 in integer division, so
                // a shrinking Y goes 9259, 6173, 3087 and then 0 in the end frame.
                const int32_t wantY = v.keepY ? y : y - n * (y / 4);
                EXPECT_EQ(Kadr(10 + n)[2 * p], wantX) << v.button << " frame " << 10 + n << " point " << p;
                EXPECT_EQ(Kadr(10 + n)[2 * p + 1], wantY) << v.button << " frame " << 10 + n << " point " << p;
            }
        }
        EXPECT_EQ(KadrLeng(14), 359) << v.button; // the begin frame's
        // The -1 put there before the click must be gone: the end frame takes this slot from the
        // begin frame too, not only its points.
        EXPECT_EQ(Kadr(14)[4095], Kadr(10)[4095]) << v.button;
        EXPECT_EQ(KadrLeng(12), 359) << v.button;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RangesTest, MorphWithoutAFrameBetweenShowsTheErrorBoxAndChangesNothing)
{
    finish()->setValue(1000);
    // setValue would clamp to 990. At 999 the rule asks for an end of 1001, which the end's
    // maximum of 1000 does not allow, so the range is frames 998 and 999 with nothing between.
    begin()->typeText(QStringLiteral("999")); // typed, not yet left: normalisation keeps it
    for (int k = 997; k < KadrCount; ++k)
        Fill(k, k);
    const std::vector<int32_t> last = Frame(999), before = Frame(998);
    const char* buttons[] = {"SpeedButtonMorfingLinear", "SpeedButtonMorfingGor", "SpeedButtonMorfingVertical",
                             "SpeedButtonMorfingToPoint"};
    for (const char* name : buttons) {
        // Messages add up over the clicks; clearing them lets the count of one below belong to
        // this button alone.
        dialogs.messages.clear();
        button(name)->click();
        // Stops the test when no box was shown, since the next lines read messages[0].
        ASSERT_EQ(dialogs.messages.size(), 1) << name;
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("Невозможно выполнить морфинг,\n\rбез промежуточного кадра."));
        EXPECT_EQ(dialogs.messages[0].buttons, QList<MessageButton>{MessageButton::Ok});
        EXPECT_EQ(Frame(999), last) << name;
        EXPECT_EQ(Frame(998), before) << name;
    }
}

} // namespace
