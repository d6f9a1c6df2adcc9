// Start-up, the status line, the title, Refresh and closing, through the real window.
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "edit/undo_history.h"
#include "edit/frame_ops.h"
#include "output/simulator_cache.h"
#include "support/app_fixture.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/window_gl_form.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {
// Opening with WriteOnly alone truncates an existing file, so a shorter second write leaves no old
// bytes behind. The QFile closes as it goes out of scope, which puts the bytes on disk before the
// caller loads them. A failed ASSERT_TRUE leaves only this helper: the calling test is marked
// failed but runs on.
void WriteIni(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

using ShellTest = AppFixture;

TEST_F(ShellTest, StartWithoutIniFileReportsItAndClearsThePanelAtTheTimerTick)
{
    // windowTitle() returns the text as it was set, so the "[*]" that Qt uses as the place of the
    // modified mark is part of the expected string.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ORV animator: [No Open File][*]"));
    // Start-up ends with the controls set from the settings, whose handlers may
    // report too; the panel holds the last message until the timer's tick.
    EXPECT_NE(StatusPanel(form, 6), QStringLiteral("Help"));
    EXPECT_TRUE(Part<QTimer>(form, "TimerStatusBarInfo")->isActive());
    EXPECT_EQ(Part<QTimer>(form, "TimerStatusBarInfo")->interval(), 2000);

    // Calling the tick handler directly spares a wait of 2 seconds. It has to do both halves,
    // empty the panel and stop the timer, and the next two checks look at one each.
    form->TimerStatusBarInfoTimer();
    EXPECT_EQ(StatusPanel(form, 6), QString());
    EXPECT_FALSE(Part<QTimer>(form, "TimerStatusBarInfo")->isActive());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ORV animator: [No Open File][*]"));

    EXPECT_EQ(SettingsBlock[Slot::BeamSizeX], 250);
    EXPECT_EQ(SettingsBlock[Slot::BeamSpeed], 230);
    EXPECT_EQ(SettingsBlock[Slot::SaveIniOnClose], 0);
    // Frame indexes count from 0 while the panels count from 1, so index 0 reads as 1 in panels 1
    // and 2. Panel 3 follows the same rule, since the length slot holds the index of the last
    // point: an empty slot of 0 reads "Leng: 1".
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(LastKadr, 0);
    EXPECT_EQ(StatusPanel(form, 1), QStringLiteral("Kaдр: 1"));
    EXPECT_EQ(StatusPanel(form, 2), QStringLiteral("Финиш: 1"));
    EXPECT_EQ(StatusPanel(form, 3), QStringLiteral("Leng: 1"));
    EXPECT_EQ(StatusPanel(form, 0), QStringLiteral("Pos?"));

    form->LoadIniBlock();
    EXPECT_EQ(StatusPanel(form, 6), QStringLiteral("ERROR: Нет файла инициализации!"));
}

TEST_F(ShellTest, ASecondMessageDoesNotExtendTheStatusTimer)
{
    // The start-up message may still have the timer running. Ticking first stops it, so the timer
    // id read below belongs to the run that "first" starts.
    form->TimerStatusBarInfoTimer();
    form->info(QStringLiteral("first"));
    const int timerId = Part<QTimer>(form, "TimerStatusBarInfo")->timerId();
    form->info(QStringLiteral("second"));
    EXPECT_EQ(StatusPanel(form, 6), QStringLiteral("second"));
    // Restarting a QTimer gives it a new id: the same id means the 2000 ms still
    // count from the first message.
    EXPECT_EQ(Part<QTimer>(form, "TimerStatusBarInfo")->timerId(), timerId);
    form->TimerStatusBarInfoTimer();
    EXPECT_EQ(StatusPanel(form, 6), QString());
}

TEST_F(ShellTest, ToolBarsMenusAndPagesAreInPlace)
{
    for (const char* name : {"ToolBarFile", "ToolBarEdit"})
        EXPECT_NE(form->findChild<QToolBar*>(QString::fromLatin1(name)), nullptr) << name;
    // Nothing has been done or copied at start, so the undo button and both paste buttons are off.
    // The menu follows another rule for undo: N65 below is enabled with an empty history.
    EXPECT_FALSE(find<TSpeedButton>(QStringLiteral("SpeedButtonUndo"))->isEnabled());
    EXPECT_TRUE(find<TSpeedButton>(QStringLiteral("SpeedButtonSaveTape"))->isEnabled()); // Save as while no name is known
    EXPECT_FALSE(find<TSpeedButton>(QStringLiteral("SpeedButtonPasteKadr"))->isEnabled());
    EXPECT_FALSE(find<TSpeedButton>(QStringLiteral("SpeedButtonPasteKadrInsert"))->isEnabled());
    EXPECT_EQ(find<TSpeedButton>(QStringLiteral("SpeedButtonGLaser"))->toolTip(),
              QStringLiteral("Включить монитор ИММИТАЦИИ ЛАЗЕРА"));

    QStringList menus;
    for (QAction* a : form->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({" ", "Файл", "Редактор кадра", "Фигуры", "Кадр", "Управление", "Лента", "Опции",
                                  "Справка"}));
    EXPECT_TRUE(form->action(QStringLiteral("itemSaveTape"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("N28"))->isEnabled());
    EXPECT_TRUE(form->action(QStringLiteral("N65"))->isEnabled());
    EXPECT_TRUE(form->action(QStringLiteral("itemToTape"))->isChecked());

    auto* pages = find<QTabWidget>(QStringLiteral("PageControlMade"));
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    EXPECT_EQ(captions, QStringList({"Лента", "Фигуры", "Teкст", "Debug", "Keyboard"}));
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Фигуры"));
    auto* effects = find<QTabWidget>(QStringLiteral("PageControlEffekt"));
    EXPECT_EQ(effects->tabText(0), QStringLiteral("Вращение"));
    EXPECT_EQ(effects->tabText(2), QStringLiteral("Размеры"));
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("TabSheetKeyboard"))->findChildren<TSpeedButton*>().size(), 45);
}

// The counter panels keep their design widths and show frame 1000 whole.
TEST_F(ShellTest, CounterPanelsShowFrame1000Whole)
{
    // The panels show each index plus one, so the "1000" and "2045" expected below mean a
    // MaxKadrIndex of 999 and a MaxPointIndex of 2044. These are the largest values and so the
    // widest texts the counters have to hold.
    Kadr(MaxKadrIndex)[LengSlot] = MaxPointIndex;
    CurrentKadr = MaxKadrIndex;
    LastKadr = MaxKadrIndex;
    form->FullCinema();
    // The pointer is put at x = 10 + 276 + 30 = 316, after FullCinema() has drawn the strip for
    // the new current frame. It has to land on the cell of frame 1000, or panel 0 shows another
    // number and the text check below fails.
    form->PaintBoxCinemaMouseMove(10 + 69 * 4 + 30, 40);
    const struct {
        int panel, designWidth;
        QString text;
    } cases[] = {
        {0, 90, QStringLiteral("PosKaдр: 1000")},
        {1, 70, QStringLiteral("Kaдр: 1000")},
        {2, 80, QStringLiteral("Финиш: 1000")},
        {3, 80, QStringLiteral("Leng: 2045")},
    };
    for (const auto& c : cases) {
        QLabel* label = StatusLine(form)->panelLabel(c.panel);
        // The text is asserted before the widths, because measuring some other text would say
        // nothing about the fit.
        ASSERT_EQ(label->text(), c.text);
        EXPECT_GE(label->width(), c.designWidth) << c.panel;
        // Compares with the contents rectangle and not the label's full width, as the frame and
        // margins take room from the text. A panel may therefore grow past its design width for a
        // wide font, but may not cut its text.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(c.text), label->contentsRect().width()) << c.panel;
    }
}

TEST_F(ShellTest, RefreshRaisesTheLastFrameToTheCurrentOne)
{
    // Frame 7 lies beyond LastKadr, which is 0 at start. Refresh has to lift LastKadr to 7 and
    // also load frame 7 into MadeBuffer; the length 41 is there to recognise that frame by.
    Kadr(7)[LengSlot] = 41;
    CurrentKadr = 7;
    form->SpeedButtonRefreshClick();
    EXPECT_EQ(LastKadr, 7);
    EXPECT_EQ(MadeBuffer[LengSlot], 41);
}

class ShellWithIniTest : public AppFixture {
protected:
    // Puts the settings file in place before the window starts, so that start-up itself finds and
    // loads it. Each byte holds its own index, which makes a slot filled from the wrong offset
    // show up at once. Two bytes then break the pattern: BeamSizeX gets 3, a value start-up must
    // override, and SaveIniOnClose gets 1, the value that asks for saving.
    void beforeStart() override
    {
        QByteArray bytes(IniFileSize, '\0');
        for (int i = 0; i < IniFileSize; ++i)
            bytes[i] = char(i);
        bytes[Slot::BeamSizeX] = char(3);
        bytes[Slot::SaveIniOnClose] = char(1);
        WriteIni(path(QString::fromLatin1(IniFileName)), bytes);
    }
};

TEST_F(ShellWithIniTest, StartLoadsTheFileAndForcesTheBeamSlots)
{
    // The six beam slots end at fixed values whatever the file says: BeamSizeX was 3 in the file
    // and is 250 here.
    EXPECT_EQ(SettingsBlock[Slot::BeamPosX], 127);
    EXPECT_EQ(SettingsBlock[Slot::BeamPosY], 127);
    EXPECT_EQ(SettingsBlock[Slot::BeamSizeX], 250);
    EXPECT_EQ(SettingsBlock[Slot::BeamSizeY], 250);
    EXPECT_EQ(SettingsBlock[Slot::BeamRotate], 127);
    EXPECT_EQ(SettingsBlock[Slot::BeamSpeed], 230);
    EXPECT_EQ(SettingsBlock[5], 5); // no control: as read
    // The file's last byte is 0xFF. Reading it as a signed char would give -1, so 255 shows that
    // bytes are widened as unsigned.
    EXPECT_EQ(SettingsBlock[255], 255);
}

TEST_F(ShellWithIniTest, ClosingWritesTheFileExactlyWhenSlot201IsOne)
{
    const QString ini = path(QString::fromLatin1(IniFileName));
    // The file that start-up read must go first, or its mere existence after closing would prove
    // nothing about a write.
    QFile::remove(ini);
    SettingsBlock[Slot::SaveIniOnClose] = 0;
    form->FormClose();
    EXPECT_FALSE(QFile::exists(ini));

    SettingsBlock[Slot::SaveIniOnClose] = 1;
    SettingsBlock[0] = 300; // only the low byte is kept
    // Prepares the answer to a question that closing may ask about unsaved changes, so that
    // close() can run to its end without a user. The first half calls FormClose() directly and so
    // leaves the window open for this second, real close.
    dialogs.answerMessage(MessageButton::Discard);
    form->close();
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), IniFileSize);
    // 300 is 0x12C; its low byte 0x2C is 44.
    EXPECT_EQ(uint8_t(bytes[0]), 44);
    EXPECT_EQ(uint8_t(bytes[Slot::SaveIniOnClose]), 1);
}

TEST_F(ShellTest, IniButtonsSaveAndLoadShortAndLongFiles)
{
    const QString ini = path(QString::fromLatin1(IniFileName));
    SettingsBlock[10] = 0x1234; // low byte 0x34
    form->SpeedButtonSaveIniFileClick();
    EXPECT_EQ(StatusPanel(form, 6), QStringLiteral("Запись параметров инициализации"));
    // Overwrites the slot after saving, so that the value found after the load can only have come
    // from the file. It comes back as 0x34, without the 0x12 that did not fit into one byte.
    SettingsBlock[10] = 7;
    form->LoadIniBlock();
    EXPECT_EQ(StatusPanel(form, 6), QStringLiteral("Считывание параметров инициализации"));
    EXPECT_EQ(SettingsBlock[10], 0x34);

    // A short file sets only the slots it holds.
    SettingsBlock[20] = 99;
    // Twelve bytes cover slots 0 to 11. Slot 10 therefore takes the file's 5, while slot 20 keeps
    // the 99 set just above.
    WriteIni(ini, QByteArray(12, char(5)));
    form->SpeedButtonLoadInitFileClick();
    EXPECT_EQ(SettingsBlock[10], 5);
    EXPECT_EQ(SettingsBlock[20], 99);

    // Bytes after the 256th are ignored.
    QByteArray longFile(300, char(9));
    // The settings take up the first 256 slots of Tape. If the loader copied all 300 bytes, the
    // 257th would land in Tape[256], the first slot behind the settings, and turn it into 9.
    WriteIni(ini, longFile);
    form->SpeedButtonLoadInitFileClick();
    EXPECT_EQ(SettingsBlock[255], 9);
    EXPECT_EQ(Tape[256], 0);
}

TEST_F(ShellTest, UnreadableIniFileShowsAnErrorNamingTheFile)
{
    const QString ini = path(QString::fromLatin1(IniFileName));
    QDir().mkdir(ini); // a folder where the file should be: exists, cannot be read as a file
    // A marker that has to survive: a load that fails must leave the settings as they were, not
    // cleared or half filled.
    SettingsBlock[3] = 17;
    form->SpeedButtonLoadInitFileClick();
    EXPECT_EQ(SettingsBlock[3], 17);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.messages.last().text.contains(QString::fromLatin1(IniFileName)));

    form->SpeedButtonSaveIniFileClick(); // cannot replace a folder
    EXPECT_TRUE(dialogs.messages.last().text.contains(QString::fromLatin1(IniFileName)));
    // Both failures name the same file, so the text check after the save would also pass on the
    // load's message. The count of two shows that the save reported its own error, and that
    // neither failure was reported twice.
    EXPECT_EQ(dialogs.messages.size(), 2);
}

TEST_F(ShellTest, ControlsWithoutAnOperationAreShownDisabledWithTheirHints)
{
    for (const char* name : {"itemToTape", "N48", "itemMorphing", "itemToVertical", "itemToHorizontal", "itemToPoint",
                             "itemReverseTape", "itemCopyGroup", "itemNormalizeMin", "itemNormalizeMax",
                             "itemBegCopy"}) {
        QAction* item = form->action(QString::fromLatin1(name));
        // A missing item ends the test here, because the checks that follow would go through a
        // null pointer.
        ASSERT_NE(item, nullptr) << name;
        EXPECT_FALSE(item->isEnabled()) << name;
        EXPECT_FALSE(item->text().trimmed().isEmpty()) << name;
    }
    EXPECT_TRUE(form->action(QStringLiteral("itemToTape"))->isChecked());
    EXPECT_FALSE(form->menuBar()->findChild<QMenu*>(QStringLiteral("MenuBlank"))->menuAction()->isEnabled());
    const std::pair<const char*, const char*> buttons[] = {
        {"SpeedButtonMadeTapeRotate", "Передвинуть первую точку "},
        {"SpeedButtonAvtoMorphing", "Сглаживание переходов между кадрами "},
        {"SpeedButton15", ""},
        {"SpeedButtonEdit1", ""},
        {"SpeedButtonEdit8", ""},
    };
    for (const auto& [name, hint] : buttons) {
        auto* button = find<TSpeedButton>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
        // The names are plain ASCII, but the hints hold Cyrillic text and must be decoded as
        // UTF-8; fromLatin1 would garble them.
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint)) << name;
    }
    // The Keyboard page keeps its live buttons for now.
    EXPECT_TRUE(find<TSpeedButton>(QStringLiteral("SpeedButtonKey1"))->isEnabled());
}

// Each figure item presses its figure button: the same figure in the current
// frame, the same status text, and the button down as after a click on it.
TEST_F(ShellTest, FigureItemsRunTheCommandsOfTheFigureButtons)
{
    const std::pair<const char*, const char*> items[] = {
        {"itemCircle", "SpeedButtonCucle"},   {"itemSpiral", "SpeedButtonSpiral"},
        {"itemLines", "SpeedButtonHotStat"},  {"itemGrids", "SpeedButtonSetka"},
        {"itemPolygons", "SpeedButtonMnogoUglov"}, {"itemStars", "SpeedButtonStars"},
        {"itemRays", "SpeedButtonPikaFig"},
    };
    for (const auto& [item, name] : items) {
        SCOPED_TRACE(item);
        auto* button = find<TSpeedButton>(QString::fromLatin1(name));
        // Both halves start alike, with SpeedButtonOffMade pressed and frame 0 emptied. Without
        // this reset in the second half, the frame drawn by the button would still be there and
        // the item could pass without drawing anything.
        find<TSpeedButton>(QStringLiteral("SpeedButtonOffMade"))->click();
        ClearKadrPoints(0);
        button->click();
        // Copies all the slots of the frame, not only the points in use, so that a difference in
        // length or in leftover slots counts too.
        const std::vector<int32_t> byButton(Kadr(0), Kadr(0) + KadrSlotCount);
        const int32_t kind = SettingsBlock[Slot::FigureKind];
        const QString text = StatusPanel(form, 6);

        find<TSpeedButton>(QStringLiteral("SpeedButtonOffMade"))->click();
        ClearKadrPoints(0);
        QAction* a = form->action(QString::fromLatin1(item));
        // QAction::trigger() does nothing on a disabled action, so a disabled item is reported
        // here and not as a puzzling difference in the frames.
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_EQ(std::vector<int32_t>(Kadr(0), Kadr(0) + KadrSlotCount), byButton);
        // Two empty frames would compare equal as well; this makes sure that a figure was drawn at
        // all.
        EXPECT_NE(KadrLeng(0), 0);
        EXPECT_EQ(SettingsBlock[Slot::FigureKind], kind);
        EXPECT_EQ(StatusPanel(form, 6), text);
        EXPECT_TRUE(button->down());
    }
}

TEST_F(ShellTest, NoMenuOffersToHideTheToolBars)
{
    // A child of a hidden window reports isVisible() as false, so the checks at the end need the
    // window shown.
    form->show();
    bool popped = false;
    // A menu that did open runs its own event loop; this closes it again.
    QTimer::singleShot(0, form, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popped = true;
            popup->close();
        }
    });
    // A context-menu event that a tool bar does not handle travels up to its parents, and a
    // QMainWindow answers it by default with a menu that can hide each tool bar. The event goes to
    // the bar itself, so it takes the same way as a right click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), Part<QToolBar>(form, "ToolBarEdit")->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(Part<QToolBar>(form, "ToolBarEdit"), &event);
    // Lets the zero timer above run. Until it has fired, popped is false whatever happened, and
    // the check below would prove nothing.
    QApplication::processEvents();
    EXPECT_FALSE(popped);
    EXPECT_TRUE(Part<QToolBar>(form, "ToolBarFile")->isVisible());
    EXPECT_TRUE(Part<QToolBar>(form, "ToolBarEdit")->isVisible());
}

TEST_F(ShellTest, ASlotOfZeroUnderABarAlreadyAtItsMinimumStaysZeroAndItsLabelShowsIt)
{
    struct Case {
        const char* bar;
        int slot;
        const char* label;
        QString text;
    };
    const Case cases[] = {
        {"ScrollBarSpeed", Slot::PlaybackPeriod, "LabelSpeedShow", QStringLiteral("Скорость смены кадров 0 mc")},
        {"ScrollBarCornerStat", Slot::FigureCorners, "LabelCornerStat", QStringLiteral("0")},
        {"ScrollBarSpeedRotate", Slot::RotateSpeed, "LabelSpeedRotate", QStringLiteral("0")},
        {"ScrollBarMoveSpeedX", Slot::MoveSpeedX, "LabelMoveSpeedX", QStringLiteral("0")},
        {"ScrollBarEffOption", Slot::SizeSpeedY, "LabelEffOption", QStringLiteral("0")},
    };
    for (const Case& c : cases)
    {
        // Moving to 2 and then to 1 ensures a real change of position. A bar that already stood at
        // 1 would not report setPosition(1) as a change, its handler would not run, and the slot
        // would not receive the 1 asserted below.
        find<TScrollBar>(QString::fromLatin1(c.bar))->setPosition(2);
        find<TScrollBar>(QString::fromLatin1(c.bar))->setPosition(1);
    }
    for (const Case& c : cases) {
        ASSERT_EQ(SettingsBlock[c.slot], 1) << c.bar; // the bar's handler stored its position
        // Written straight into the store, past the bar, whose minimum of 1 cannot express a zero.
        SettingsBlock[c.slot] = 0;
    }
    // Refresh carries the slots back to the controls. A slot of 0 is clamped to the bar's minimum
    // of 1, where the bar already stands, so no handler writes the 1 back. The label must then be
    // set from the slot and not from the bar, or it would still read 1.
    form->SpeedButtonRefreshClick();
    for (const Case& c : cases) {
        EXPECT_EQ(find<TScrollBar>(QString::fromLatin1(c.bar))->position(), 1) << c.bar;
        EXPECT_EQ(SettingsBlock[c.slot], 0) << c.bar;
        EXPECT_EQ(find<QLabel>(QString::fromLatin1(c.label))->text(), c.text) << c.bar;
    }
    // A QTimer with an interval of 0 fires whenever the event loop is idle. A stored period of 0
    // is therefore raised to 10 ms for the timer, while the slot and its label keep the 0.
    EXPECT_EQ(Part<QTimer>(form, "TimerTape")->interval(), 10); // never a 0 ms period
}

// Each bound main-menu item and tool-bar button does exactly what its operation
// does when run directly: a swapped or missing binding gives a different store
// or dialog.
using Operation = void (TBaseForm::*)();

// Compares ways of starting the same operation by what they leave behind. SetUp() prepares three
// snapshots, run() restores them before each command and gathers the result as an Outcome, and
// expectBinding() compares such results. As each run() rebuilds the start state, the order of the
// cases should not matter.
class BindingTest : public AppFixture {
protected:
    // What a command left behind: the settings and first frames, the clipboard, the frame being
    // edited, the counters and the depth of the history. The list "asked" covers commands that
    // change no data but open a dialog or a window. The defaulted comparison takes in every field,
    // so a field added here is compared without further code, but run() has to fill it.
    struct Outcome {
        std::vector<int32_t> tape, clip, made;
        int32_t current, last;
        int undoSteps, redoSteps;
        QStringList asked;
        bool operator==(const Outcome&) const = default;
    };

    void SetUp() override
    {
        AppFixture::SetUp();
        // Three frames that no mirror, rotation or scaling leaves as they are; a
        // clipboard that differs from the current frame; an undo step that differs too.
        const int32_t points[] = {100000000, 200000000, 300000000, -100000000, -200000000, 50000000};
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 6; ++i)
                Kadr(k)[i] = points[i] + k * 7000000;
            Kadr(k)[LengSlot] = 2;
        }
        // Negated points make the clipboard unlike any of the three frames, so pasting, replacing
        // and copying each leave a visible change.
        for (int i = 0; i < 6; ++i)
            KadrClipboard[i] = -points[i];
        KadrClipboard[LengSlot] = 2;
        CurrentKadr = 1;
        LastKadr = 2;
        if (WindowGLForm) { // its first showing sets up its picture: done before any case
            WindowGLForm->show();
            WindowGLForm->hide();
        }
        tape.assign(Tape, Tape + TapeSlotCount);
        // The state that undo returns to differs from the show in a single slot, the last y of
        // frame 0: 123,456,789 against 50,000,000. One slot is enough to tell an undo from doing
        // nothing.
        undo = tape;
        undo[size_t(KadrBase(0)) + 5] = 123456789;
        clip.assign(KadrClipboard, KadrClipboard + BufferSlotCount);
    }

    // The order of the steps matters. The controls move first, since their handlers write to the
    // store; the store is then overwritten from the snapshots; the editing buffer is loaded from
    // the restored frame; and the records of dialogs are cleared last, so that they hold nothing
    // but what the command itself causes.
    Outcome run(const std::function<void()>& command)
    {
        // The controls a command may move come back first: their handlers load frames.
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(1);
        form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossFinish"))->setValue(3);
        form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin"))->setValue(1);
        form->findChild<TSpinEdit*>(QStringLiteral("SpinEditBegKardCopy"))->setValue(4);
        // One step to undo, which brings back frames that differ from the show.
        ShowHistory().clear();
        std::copy(undo.begin(), undo.end(), Tape);
        {
            // The step notes frames 0 to 5 while Tape still holds the undo snapshot, and the copy
            // then brings in the show. The braces end the step before the command runs, which
            // leaves one step to undo and none to redo.
            UndoStep step("test");
            step.kadrs(0, 5);
            std::copy(tape.begin(), tape.end(), Tape);
        }
        std::copy(clip.begin(), clip.end(), KadrClipboard);
        CurrentKadr = 1;
        LastKadr = 2;
        // Without this the editing buffer would keep what the previous command left in it, and two
        // equal commands could give different outcomes.
        TapeToMade(CurrentKadr);
        form->MarkShowSaved(); // the commands run on a show without changes to lose
        // Cleared so that a value other than zero after the command means that the command itself
        // asked for a redraw.
        SimulatorCache[1] = 0;
        dialogs.messages.clear();
        dialogs.fileDialogs.clear();
        dialogs.modals.clear();
        if (FormTools)
            FormTools->hide();
        if (WindowGLForm)
            WindowGLForm->hide();
        command();
        // KadrBase(6) is where the seventh frame begins, so the settings and frames 0 to 5 are
        // compared, the same frames that the undo step covers. A command that reaches further
        // would need both ranges widened.
        constexpr int shown = KadrBase(6); // the settings and the frames the commands can reach here
        Outcome o{{Tape, Tape + shown},
                  {KadrClipboard, KadrClipboard + BufferSlotCount},
                  {MadeBuffer, MadeBuffer + KadrSlotCount},
                  CurrentKadr,
                  LastKadr,
                  ShowHistory().undoCount(),
                  ShowHistory().redoCount(),
                  {}};
        for (const AskedMessage& m : dialogs.messages)
            o.asked << QStringLiteral("message ") + m.text;
        for (const FileDialog& d : dialogs.fileDialogs)
            o.asked << QStringLiteral("file ") + d.name;
        for (const QString& m : dialogs.modals)
            o.asked << QStringLiteral("modal ") + m;
        // Both windows were hidden before the command, so a visible one was shown by it.
        if (FormTools && FormTools->isVisible())
            o.asked << QStringLiteral("options shown");
        if (SimulatorCache[1] != 0)
            o.asked << QStringLiteral("simulator redraw asked");
        if (WindowGLForm && WindowGLForm->isVisible())
            o.asked << QStringLiteral("simulator shown");
        return o;
    }

    // The control's own way of running it against the operation run directly.
    void expectBinding(const char* name, const std::function<void()>& press, Operation operation)
    {
        // The run of an empty command is the measure for the last check. If an operation left the
        // start state unchanged, a control bound to nothing would match it too, and the comparison
        // of control and operation would pass without showing anything.
        const Outcome nothing = run([] {});
        const Outcome byControl = run(press);
        const Outcome direct = run([&] { (form->*operation)(); });
        EXPECT_TRUE(byControl == direct) << name;
        EXPECT_FALSE(direct == nothing) << name << ": the case does not show the operation";
    }

    // The snapshots taken in SetUp(): the show, the same show with one slot changed as the state
    // to undo to, and the clipboard. run() only reads them, so each command starts from the same
    // data.
    std::vector<int32_t> tape, undo, clip;
};

TEST_F(BindingTest, EveryBoundMenuItemRunsItsOperation)
{
    const std::pair<const char*, Operation> bindings[] = {
        {"itemNewTape", &TBaseForm::SpeedButtonNewTapeClick},
        {"itemOpenTape", &TBaseForm::SpeedButtonLoadTapeClick},
        {"itemSaveTape", &TBaseForm::SpeedButtonSaveTapeClick},
        {"itemSaveAsTape", &TBaseForm::SpeedButtonSaveAsTapeClick},
        {"itemOpenKadrFile", &TBaseForm::SpeedButtonOpenInsertKadrClick},
        {"itemSaveKadrFile", &TBaseForm::SpeedButtonSavePicClick},
        {"itemRefresh", &TBaseForm::SpeedButtonRefreshClick},
        {"itemSimulator", &TBaseForm::SpeedButtonGLaserClick},
        {"N65", &TBaseForm::SpeedButtonUndoClick},
        {"N26", &TBaseForm::SpeedButtonCutKadrClick},
        {"N27", &TBaseForm::SpeedButtonCopyKadrToBuffClick},
        {"N28", &TBaseForm::SpeedButtonPasteKadrClick},
        {"N29", &TBaseForm::SpeedButtonPasteKadrInsertClick},
        {"N30", &TBaseForm::SpeedButtonClearKadrClick},
        {"N31", &TBaseForm::SpeedButtonDelkadrClick},
        {"N35", &TBaseForm::SpeedButtonMirrorVertClick},
        {"N36", &TBaseForm::SpeedButtonMirrorGorClick},
        {"N37", &TBaseForm::SpeedButtonRotateTapeClick},
        {"N38", &TBaseForm::SpeedButtonDoubleKadrClick},
        {"N44", &TBaseForm::SpeedButtonKadrMeneeClick},
        {"N45", &TBaseForm::SpeedButtonKadrBolseClick},
        {"itemTools", &TBaseForm::SpeedButtonToolsClick},
        {"N51", &TBaseForm::SpeedButtonAboutClick},
    };
    for (const auto& [name, operation] : bindings) {
        QAction* item = form->action(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        // trigger() on a disabled action does nothing, which would look like a missing binding.
        item->setEnabled(true); // N28 and N29 stay disabled in use; their binding still counts
        expectBinding(name, [item] { item->trigger(); }, operation);
    }
}

TEST_F(BindingTest, EveryBoundToolBarButtonRunsItsOperation)
{
    const std::pair<const char*, Operation> bindings[] = {
        {"SpeedButtonNewTape", &TBaseForm::SpeedButtonNewTapeClick},
        {"SpeedButtonLoadTape", &TBaseForm::SpeedButtonLoadTapeClick},
        {"SpeedButtonSaveAsTape", &TBaseForm::SpeedButtonSaveAsTapeClick},
        {"SpeedButtonSaveTape", &TBaseForm::SpeedButtonSaveTapeClick},
        {"SpeedButtonOpenInsertKadr", &TBaseForm::SpeedButtonOpenInsertKadrClick},
        {"SpeedButtonSaveKadr", &TBaseForm::SpeedButtonSavePicClick},
        {"SpeedButtonUndo", &TBaseForm::SpeedButtonUndoClick},
        {"SpeedButtonRefresh", &TBaseForm::SpeedButtonRefreshClick},
        {"SpeedButtonTools", &TBaseForm::SpeedButtonToolsClick},
        {"SpeedButtonAbout", &TBaseForm::SpeedButtonAboutClick},
        {"SpeedButtonGLaser", &TBaseForm::SpeedButtonGLaserClick},
        {"SpeedButtonCutKadr", &TBaseForm::SpeedButtonCutKadrClick},
        {"SpeedButtonCopyKadrToBuff", &TBaseForm::SpeedButtonCopyKadrToBuffClick},
        {"SpeedButtonPasteKadr", &TBaseForm::SpeedButtonPasteKadrClick},
        {"SpeedButtonPasteKadrInsert", &TBaseForm::SpeedButtonPasteKadrInsertClick},
        {"SpeedButtonClearKadr", &TBaseForm::SpeedButtonClearKadrClick},
        {"SpeedButtonDelkadr", &TBaseForm::SpeedButtonDelkadrClick},
        {"SpeedButtonDelUpMax", &TBaseForm::SpeedButtonDelUpMaxClick},
        {"SpeedButtonMirrorGor", &TBaseForm::SpeedButtonMirrorGorClick},
        {"SpeedButtonMirrorVert", &TBaseForm::SpeedButtonMirrorVertClick},
        {"SpeedButtonRotateTape", &TBaseForm::SpeedButtonRotateTapeClick},
        {"SpeedButtonDoubleKadr", &TBaseForm::SpeedButtonDoubleKadrClick},
        {"SpeedButtonSdvigLeft", &TBaseForm::SpeedButtonSdvigLeftClick},
        {"SpeedButtonSdvigRgt", &TBaseForm::SpeedButtonSdvigRgtClick},
        {"SpeedButtonSdvigUp", &TBaseForm::SpeedButtonSdvigUpClick},
        {"SpeedButtonSdvigDown", &TBaseForm::SpeedButtonSdvigDownClick},
        {"SpeedButtonKadrMenee", &TBaseForm::SpeedButtonKadrMeneeClick},
        {"SpeedButtonKadrBolse", &TBaseForm::SpeedButtonKadrBolseClick},
        {"SpeedButtonSwapBegEnd", &TBaseForm::SpeedButtonSwapBegEndClick},
        {"SpeedButtonCopyGroup", &TBaseForm::SpeedButtonCopyGroupClick},
    };
    for (const auto& [name, operation] : bindings) {
        auto* button = find<TSpeedButton>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->setEnabled(true); // the buttons disabled at start
        expectBinding(name, [button] { button->click(); }, operation);
    }
}

// The settings file that ./run gives a first start holds the controls' design values.
class ShellWithShippedIniTest : public AppFixture {
protected:
    void beforeStart() override
    {
        // ORV_SOURCE_DIR must expand to a string literal, because it is joined with the path at
        // compile time. QFile::copy() does not overwrite, so the target folder may not hold a
        // settings file yet.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/share/OrvAniBN.ini"),
                                path(QString::fromLatin1(IniFileName))));
    }
};

TEST_F(ShellWithShippedIniTest, AFirstStartShowsTheDesignValues)
{
    struct Bar {
        const char* name;
        int position;
    };
    const Bar bars[] = {{"ScrollBarSpeed", 100},       {"ScrollBarGorzStat", 200},     {"ScrollBarVertStat", 200},
                        {"ScrollBarOptionStat", 180},  {"ScrollBarCornerStat", 1},     {"ScrollBarSizeInStat", 50},
                        {"ScrollBarSpeedRotate", 1},   {"ScrollBarRotateKoleb", 20},   {"ScrollBarMoveSpeedX", 20},
                        {"ScrollBarMoveLevelX", 22},   {"ScrollBarMoveLevelY", 20},    {"ScrollBarSpeedEffekt", 3},
                        {"ScrollBarEffectXlevel", 30}, {"ScrollBarEffectYlevel", 30}, {"ScrollBarEffOption", 3}};
    // Reads the positions of the bars and not the slots, so this also checks that start-up carried
    // the loaded values on into the controls.
    for (const Bar& b : bars)
        EXPECT_EQ(find<TScrollBar>(QString::fromLatin1(b.name))->position(), b.position) << b.name;
    EXPECT_TRUE(find<TCheckBox>(QStringLiteral("CheckBoxSizeTogeze"))->isChecked());
    EXPECT_TRUE(find<TCheckBox>(QStringLiteral("CheckBoxMoveTogez"))->isChecked());
    EXPECT_EQ(SettingsBlock[Slot::LoadIniOnOpen], 1);
    EXPECT_EQ(SettingsBlock[Slot::SaveIniOnClose], 1);
    EXPECT_EQ(SettingsBlock[Slot::FrameRotateAngle], 127);
    EXPECT_EQ(SettingsBlock[Slot::FrameSizeStep], 10);
    EXPECT_EQ(SettingsBlock[Slot::FrameShiftStep], 20);
}

// "Круг" draws a circle at the shipped settings: its 360 points lie on the
// circle of the outer size (200 steps of 4,000,000) and go once round it.
TEST_F(ShellWithShippedIniTest, TheCircleIsACircle)
{
    form->action(QStringLiteral("itemCircle"))->trigger();
    // The length slot holds the index of the last point, so 359 stands for 360 points.
    ASSERT_EQ(KadrLeng(0), 359);
    constexpr double Radius = 200.0 * 4'000'000;
    double turned = 0;
    for (int i = 0; i <= 359; ++i) {
        const double x = Kadr(0)[2 * i], y = Kadr(0)[2 * i + 1];
        // The coordinates are stored as integers, so a point can lie slightly off the exact radius
        // of 800,000,000; two units leave room for that rounding.
        EXPECT_NEAR(std::hypot(x, y), Radius, 2.0) << i;
        // The point after the last one is the first: for i = 359, j is 0. Closing the ring this
        // way makes the steps add up to a whole number of turns.
        const int j = (i + 1) % 360;
        // Sums the signed angle from each point to the next. atan2 jumps from pi to -pi on the
        // negative x axis; remainder() folds the difference back into -pi to pi. A step from 179.5
        // to -179.5 degrees thus counts as 1 degree and not as -359.
        turned += std::remainder(std::atan2(double(Kadr(0)[2 * j + 1]), double(Kadr(0)[2 * j])) - std::atan2(y, x),
                                 2 * std::numbers::pi);
    }
    // Either direction is accepted, hence the absolute value. A sum of one full turn rules out
    // points that run back and forth, which would give 0, and a circle drawn twice, which would
    // give two turns.
    EXPECT_NEAR(std::abs(turned), 2 * std::numbers::pi, 1e-6);
}

// ----- The tool bars and menus, built from the command table -----
namespace {
// Every button of the two tool bars and every item of the main menu and of
// the strip's menu (not the separators, the submenus or the recent files).
std::vector<QObject*> ShellControls(TBaseForm* form)
{
    std::vector<QObject*> controls;
    for (QToolBar* bar : {Part<QToolBar>(form, "ToolBarFile"), Part<QToolBar>(form, "ToolBarEdit")})
        for (TSpeedButton* b : bar->findChildren<TSpeedButton*>())
            controls.push_back(b);
    // findChildren() searches recursively, so submenus are in the list as menus of their own. That
    // is why the loop below can skip an action that merely opens a submenu without losing the
    // items inside it.
    QList<QMenu*> menus = form->menuBar()->findChildren<QMenu*>();
    QMenu* stripMenu = form->findChild<QMenu*>(QStringLiteral("PopupMenuTape"));
    // findChildren() does not return the object it is called on, so the strip's menu is added by
    // itself before its submenus.
    menus << stripMenu << stripMenu->findChildren<QMenu*>();
    for (QMenu* menu : menus) {
        if (menu->objectName() == QLatin1String("MenuRecentFiles"))
            continue;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->menu())
                controls.push_back(a);
    }
    return controls;
}

// The controls that run no command: the edit bar's eight spare buttons,
// "Заносить в ленту", which only shows its check mark, and "Закрыть меню",
// which only closes the strip's menu.
bool RunsNoCommand(const QString& name)
{
    return name.startsWith(QLatin1String("SpeedButtonEdit")) || name == QLatin1String("itemToTape")
        || name == QLatin1String("N7");
}

// Enables the control first, because a disabled action ignores trigger(). The static_cast relies
// on the controls coming from ShellControls(), which collects nothing but actions and speed
// buttons.
void Press(QObject* control)
{
    if (auto* a = qobject_cast<QAction*>(control)) {
        a->setEnabled(true);
        a->trigger();
    } else {
        auto* b = static_cast<TSpeedButton*>(control);
        b->setEnabled(true);
        b->click();
    }
}

bool IsEnabled(QObject* control)
{
    if (auto* a = qobject_cast<QAction*>(control))
        return a->isEnabled();
    return static_cast<QWidget*>(control)->isEnabled();
}
} // namespace

TEST_F(ShellTest, EveryButtonAndItemRunsTheCommandTheTableNamesForIt)
{
    // Each command's body replaced by one that says its id.
    const std::vector<Command> saved = Commands().all();
    QStringList ran;
    for (const Command& c : saved)
        Commands().setRun(c.id, [&ran, id = c.id](const CommandArgs&) {
            ran << id;
            return true;
        });
    int pressed = 0;
    for (QObject* control : ShellControls(form)) {
        const QString name = control->objectName();
        SCOPED_TRACE(name.toStdString());
        const Command* c = Commands().forControl(name);
        // Emptied before each press, so the comparison after it also fails when a control runs two
        // commands or the same one twice.
        ran.clear();
        if (RunsNoCommand(name)) {
            EXPECT_EQ(c, nullptr);
            continue;
        }
        ASSERT_NE(c, nullptr) << "a control of the bars or menus without a command";
        Press(control);
        EXPECT_EQ(ran, QStringList{c->id});
        ++pressed;
    }
    for (const Command& c : saved)
        Commands().setRun(c.id, c.run, c.enabled);
    // The sum is 97. It guards the search itself: if ShellControls() missed a bar or a menu, the
    // loop would pass with fewer presses. Adding or removing a control that runs a command means
    // changing the matching number.
    EXPECT_EQ(pressed, 13 + 21 + 7 + 8 + 7 + 9 + 7 + 8 + 2 + 2 + 13); // the bars, the menus ("Кадр" 9), the strip

    // Every control the table names is one of the window's.
    for (const Command& c : Commands().all())
        for (const QString& name : c.controls)
            EXPECT_TRUE(form->findChild<QAction*>(name) || form->findChild<TSpeedButton*>(name))
                << c.id.toStdString() << ": no control " << name.toStdString();
}

TEST_F(ShellTest, EveryKeyOfTheTableIsOnItsItemAndTheStripKeysActEverywhere)
{
    for (const Command& c : Commands().all()) {
        SCOPED_TRACE(c.id.toStdString());
        // Keeps the order in which the table lists the controls and drops the buttons, which are
        // not actions. The checks below depend on that order: the first item carries the normal
        // keys and the last one is the strip's.
        QStringList items;
        for (const QString& name : c.controls)
            if (QAction* a = form->action(name))
                items << name;
        if (!c.shortcuts.isEmpty()) {
            ASSERT_FALSE(items.isEmpty());
            EXPECT_EQ(form->action(items.first())->shortcuts(), c.shortcuts);
        }
        if (!c.stripShortcuts.isEmpty()) {
            QAction* strip = form->action(items.last());
            EXPECT_EQ(strip->shortcuts(), c.stripShortcuts);
            // A shortcut on an action works where the action has been added to a visible widget.
            // Being among the window's own actions, it works while the strip's menu is closed.
            EXPECT_TRUE(form->actions().contains(strip)) << "the strip's key acts from the main window";
        }
    }
    // The keys users know, on the items they belong to.
    const std::pair<const char*, QKeySequence> keys[] = {
        {"itemNewTape", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"itemOpenTape", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"itemSaveTape", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"itemSaveAsTape", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"N65", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"itemRedo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {"itemRedo", QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"N26", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"N27", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"N29", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"itemExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"itemHelp", QKeySequence(Qt::Key_F1)},
        {"N1", QKeySequence(Qt::Key_F5)},
        {"N2", QKeySequence(Qt::Key_Insert)},
        {"N5", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"N3", QKeySequence(Qt::Key_Delete)},
        {"N6", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {"ItemTostart", QKeySequence(Qt::Key_F11)},
        {"itemFinishKadr", QKeySequence(Qt::Key_F12)},
    };
    // Uses contains() since an item may have several keys; itemRedo is listed twice above for its
    // two.
    for (const auto& [name, key] : keys)
        EXPECT_TRUE(form->action(QString::fromLatin1(name))->shortcuts().contains(key)) << name;
}

// Disabled are exactly the controls whose command has no body or may not run
// now, after every command: "Вернуть" in the menu is never disabled, and
// replace and insert of the bar and the main menu wait for the first copy.
TEST_F(ShellTest, DisabledControlsAreThoseWhoseCommandHasNoBodyOrMayNotRun)
{
    bool copied = false;
    // Takes "copied" by reference, so setting it later changes what the next call expects. The
    // expected state is worked out afresh for each control on each call, from the command's own
    // isEnabled() and the few exceptions below.
    const auto expectState = [&](const char* when) {
        SCOPED_TRACE(when);
        for (QObject* control : ShellControls(form)) {
            const QString name = control->objectName();
            if (RunsNoCommand(name)) {
                EXPECT_EQ(IsEnabled(control), name == QLatin1String("N7")) << name.toStdString();
                continue;
            }
            const Command* c = Commands().forControl(name);
            bool expected = c->isEnabled();
            // These three are picked out by name before the test by command id. The strip's paste
            // items run paste commands too, so with the order turned round they would be expected
            // disabled until the first copy.
            if (name == QLatin1String("N65") || name == QLatin1String("N2") || name == QLatin1String("N5"))
                expected = true; // "Вернуть" in the menu, and the strip's paste items (they paste the empty clipboard)
            else if (c->id == QLatin1String("frame.paste") || c->id == QLatin1String("frame.pasteInsert"))
                expected = copied;
            EXPECT_EQ(IsEnabled(control), expected) << name.toStdString();
        }
    };
    expectState("at start");
    EXPECT_FALSE(find<TSpeedButton>(QStringLiteral("SpeedButtonUndo"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("itemRedo"))->isEnabled());
    for (const char* none : {"itemToTape", "N48", "itemMorphing", "itemReverseTape", "itemCopyGroup", "itemBegCopy"})
        EXPECT_FALSE(form->action(QString::fromLatin1(none))->isEnabled()) << none;

    Kadr(0)[LengSlot] = 3;
    find<TSpeedButton>(QStringLiteral("SpeedButtonCopyKadrToBuff"))->click();
    copied = true;
    expectState("after the first copy");
    find<TSpeedButton>(QStringLiteral("SpeedButtonPasteKadrInsert"))->click();
    expectState("after an insert");
    EXPECT_TRUE(find<TSpeedButton>(QStringLiteral("SpeedButtonUndo"))->isEnabled());
    form->action(QStringLiteral("N65"))->trigger();
    expectState("after undo");
    // A single undo empties the history, so the insert was the one step recorded, and copying a
    // frame adds none.
    EXPECT_FALSE(find<TSpeedButton>(QStringLiteral("SpeedButtonUndo"))->isEnabled());
    EXPECT_TRUE(form->action(QStringLiteral("itemRedo"))->isEnabled());
    form->action(QStringLiteral("itemRedo"))->trigger();
    expectState("after redo");
    EXPECT_TRUE(find<TSpeedButton>(QStringLiteral("SpeedButtonUndo"))->isEnabled());
}

// The undo button's hint and the menu items' hints name the step, and an undo
// by id redraws the window as the button's does.
TEST_F(ShellTest, UndoByIdRedrawsTheWindowFromTheChangeItNotes)
{
    // The length 5 marks the frame that is about to be deleted: if undo really brings it back,
    // panel 3 reads 5 + 1 = 6.
    Kadr(2)[LengSlot] = 5;
    LastKadr = 4;
    CurrentKadr = 2;
    form->ReturnStripControls();
    find<TSpeedButton>(QStringLiteral("SpeedButtonDelkadr"))->click();
    EXPECT_EQ(form->action(QStringLiteral("N65"))->toolTip(), QStringLiteral("Вернуть: Удалить (шагов: 1)"));
    EXPECT_EQ(find<TSpeedButton>(QStringLiteral("SpeedButtonUndo"))->toolTip(),
              QStringLiteral("Вернуть: Удалить (шагов: 1)"));
    // Moves away from the deleted frame and redraws. Undo then has to return to frame 2 by itself;
    // had the current frame stayed there, the checks of the counter, the bar and the panel could
    // pass without any move.
    CurrentKadr = 0;
    form->FullCinema();
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    EXPECT_EQ(CurrentKadr, 2);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 2);
    EXPECT_EQ(StatusPanel(form, 1), QStringLiteral("Kaдр: 3"));
    EXPECT_EQ(StatusPanel(form, 3), QStringLiteral("Leng: 6"));
    EXPECT_EQ(form->action(QStringLiteral("itemRedo"))->toolTip(), QStringLiteral("Повторить: Удалить (шагов: 1)"));
    // The one step is used up, so the button's hint falls back to its plain text without a step
    // name or count.
    EXPECT_EQ(find<TSpeedButton>(QStringLiteral("SpeedButtonUndo"))->toolTip(),
              QStringLiteral("Вернуть прежнее состояние "));
}

// The shell's own commands run by id give what their controls give.
TEST_F(BindingTest, TheShellsCommandsByIdDoWhatTheirControlsDo)
{
    // Takes an action's name or a button's: a name that belongs to no action is looked up among
    // the speed buttons.
    const auto press = [this](const char* name) {
        if (QAction* a = form->action(QString::fromLatin1(name)))
            a->trigger();
        else
            find<TSpeedButton>(QString::fromLatin1(name))->click();
    };
    const auto byId = [](const char* id) { Commands().run(QString::fromLatin1(id)); };
    const struct {
        const char* what;
        std::function<void()> control, id;
    } cases[] = {
        {"undo", [&] { press("SpeedButtonUndo"); }, [&] { byId("edit.undo"); }},
        {"refresh", [&] { press("itemRefresh"); }, [&] { byId("view.refresh"); }},
        {"options", [&] { press("SpeedButtonTools"); }, [&] { byId("window.options"); }},
        {"about", [&] { press("N51"); }, [&] { byId("window.about"); }},
        {"simulator", [&] { press("SpeedButtonGLaser"); }, [&] { byId("window.simulator"); }},
    };
    const Outcome nothing = run([] {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome byControl = run(c.control);
        // The command run by id goes through the same run() as the control, so data, history,
        // dialogs and shown windows all have to match.
        EXPECT_TRUE(run(c.id) == byControl);
        EXPECT_FALSE(byControl == nothing) << "the case does not show the command";
    }
    // Redo after undo comes back to the start, which undo alone does not.
    const Outcome undone = run([&] { press("N65"); });
    // Undo leaves 0 steps to undo and 1 to redo, with 123,456,789 in the last y of frame 0. Redo
    // turns the counts back to 1 and 0 and the slot to 50,000,000, which is the outcome of the
    // empty command.
    const Outcome redone = run([&] { press("N65"); press("itemRedo"); });
    EXPECT_TRUE(run([&] { byId("edit.undo"); byId("edit.redo"); }) == redone);
    EXPECT_TRUE(redone == nothing);
    EXPECT_FALSE(redone == undone);
}
