// The frame clipboard, undo and the whole-frame commands, through the real window.
#include "core/store.h"
#include "edit/undo_history.h"
#include "support/app_fixture.h"
#include "ui/views/film_strip.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace {
// Frame k is recognised by its tag in point 0; its Leng and last slot are set too.
int32_t Tag(int k) { return 1000 + k; }

// Frame 2, for example, gets 1002, -1002, 5 in its Leng slot and 5010 in its last slot. The last
// slot has its own value because pasting leaves that slot alone, which the tests check. Slots not
// named here keep what they held.
void TagFrames(int count)
{
    for (int k = 0; k < count; ++k) {
        int32_t* f = Kadr(k);
        f[0] = Tag(k);
        f[1] = -Tag(k);
        f[LengSlot] = 3 + k % 7;
        f[KadrSlotCount - 1] = 5 * Tag(k);
    }
}

// The frame whose tag frame k holds, or -1 when frame k is all zero.
int Holds(int k)
{
    const int32_t* f = Kadr(k);
    // All slots must be zero for -1. A frame emptied by the clear command keeps its Leng and would
    // give -1000 here, so tests of clearing read Kadr(k)[0] instead. Frame 0 has tag 1000, so 0 is
    // a real frame and not an empty one.
    if (std::all_of(f, f + KadrSlotCount, [](int32_t v) { return v == 0; }))
        return -1;
    return f[0] - 1000;
}

// show() writes the store directly, past the commands, so it adds no undo step and does not load
// MadeBuffer. What a test later finds in the history or in MadeBuffer therefore comes from the
// command it ran.
class FramesTest : public AppFixture {
protected:
    // A show of frames 0 .. last, all tagged, with frame c current.
    void show(int last, int c)
    {
        // Frames after the last one are not wiped, so a test that runs several shows in a loop
        // calls ResetStore first where it relies on them being empty. The current frame may lie
        // beyond the last, as in show(2, 8).
        TagFrames(last + 1);
        LastKadr = last;
        CurrentKadr = c;
    }
    void trigger(const char* name)
    {
        QAction* a = form->action(QString::fromLatin1(name));
        // On failure this returns from trigger() only; the calling test goes on.
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    TSpeedButton* button(const char* name) { return find<TSpeedButton>(QString::fromLatin1(name)); }
};
} // namespace

TEST_F(FramesTest, UndoTakesBackTheLastStepAndRedoDoesItAgain)
{
    show(5, 2);
    // Sets the state that ShowModified compares with. The frames were written directly, so without
    // this mark the undo below would have no saved bytes to come back to.
    form->MarkShowSaved();
    EXPECT_FALSE(button("SpeedButtonUndo")->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("itemRedo"))->isEnabled());
    button("SpeedButtonClearKadr")->click();
    EXPECT_TRUE(form->ShowModified());
    EXPECT_TRUE(button("SpeedButtonUndo")->isEnabled());
    EXPECT_EQ(form->action(QStringLiteral("N65"))->toolTip(), QStringLiteral("Вернуть: Очистить (шагов: 1)"));
    EXPECT_EQ(Kadr(2)[0], 0);

    CurrentKadr = 4; // undo goes back to the frame of the step
    button("SpeedButtonUndo")->click();
    EXPECT_FALSE(button("SpeedButtonUndo")->isEnabled());
    EXPECT_EQ(Holds(2), 2);
    EXPECT_EQ(CurrentKadr, 2);
    EXPECT_EQ(LastKadr, 5);
    EXPECT_EQ(MadeBuffer[0], Tag(2)); // the working frame is the current frame
    EXPECT_FALSE(form->ShowModified()); // back at the saved bytes
    EXPECT_FALSE(form->isWindowModified());
    QAction* redo = form->action(QStringLiteral("itemRedo"));
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->toolTip(), QStringLiteral("Повторить: Очистить (шагов: 1)"));

    // An undo on an empty history must also leave the redo step in place: the redo that follows
    // still clears frame 2.
    trigger("N65"); // nothing left to undo
    EXPECT_EQ(Holds(2), 2);
    trigger("itemRedo");
    EXPECT_EQ(Kadr(2)[0], 0);
    EXPECT_FALSE(redo->isEnabled());
}

// Both keys of "Повторить" redo; Ctrl+Z undoes.
TEST_F(FramesTest, CtrlShiftZAndCtrlYRedo)
{
    form->show();
    form->activateWindow();
    // Shortcuts are matched only in the active window, so the key clicks below would do nothing
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    show(5, 2);
    // Each pass ends with an undo, so the second key starts with frame 2 filled again.
    for (const QKeyCombination redo : {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}) {
        button("SpeedButtonClearKadr")->click();
        QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(Holds(2), 2);
        QTest::keyClick(form, redo.key(), redo.keyboardModifiers());
        EXPECT_EQ(Kadr(2)[0], 0) << QKeySequence(redo).toString().toStdString();
        trigger("N65");
    }
}

// 101 steps: the oldest falls off, the last 100 stay.
TEST_F(FramesTest, TheHistoryKeepsTheLast100Steps)
{
    show(0, 0);
    // The snapshot of step i holds i in slot 0. Step 1 falls off, so 100 undos end at the snapshot
    // of step 2 and slot 0 reads 2; with a history one step longer, the button would still be
    // enabled at the end.
    for (int i = 1; i <= 101; ++i) {
        Kadr(0)[0] = i; // each shift starts from its own frame
        button("SpeedButtonSdvigRgt")->click();
    }
    EXPECT_EQ(ShowHistory().undoCount(), 100);
    for (int i = 0; i < 100; ++i)
        trigger("N65");
    EXPECT_EQ(Kadr(0)[0], 2); // as before the second shift
    EXPECT_FALSE(button("SpeedButtonUndo")->isEnabled());
}

// The history is empty because show() records nothing. The undo must see that and not put an empty
// snapshot over the frames.
TEST_F(FramesTest, UndoFromTheMenuBeforeAnySnapshotLeavesTheShowAlone)
{
    show(3, 1);
    trigger("N65");
    for (int k = 0; k <= 3; ++k)
        EXPECT_EQ(Holds(k), k);
    EXPECT_FALSE(button("SpeedButtonUndo")->isEnabled());
}

TEST_F(FramesTest, CopyEnablesPastingAndNamesTheFrameInTheHintsWhichACutKeeps)
{
    EXPECT_FALSE(button("SpeedButtonPasteKadr")->isEnabled());
    EXPECT_FALSE(button("SpeedButtonPasteKadrInsert")->isEnabled());
    EXPECT_EQ(button("SpeedButtonPasteKadr")->toolTip(), QStringLiteral("Заменить кадр из буфера "));
    show(10, 6);

    button("SpeedButtonCopyKadrToBuff")->click();
    EXPECT_EQ(KadrClipboard[0], Tag(6));
    EXPECT_TRUE(button("SpeedButtonPasteKadr")->isEnabled());
    EXPECT_TRUE(button("SpeedButtonPasteKadrInsert")->isEnabled());
    EXPECT_EQ(button("SpeedButtonPasteKadr")->toolTip(), QStringLiteral("Текущий кадр будет заменен на кадр 7"));
    EXPECT_EQ(button("SpeedButtonPasteKadrInsert")->toolTip(),
              QStringLiteral("Перед этим кадром будет вставлен кадр 7"));
    EXPECT_FALSE(button("SpeedButtonUndo")->isEnabled()); // a copy takes no snapshot

    CurrentKadr = 3;
    // The clipboard now holds frame 3, but the hint still gives the number from the earlier copy,
    // index 6 shown as 7.
    button("SpeedButtonCutKadr")->click();
    EXPECT_EQ(KadrClipboard[0], Tag(3));
    EXPECT_EQ(button("SpeedButtonPasteKadr")->toolTip(), QStringLiteral("Текущий кадр будет заменен на кадр 7"));
}

// The current frame may stand past the end of the show. Copying it makes it part of the show, so
// LastKadr goes from 2 to 8 and takes in the frames between.
TEST_F(FramesTest, CopyRaisesTheLastFrameToTheCurrentOne)
{
    show(2, 8);
    button("SpeedButtonCopyKadrToBuff")->click();
    EXPECT_EQ(LastKadr, 8);
}

TEST_F(FramesTest, CutOfTheFirstTwoFramesCopiesButRemovesNothing)
{
    for (int c : {0, 1}) {
        SCOPED_TRACE(c);
        show(4, c);
        // Emptied for each pass, so the tag found after the click can only come from this cut.
        std::fill(KadrClipboard, KadrClipboard + KadrSlotCount, 0);
        // The undo button is checked after the cut, so no step may be left from before it.
        ShowHistory().clear();
        button("SpeedButtonCutKadr")->click();
        EXPECT_EQ(KadrClipboard[0], Tag(c));
        EXPECT_FALSE(button("SpeedButtonUndo")->isEnabled()); // nothing changed: no step
        EXPECT_TRUE(button("SpeedButtonPasteKadr")->isEnabled());
        EXPECT_EQ(LastKadr, 4);
        EXPECT_EQ(CurrentKadr, c);
        for (int k = 0; k <= 4; ++k)
            EXPECT_EQ(Holds(k), k);
    }
}

// The first pair is the state before the command, the second pair the state after it. In the row
// 6, 3, 5, 3, 4 frames 4 to 6 move down by one, the current position stays at 3 and shows what was
// frame 4.
struct RemoveCase {
    const char* command;
    int last, c;
    int newLast, newC;
    int heldAtC; // the frame the current position then shows
};

TEST_F(FramesTest, CutAndDeleteRemoveTheCurrentFrameAndKeepItInsideTheShow)
{
    const RemoveCase cases[] = {
        {"SpeedButtonCutKadr", 6, 3, 5, 3, 4},  // middle: the next frame moves in
        {"SpeedButtonCutKadr", 6, 6, 5, 5, 5},  // last: both step back
        {"SpeedButtonDelkadr", 6, 3, 5, 3, 4},
        {"SpeedButtonDelkadr", 6, 6, 5, 5, 5},
        {"SpeedButtonDelkadr", 6, 5, 5, 5, 6},  // second to last: the former last frame
        {"SpeedButtonDelkadr", 6, 0, 5, 0, 1},  // delete has no first-two rule
    };
    for (const RemoveCase& rc : cases) {
        SCOPED_TRACE(testing::Message() << rc.command << " L " << rc.last << " C " << rc.c);
        // Frame 7 has to be empty, since removing a frame draws it down into place 6, where Holds
        // must give -1. The reset also drops what the previous case left.
        ResetStore();
        show(rc.last, rc.c);
        button(rc.command)->click();
        EXPECT_EQ(LastKadr, rc.newLast);
        EXPECT_EQ(CurrentKadr, rc.newC);
        EXPECT_EQ(Holds(rc.newC), rc.heldAtC);
        EXPECT_EQ(Holds(rc.last), -1); // the empty frame past the old end moved down
        // Frames before the removed one must not move.
        for (int k = 0; k < rc.c; ++k)
            EXPECT_EQ(Holds(k), k);
        EXPECT_EQ(StatusPanel(form, 2), QStringLiteral("Финиш: %1").arg(rc.newLast + 1));
    }
}

// Frame 3 has moved into place 2, so the working frame must be loaded after the move. Loaded
// before it, MadeBuffer would still show the deleted frame's tag, 1002.
TEST_F(FramesTest, DeleteReloadsTheWorkingFrameFromTheNewCurrentFrame)
{
    show(4, 2);
    button("SpeedButtonDelkadr")->click();
    EXPECT_EQ(MadeBuffer[0], Tag(3));
}

// A show keeps at least one frame; removing the only one would take LastKadr to -1.
TEST_F(FramesTest, DeleteInAOneFrameShowDoesNothingNotEvenASnapshot)
{
    show(0, 0);
    button("SpeedButtonDelkadr")->click();
    EXPECT_EQ(Holds(0), 0);
    EXPECT_EQ(LastKadr, 0);
    EXPECT_FALSE(button("SpeedButtonUndo")->isEnabled());
}

// In a full store there is no frame past the end to draw down, so the last place has to be emptied
// by itself. Otherwise it would keep a second copy of the frame that moved to MaxKadrIndex - 1.
TEST_F(FramesTest, DeleteAtTheEndOfTheStoreLeavesAnEmptyLastFrame)
{
    show(MaxKadrIndex, MaxKadrIndex - 1);
    button("SpeedButtonDelkadr")->click();
    EXPECT_EQ(LastKadr, MaxKadrIndex - 1);
    EXPECT_EQ(Holds(MaxKadrIndex - 1), MaxKadrIndex);
    EXPECT_EQ(Holds(MaxKadrIndex), -1);
}

TEST_F(FramesTest, InsertPutsTheClipboardAtTheCurrentFrameAndMovesTheRestUp)
{
    show(5, 2);
    CurrentKadr = 4;
    button("SpeedButtonCopyKadrToBuff")->click();
    CurrentKadr = 2;
    // Frames 2 to 5 move to 3 to 6 before the clipboard goes into place 2, so frame 3 holds the
    // old 2 and frame 6 the old 5.
    button("SpeedButtonPasteKadrInsert")->click();
    EXPECT_EQ(CurrentKadr, 2);
    EXPECT_EQ(LastKadr, 6);
    EXPECT_EQ(Holds(2), 4);
    // Reads 5 * 1002 = 5010, not the 5020 of the copied frame 4: the last slot belongs to the
    // place, not to the clipboard.
    EXPECT_EQ(Kadr(2)[KadrSlotCount - 1], 5 * Tag(2)); // keeps the last slot of the frame that was there
    for (int k = 3; k <= 6; ++k)
        EXPECT_EQ(Holds(k), k - 1);
    EXPECT_TRUE(button("SpeedButtonUndo")->isEnabled());
}

// The popup items act before any copy has been made, when the paste buttons are still disabled.
// The clipboard is then all zero, so replacing clears the points and Leng but leaves the last slot
// at 5 * 1001 = 5005. The insert moves the old frame 2 up to 3.
TEST_F(FramesTest, ReplaceAndInsertBeforeAnyCopyWriteAnEmptyFrameFromThePopup)
{
    show(3, 1);
    trigger("N5"); // replace
    EXPECT_EQ(Kadr(1)[0], 0);
    EXPECT_EQ(KadrLeng(1), 0);
    EXPECT_EQ(Kadr(1)[KadrSlotCount - 1], 5 * Tag(1));
    trigger("N2"); // insert
    EXPECT_EQ(LastKadr, 4);
    EXPECT_EQ(KadrLeng(1), 0);
    EXPECT_EQ(Holds(3), 2);
}

TEST_F(FramesTest, InsertAndDuplicateAreRefusedWhenTheShowFillsTheStore)
{
    for (const char* command : {"SpeedButtonPasteKadrInsert", "SpeedButtonDoubleKadr"}) {
        SCOPED_TRACE(command);
        ResetStore();
        show(MaxKadrIndex, 500);
        // The insert button takes clicks only once something has been copied.
        button("SpeedButtonCopyKadrToBuff")->click();
        // Switched off by hand, so that a snapshot taken by a refused command would show up as the
        // button coming back on.
        button("SpeedButtonUndo")->setEnabled(false);
        button(command)->click();
        EXPECT_EQ(LastKadr, MaxKadrIndex);
        EXPECT_EQ(CurrentKadr, 500);
        // Frame 501 would hold 500 if the frames had been moved before the refusal.
        EXPECT_EQ(Holds(501), 501);
        EXPECT_EQ(Holds(MaxKadrIndex), MaxKadrIndex);
        EXPECT_FALSE(button("SpeedButtonUndo")->isEnabled());
    }
}

// The largest show that still takes an insert: the old last frame lands exactly on MaxKadrIndex.
// With one frame more the insert is refused, as the test before this one shows.
TEST_F(FramesTest, InsertIntoAShowEndingOneBeforeTheStoreEndFillsIt)
{
    show(MaxKadrIndex - 1, 997);
    trigger("N1");
    button("SpeedButtonPasteKadrInsert")->click();
    EXPECT_EQ(LastKadr, MaxKadrIndex);
    EXPECT_EQ(Holds(997), 997);
    EXPECT_EQ(Holds(998), 997);
    EXPECT_EQ(Holds(MaxKadrIndex), MaxKadrIndex - 1);
}

TEST_F(FramesTest, DuplicateCopiesTheCurrentFrameAndMovesToTheCopy)
{
    show(5, 2);
    // Frames 3 to 5 move up to 4 to 6 and the copy takes place 3. The current position, the scroll
    // bar and the working frame all have to follow it there.
    button("SpeedButtonDoubleKadr")->click();
    EXPECT_EQ(CurrentKadr, 3);
    EXPECT_EQ(LastKadr, 6);
    EXPECT_EQ(Holds(2), 2);
    EXPECT_EQ(Holds(3), 2);
    EXPECT_EQ(Holds(6), 5);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 3);
    EXPECT_EQ(MadeBuffer[0], Tag(2)); // the scroll bar's change loaded the copy
    EXPECT_TRUE(button("SpeedButtonUndo")->isEnabled());

    // The menu item does the same from where the button left off, going from frame 3 to 4 and from
    // last frame 6 to 7.
    trigger("N38");
    EXPECT_EQ(CurrentKadr, 4);
    EXPECT_EQ(LastKadr, 7);
}

// The show itself has room, ending at 10, but the copy would need a place after MaxKadrIndex. The
// current frame's position has to be checked as well as the length of the show.
TEST_F(FramesTest, DuplicateOfTheLastFrameOfTheStoreIsRefused)
{
    show(10, MaxKadrIndex);
    button("SpeedButtonDoubleKadr")->click();
    EXPECT_EQ(CurrentKadr, MaxKadrIndex);
    EXPECT_EQ(LastKadr, 10);
}

TEST_F(FramesTest, ClearZeroesThePointsButKeepsLengAndTheSlotsAfterThem)
{
    show(3, 1);
    int32_t* f = Kadr(1);
    // Each slot gets its own index, starting nine slots before the border at 4089, so both sides
    // of it are tested: 4080 to 4088 must be wiped, 4089 and up must be kept.
    for (int s = 4080; s < KadrSlotCount; ++s)
        f[s] = s;
    trigger("N6");
    EXPECT_TRUE(std::all_of(f, f + 4089, [](int32_t v) { return v == 0; }));
    for (int s = 4089; s < KadrSlotCount; ++s)
        EXPECT_EQ(f[s], s);
    // The panel shows the stored Leng plus one. The loop above stored LengSlot in that slot, so
    // the panel reads LengSlot + 1 if the clear left it alone.
    EXPECT_EQ(StatusPanel(form, 3), QStringLiteral("Leng: %1").arg(LengSlot + 1));
    EXPECT_EQ(Holds(2), 2);
}

TEST_F(FramesTest, ClearBeyondTheLastFrameZeroesEverythingAfterIt)
{
    show(8, 2);
    // Shortens the show without touching frames 5 to 8, which stay filled beyond its end for the
    // command to clear.
    LastKadr = 4;
    // Clearing has to run to the very end of the tape, past the last whole frame.
    Tape[TapeSlotCount - 1] = 9;
    button("SpeedButtonDelUpMax")->click();
    EXPECT_EQ(Holds(4), 4);
    EXPECT_EQ(Holds(5), -1);
    EXPECT_EQ(Holds(8), -1);
    EXPECT_EQ(Tape[TapeSlotCount - 1], 0);
    EXPECT_TRUE(button("SpeedButtonUndo")->isEnabled());
}

TEST_F(FramesTest, ClearBeyondTheLastFrameOfAFullStoreClearsOnlyTheSpareSlots)
{
    show(MaxKadrIndex, 0);
    // KadrBase(KadrCount) is the first slot after the last frame. With a full store the clearing
    // must begin exactly there; starting one frame early would wipe frame MaxKadrIndex.
    std::fill(Tape + KadrBase(KadrCount), Tape + TapeSlotCount, 9);
    button("SpeedButtonDelUpMax")->click();
    EXPECT_EQ(Holds(MaxKadrIndex), MaxKadrIndex);
    EXPECT_TRUE(std::all_of(Tape + KadrBase(KadrCount), Tape + TapeSlotCount, [](int32_t v) { return v == 0; }));
}

TEST_F(FramesTest, ACurrentFramePastTheStoreIsNeverAddressed)
{
    show(3, 2);
    // The 9 here and the 4s in the clipboard are markers that a read or write through the bad
    // index could disturb.
    Tape[TapeSlotCount - 1] = 9;
    std::fill(KadrClipboard, KadrClipboard + KadrSlotCount, 4);
    CurrentKadr = KadrCount + 3;
    for (const char* command : {"SpeedButtonCopyKadrToBuff", "SpeedButtonPasteKadr", "SpeedButtonCutKadr",
                                "SpeedButtonClearKadr", "SpeedButtonDelkadr", "SpeedButtonPasteKadrInsert",
                                "SpeedButtonDoubleKadr"}) {
        SCOPED_TRACE(command);
        // A disabled button ignores click(), and the command would then go untested.
        button(command)->setEnabled(true);
        button(command)->click();
        // A copy normally raises LastKadr to the current frame, so here it must reject the index
        // before doing that.
        EXPECT_EQ(LastKadr, 3);
        EXPECT_EQ(KadrClipboard[0], 4);
        EXPECT_EQ(Tape[TapeSlotCount - 1], 9);
        EXPECT_EQ(Holds(MaxKadrIndex), -1);
    }
}

TEST_F(FramesTest, MenuItemsRunTheirCommands)
{
    struct Binding {
        const char* item;
        int lastAfter, currentAfter;
    };
    // Replace and insert wait for the clipboard, as their buttons do.
    EXPECT_FALSE(form->action(QStringLiteral("N28"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("N29"))->isEnabled());
    // A show of frames 0 .. 5 at frame 3 before each item.
    const Binding bindings[] = {
        {"N26", 4, 3}, // cut
        {"N31", 4, 3}, // delete
        {"N3", 4, 3},  // delete from the popup
        {"N38", 6, 4}, // duplicate
        {"N2", 6, 3},  // insert from the popup
    };
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.item);
        // Each item starts from the same show, so the order of the rows does not matter.
        ResetStore();
        show(5, 3);
        trigger(b.item);
        EXPECT_EQ(LastKadr, b.lastAfter);
        EXPECT_EQ(CurrentKadr, b.currentAfter);
    }
    // The items below work on one another's results: copy frame 3, clear it, bring it back from
    // the clipboard, then insert it once more, which moves the restored frame to 4 and LastKadr to
    // 6.
    ResetStore();
    show(5, 3);
    trigger("N27");
    EXPECT_EQ(KadrClipboard[0], Tag(3));
    trigger("N30");
    EXPECT_EQ(Kadr(3)[0], 0);
    EXPECT_TRUE(form->action(QStringLiteral("N28"))->isEnabled());
    EXPECT_TRUE(form->action(QStringLiteral("N29"))->isEnabled());
    trigger("N28"); // replace
    EXPECT_EQ(Holds(3), 3);
    trigger("N29"); // insert
    EXPECT_EQ(Holds(4), 3);
    EXPECT_EQ(LastKadr, 6);
    EXPECT_TRUE(form->action(QStringLiteral("N65"))->isEnabled());
}

// Ctrl+X, Ctrl+C and Ctrl+V cut, copy and insert frames beside the keys the
// program already has, shown in the menu; a text field keeps them for its text.
TEST_F(FramesTest, CtrlXCAndVCutCopyAndInsertFrames)
{
    const std::pair<const char*, QKeySequence> shown[] = {{"N26", QKeySequence(Qt::CTRL | Qt::Key_X)},
                                                          {"N27", QKeySequence(Qt::CTRL | Qt::Key_C)},
                                                          {"N29", QKeySequence(Qt::CTRL | Qt::Key_V)}};
    for (const auto& [item, keys] : shown)
        EXPECT_EQ(form->action(QString::fromLatin1(item))->shortcut(), keys) << item;
    show(5, 3);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(KadrClipboard[0], Tag(3));
    CurrentKadr = 4;
    // Frame 5 moves into place 4 and LastKadr falls to 4. The paste at frame 1 then puts the cut
    // frame 4 there, moves the old frame 1 to 2 and brings LastKadr back to 5.
    QTest::keyClick(form, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(KadrClipboard[0], Tag(4));
    EXPECT_EQ(Holds(4), 5);
    EXPECT_EQ(LastKadr, 4);
    CurrentKadr = 1;
    QTest::keyClick(form, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Holds(1), 4);
    EXPECT_EQ(Holds(2), 1);
    EXPECT_EQ(LastKadr, 5);

    QLineEdit* field = form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin"))->lineEdit();
    field->setFocus();
    // Gives Ctrl+C some text to take and lets Ctrl+V put the same text back, so the range does not
    // change. The line edit claims these keys for itself while it has the focus.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(LastKadr, 5); // no frame went in
    EXPECT_EQ(KadrClipboard[0], Tag(4));
}

TEST_F(FramesTest, UndoAfterANewShowBringsBackThePreviousShow)
{
    // Two steps go into the history, the clear and then New. The first undo brings back the show
    // with frame 2 still cleared, the second fills frame 2 again, and two redos return to the
    // empty show.
    show(4, 2);
    button("SpeedButtonClearKadr")->click();
    // The cleared frame makes the show modified, so New asks before dropping it. The answer has to
    // be set before the click, because the question comes up during it.
    dialogs.answerMessage(MessageButton::Discard);
    button("SpeedButtonNewTape")->click();
    EXPECT_EQ(Holds(0), -1);
    EXPECT_FALSE(form->ShowModified());
    trigger("N65"); // New
    EXPECT_EQ(LastKadr, 4);
    EXPECT_EQ(Kadr(2)[0], 0); // cleared
    EXPECT_EQ(Holds(3), 3);
    EXPECT_TRUE(form->ShowModified());
    trigger("N65"); // the clear
    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ(Holds(k), k);
    trigger("itemRedo");
    trigger("itemRedo");
    EXPECT_EQ(Holds(0), -1);
    EXPECT_FALSE(form->ShowModified()); // back at the bytes New left
}

// The strip, its labels and the panels show the restored frames at once, from
// the button and from the menu item.
TEST_F(FramesTest, UndoShowsTheRestoredFramesAtOnce)
{
    form->show();
    // A window that is not exposed gets no paint events, and paintCount could not grow.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    for (const char* control : {"SpeedButtonUndo", "N65"}) {
        SCOPED_TRACE(control);
        show(5, 2);
        form->FullCinema();
        button("SpeedButtonCutKadr")->click(); // frame 4 moves into frame 3's place
        ASSERT_EQ(Holds(2), 3);
        // Frame 3 stores 3 + 3 % 7 = 6 and is shown as 7; frame 2 stores 5 and is shown as 6. The
        // panel therefore tells which of the two frames is current.
        ASSERT_EQ(StatusPanel(form, 3), QStringLiteral("Leng: 7"));
        // Lets the repaints caused by the cut finish first, so the count read next includes them
        // and only the undo can add to it.
        QApplication::processEvents();
        const int painted = find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->paintCount();
        // Names starting with N are menu items; the other control is a button.
        if (QString::fromLatin1(control).startsWith(QLatin1String("N")))
            trigger(control);
        else
            button(control)->click();
        ASSERT_EQ(Holds(2), 2);
        // Read before events are processed: the undo itself must update the panel, not a later
        // event.
        EXPECT_EQ(StatusPanel(form, 3), QStringLiteral("Leng: 6"));
        QApplication::processEvents();
        // Exactly one more paint: none would leave the old frames on the strip, and two would mean
        // it was drawn twice for one undo.
        EXPECT_EQ(find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->paintCount(), painted + 1);
    }
}
