// Every frame, range and strip command gives the same show through its control
// in the main window as through its id, from the same start.
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "support/app_fixture.h"
#include "ui/main_window/strip_area.h"
#include "ui/views/film_strip.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <functional>
#include <vector>

namespace {
// Holds copies, not pointers into the store, so a snapshot taken before start() runs again still
// carries the old values. The defaulted comparison goes member by member and compares the vectors
// by content, so one differing slot, attribute or range bound makes two snapshots unequal.
struct Shown {
    std::vector<int32_t> slots, made, clipboard;
    std::vector<PointAttr> attrs;
    int32_t last, current;
    ShowRange range;
    bool operator==(const Shown&) const = default;
};

// start() runs twice for each row and must reach the same state both times, whatever the command
// in between has done. It therefore rewrites everything that shown() reads.
class FrameIdsTest : public AppFixture {
protected:
    // Frames 0 .. 5 with distinct first points, frame 7 beyond the show, frame 1 in the clipboard.
    void start()
    {
        // Runs before LastKadr is assigned below, because a range command can move LastKadr too,
        // as the last test in this file shows.
        ASSERT_TRUE(Commands().run(QStringLiteral("range.set"), {1, 3, 4}));
        // Ten frames are wiped, the same ten that shown() copies, so nothing an earlier row wrote
        // there reaches the next comparison.
        std::fill_n(Kadr(0), 10 * KadrSlotCount, 0);
        std::fill_n(KadrAttr(0), 10 * KadrAttrCount, EncodeAttr(StartColour));
        for (int k : {0, 1, 2, 3, 4, 5, 7}) {
            // The squares keep the steps uneven: 1000, 1001, 1004, 1009, 1016, 1025 and, for frame
            // 7, 1049. Frames moved to another place can then be told apart by this slot alone.
            Kadr(k)[0] = 1000 + k * k;
            Kadr(k)[1] = 2000 + k;
            Kadr(k)[2] = 7 * k + 1;
            Kadr(k)[LengSlot] = 1;
            KadrAttr(k)[0] = PackColour({1, 2, 3, false});
        }
        // Leaves frame 7 filled but outside the show, so show.clearBeyondLast has something to
        // clear and passes the check that each command changes the show.
        LastKadr = 5;
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(3);
        ASSERT_TRUE(Commands().run(QStringLiteral("frame.select"), {3})); // and the working frame from it
        // Frame 3 is also the argument that the strip.markStart, strip.markFinish and
        // strip.setLast rows hand to the id.
        form->stripArea().point(3);
        // Comes last because it needs frame 1 already written. It also enables the paste buttons,
        // which would ignore a click while disabled.
        ASSERT_TRUE(Commands().run(QStringLiteral("frame.copy"), {1}));
    }
    static Shown shown()
    {
        return {{Kadr(0), Kadr(0) + 10 * KadrSlotCount},
                {MadeBuffer, MadeBuffer + KadrSlotCount},
                {KadrClipboard, KadrClipboard + KadrSlotCount},
                {KadrAttr(0), KadrAttr(0) + 10 * KadrAttrCount},
                LastKadr,
                CurrentKadr,
                Document().range()};
    }
    void click(const char* name)
    {
        // Tool buttons are looked up first; a name that matches none, such as N3, is taken as an
        // action.
        if (auto* button = form->findChild<TSpeedButton*>(QString::fromLatin1(name)))
            button->click();
        else
            find<QAction>(QString::fromLatin1(name))->trigger();
    }
};

// sendEvent delivers the press before it returns, so the caller can compare the show straight
// away. The event may live on the stack because sendEvent does not take ownership of it.
void PressStrip(TBaseForm* form, int x, int y)
{
    TFilmStrip* strip = form->findChild<TFilmStrip*>(QStringLiteral("PaintBoxCinema"));
    const QPointF at(x, y);
    QMouseEvent event(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(strip, &event);
}

struct Row {
    const char* id;
    // An invalid QVariant keeps the place of an argument that is left out: {QVariant(), 5} gives
    // only the finish, just as typing in that one field does.
    CommandArgs args;
    const char* control;                        // a tool button or menu item, or
    std::function<void(TBaseForm*)> otherwise;  // what the user does instead
};

TEST_F(FrameIdsTest, TheControlAndTheIdGiveTheSameShow)
{
    // Frame and strip ids count frames from 0, while range.set takes the numbers as typed in the
    // fields. Both strip presses land in the cell that begins at x = 10 + 69 * 5 = 355: the one at
    // 387, 40 selects frame 4, the one at 360, 5 copies it.
    const std::vector<Row> rows = {
        {"frame.cut", {}, "SpeedButtonCutKadr", {}},
        {"frame.copy", {}, "SpeedButtonCopyKadrToBuff", {}},
        {"frame.paste", {}, "SpeedButtonPasteKadr", {}},
        {"frame.pasteInsert", {}, "SpeedButtonPasteKadrInsert", {}},
        {"frame.clear", {}, "SpeedButtonClearKadr", {}},
        {"frame.delete", {}, "N3", {}},
        {"frame.duplicate", {}, "SpeedButtonDoubleKadr", {}},
        {"show.clearBeyondLast", {}, "SpeedButtonDelUpMax", {}},
        {"frame.repaint", {}, "PopurRepaintKadr", {}},
        {"range.mirrorHorizontal", {}, "SpeedButtonMirrorGor", {}},
        {"range.mirrorVertical", {}, "N35", {}},
        {"range.rotate90", {}, "SpeedButtonRotateTape", {}},
        {"range.shiftLeft", {}, "SpeedButtonSdvigLeft", {}},
        {"range.shiftRight", {}, "SpeedButtonSdvigRgt", {}},
        {"range.shiftUp", {}, "SpeedButtonSdvigUp", {}},
        {"range.shiftDown", {}, "SpeedButtonSdvigDown", {}},
        {"range.smaller", {}, "SpeedButtonKadrMenee", {}},
        {"range.bigger", {}, "N45", {}},
        {"range.reverse", {}, "SpeedButtonSwapBegEnd", {}},
        {"range.copy", {}, "SpeedButtonCopyGroup", {}},
        {"range.morphLinear", {}, "SpeedButtonMorfingLinear", {}},
        {"range.morphHorizontal", {}, "SpeedButtonMorfingGor", {}},
        {"range.morphVertical", {}, "SpeedButtonMorfingVertical", {}},
        {"range.morphToPoint", {}, "SpeedButtonMorfingToPoint", {}},
        {"strip.markStart", {3}, "PopurMarkStart", {}},
        {"strip.markFinish", {3}, "PopurMarkFinish", {}},
        {"strip.setLast", {3}, "popurLastKadr", {}},
        {"strip.toFirst", {}, "ItemTostart", {}},
        {"strip.toLast", {}, "itemFinishKadr", {}},
        {"frame.select", {4}, nullptr, [](TBaseForm* f) { f->findChild<TScrollBar*>(QStringLiteral("ScrollBarTape"))->setPosition(4); }},
        // The strip's cell after the current one: its middle, the first third of its top band.
        {"frame.select", {4}, nullptr, [](TBaseForm* f) { PressStrip(f, 10 + 69 * 5 + 32, 40); }},
        {"frame.copy", {4}, nullptr, [](TBaseForm* f) { PressStrip(f, 10 + 69 * 5 + 5, 5); }},
        {"range.set", {QVariant(), 5}, nullptr, [](TBaseForm* f) { f->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossFinish"))->typeText("5"); }},
        {"range.set", {2}, nullptr, [](TBaseForm* f) { f->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin"))->typeText("2"); }},
        {"range.set", {QVariant(), QVariant(), 9}, nullptr,
         [](TBaseForm* f) { f->findChild<TSpinEdit*>(QStringLiteral("SpinEditBegKardCopy"))->typeText("9"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        start();
        const Shown before = shown();
        // Created after start(), whose own commands would otherwise be counted, and read before
        // start() runs again.
        QSignalSpy changes(&Document(), &ShowDocument::changed);
        if (row.control)
            click(row.control);
        else
            row.otherwise(form);
        EXPECT_EQ(changes.count(), 1) << "one notification, so one redraw, for the click";
        const Shown byControl = shown();
        start();
        // A failed ASSERT inside start() leaves only start(), not this test. This check stops the
        // test if the second start differs from the first, since the comparison below would then
        // mean nothing.
        ASSERT_TRUE(shown() == before);
        EXPECT_TRUE(Commands().run(QString::fromLatin1(row.id), row.args));
        EXPECT_TRUE(shown() == byControl);
        // Without this, a control and an id that both do nothing would pass as equal.
        EXPECT_FALSE(byControl == before) << "the command changed something";
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

// The paste buttons and items wait for a copy or a cut and then name the frame copied.
TEST_F(FrameIdsTest, ThePasteControlsFollowTheClipboard)
{
    TSpeedButton* paste = find<TSpeedButton>(QStringLiteral("SpeedButtonPasteKadr"));
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("N29"))->isEnabled());
    // A cut enables pasting but leaves the hint in its general wording; the numbered hint appears
    // with the copy below.
    ASSERT_TRUE(Commands().run(QStringLiteral("frame.cut")));
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_TRUE(form->action(QStringLiteral("N29"))->isEnabled());
    EXPECT_EQ(paste->toolTip(), QStringLiteral("Заменить кадр из буфера "));
    // Index 6 is the seventh frame, hence the 7 in both hints.
    ASSERT_TRUE(Commands().run(QStringLiteral("frame.copy"), {6}));
    EXPECT_EQ(paste->toolTip(), QStringLiteral("Текущий кадр будет заменен на кадр 7"));
    EXPECT_EQ(find<TSpeedButton>(QStringLiteral("SpeedButtonPasteKadrInsert"))->toolTip(),
              QStringLiteral("Перед этим кадром будет вставлен кадр 7"));
}

// The range fields show the document's range, a typed number as it was typed.
TEST_F(FrameIdsTest, TheRangeFieldsShowTheDocumentsRange)
{
    // Index 6 appears as 7 in the start field. The panel's 9 is the range's finish and stands for
    // LastKadr 8, counted from 0.
    ASSERT_TRUE(Commands().run(QStringLiteral("strip.markStart"), {6}));
    EXPECT_EQ(form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin"))->text(), QStringLiteral("7"));
    EXPECT_EQ(form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossFinish"))->text(), QStringLiteral("9"));
    EXPECT_EQ(form->findChild<TSpinEdit*>(QStringLiteral("SpinEditBegKardCopy"))->text(), QStringLiteral("10"));
    EXPECT_EQ(StatusPanel(form, 2), QStringLiteral("Финиш: 9"));
    // A finish beyond the store stays in its field as 5000, while LastKadr stops at MaxKadrIndex.
    ASSERT_TRUE(Commands().run(QStringLiteral("range.set"), {QVariant(), 5000}));
    EXPECT_EQ(form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossFinish"))->text(), QStringLiteral("5000"));
    EXPECT_EQ(form->findChild<TSpinEdit*>(QStringLiteral("SpinEditBegKardCopy"))->text(), QStringLiteral("1090"));
    EXPECT_EQ(LastKadr, MaxKadrIndex);
}
} // namespace
