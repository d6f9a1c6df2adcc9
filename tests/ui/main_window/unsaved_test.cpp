// Nothing is lost without asking: which commands give the show changes to lose,
// the question before New, Open and closing with each answer, Save under the
// known name, and the captioned menu items with their keys; through the real
// window with scripted dialogs.
#include "core/figure_file.h"
#include "core/show_file.h"
#include "core/store.h"
#include "document/command_table.h"
#include "edit/undo_history.h"
#include "support/app_fixture.h"
#include "ui/main_window/effects_area.h"
#include "ui/windows/form_tools.h"
#include "support/window_parts.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {
// A file that cannot be opened reads as an empty array, so a comparison with an encoded show fails
// instead of stopping the test.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Serves both as the answers to go through and as the buttons the question must offer. QList
// compares in order, so the order of the buttons is checked too.
const QList<MessageButton> SaveDiscardCancel{MessageButton::Save, MessageButton::Discard, MessageButton::Cancel};
} // namespace

class UnsavedTest : public AppFixture {
protected:
    void click(const char* name) { find<TSpeedButton>(QString::fromLatin1(name))->click(); }
    // Unlike a forced trigger, this leaves the action's enabled state alone, so a command that the
    // window has disabled does nothing and its test fails.
    void trigger(const char* name) { form->action(QString::fromLatin1(name))->trigger(); }

    // Four distinct frames with frame 2 current, saved as show.alz: the name is known
    // and the show has no changes.
    void savedShow()
    {
        for (int k = 0; k < 4; ++k) {
            for (int j = 0; j <= 10; ++j) {
                // The values stay within int32_t: the largest product is (70 + 9) * 20,000,000 =
                // 1,580,000,000, before 500,000,000 is taken off.
                Kadr(k)[2 * j] = (j * 7 + k * 3) * 20000000 - 500000000;
                Kadr(k)[2 * j + 1] = (j * 5 - k) * 30000000;
            }
            // Each frame gets its own length, 10 to 13, so frames that change places can be told
            // apart by length as well.
            Kadr(k)[LengSlot] = 10 + k;
        }
        LastKadr = 3;
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(2);
        // Going through the real Save as is what makes the name known and clears the modified
        // state; the two asserts below confirm both.
        dialogs.answerFile(showFile());
        click("SpeedButtonSaveAsTape");
        ASSERT_EQ(form->TitleFileName, showFile());
        ASSERT_FALSE(form->ShowModified());
        // Forgets the dialogs of this save, so that tests can count from zero what their own
        // commands ask.
        dialogs.messages.clear();
        dialogs.fileDialogs.clear();
    }
    QString showFile() const { return path(QStringLiteral("show.alz")); }
};

TEST_F(UnsavedTest, CommandsThatChangeTheShowSetTheStateAndOthersDoNot)
{
    // One row of the table: changes is what ShowModified() must return after run, starting from a
    // show just marked as saved.
    struct Case {
        const char* what;
        std::function<void()> run;
        bool changes;
    };
    const Case cases[] = {
        {"figure", [this] { click("SpeedButtonCucle"); }, true},
        {"frame command", [this] { click("SpeedButtonDelkadr"); }, true},
        {"range command", [this] { click("SpeedButtonSwapBegEnd"); }, true},
        {"transform", [this] { click("SpeedButtonMirrorGor"); }, true},
        {"morph", [this] { find<TSpeedButton>(QStringLiteral("SpeedButtonMorfingLinear"))->click(); }, true},
        {"settings bar", [this] { find<TScrollBar>(QStringLiteral("ScrollBarBeamSizeX"))->setPosition(37); }, true},
        {"options window",
         [] { FormTools->findChild<TScrollBar*>(QStringLiteral("ScrollBarSdwigs"))->setPosition(61); },
         true},
        {"last frame only",
         [this] {
             // The saved show ends at frame 3, so this moves only LastKadr and leaves the frames
             // alone: the modified state has to cover it as well.
             form->PaintBoxCinemaMouseMove(10 + 69 * 7 + 30, 40); // frame 6 under the pointer
             trigger("popurLastKadr");
         },
         true},
        {"undo", [this] { trigger("N65"); }, true},
        {"frame bar", [this] { find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(3); }, false},
        {"copy to the clipboard", [this] { click("SpeedButtonCopyKadrToBuff"); }, false},
        {"pointer and status timer",
         [this] {
             form->PaintBoxCinemaMouseMove(200, 40);
             form->TimerStatusBarInfoTimer();
         },
         false},
        {"effects ticks", [this] { for (int i = 0; i < 5; ++i) form->TimerEffectsTimer(); }, false},
    };
    // The undo step holds the frames as saved, the show holds the current one cleared.
    savedShow();
    // Two images of the tape are kept: saved has the frames as written to the file, tape has frame
    // 2 cleared. Each round is rebuilt from them, so no case sees the traces of the one before.
    const std::vector<int32_t> saved(Tape, Tape + TapeSlotCount);
    click("SpeedButtonClearKadr");
    find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(1);
    const std::vector<int32_t> tape(Tape, Tape + TapeSlotCount);
    const int32_t last = LastKadr, current = CurrentKadr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowHistory().clear();
        // The old frames must be in place before the step opens, and the step must be told its
        // frames before they are overwritten, or it would hold the cleared frame and undo would
        // change nothing. The inner block ends the step before the case runs.
        std::copy(saved.begin(), saved.end(), Tape);
        {
            UndoStep step("test");
            step.kadrs(0, 9);
            std::copy(tape.begin(), tape.end(), Tape);
        }
        LastKadr = last;
        CurrentKadr = current;
        // Marks the show with the cleared frame as the saved one. Undo then leads away from the
        // saved state, which is why its row expects a change.
        form->MarkShowSaved();
        c.run();
        EXPECT_EQ(form->ShowModified(), c.changes);
    }
}

TEST_F(UnsavedTest, OpenNewAndSaveClearTheState)
{
    const QString other = path(QStringLiteral("other.alz"));
    WriteAll(other, EncodeShow(Tape, 1));
    // The cases run in this order on one window, each starting from what the last one left: Save,
    // for example, writes under the name that Open has just made known.
    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"Open", [&] {
             dialogs.answerMessage(MessageButton::Discard); // asked first
             dialogs.answerFile(other);
             click("SpeedButtonLoadTape");
         }},
        {"Save", [this] { click("SpeedButtonSaveTape"); }},
        {"New", [this] {
             dialogs.answerMessage(MessageButton::Discard);
             click("SpeedButtonNewTape");
         }},
        {"Save as", [&] {
             // The file already exists, so Save as needs two answers: the name, then Yes to
             // replacing it.
             dialogs.answerFile(other);
             dialogs.answerMessage(MessageButton::Yes);
             click("SpeedButtonSaveAsTape");
         }},
    };
    savedShow();
    int beamSize = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The position grows by one each round, from 11 to 14, because setting a bar to the
        // position it already has would change nothing.
        find<TScrollBar>(QStringLiteral("ScrollBarBeamSizeX"))->setPosition(++beamSize);
        ASSERT_TRUE(form->ShowModified());
        c.run();
        EXPECT_FALSE(form->ShowModified());
    }
}

// Each command with each answer, from a saved show changed by a mirror.
TEST_F(UnsavedTest, NewOpenAndCloseAskFirstAndFollowTheAnswer)
{
    // The values also appear as numbers in the trace: 0, 1 and 2 in this order.
    enum Command { New, Open, Close };
    const QString other = path(QStringLiteral("other.alz"));
    // A show told apart by its lengths alone: 77 and 88 cannot be mistaken for the 10 to 13 of
    // savedShow.
    std::vector<int32_t> otherTape(TapeSlotCount, 0);
    otherTape[KadrBase(0) + LengSlot] = 77;
    otherTape[KadrBase(1) + LengSlot] = 88;
    WriteAll(other, EncodeShow(otherTape.data(), 1));

    for (Command command : {New, Open, Close}) {
        for (MessageButton answer : SaveDiscardCancel) {
            SCOPED_TRACE(testing::Message() << "command " << command << ", answer " << int(answer));
            // Nine rounds share one window, so each starts from an emptied store, and the window
            // is shown again because a round of Close may have hidden it.
            ResetStore();
            form->show();
            savedShow();
            const QByteArray saved = ReadAll(showFile());
            click("SpeedButtonMirrorGor");
            // The bytes that Save must write are taken now, since New and Open replace the tape
            // after saving it.
            const QByteArray changed = EncodeShow(Tape, LastKadr);
            // If the mirror left the show equal to its file, the checks below could not tell a
            // save from none.
            ASSERT_NE(changed, saved);
            const std::vector<int32_t> changedTape(Tape, Tape + TapeSlotCount);

            dialogs.answerMessage(answer);
            // Queued for Cancel too, where no file dialog may open; the unused answer is dropped
            // at the end of the round.
            if (command == Open)
                dialogs.answerFile(other);
            switch (command) {
            case New: click("SpeedButtonNewTape"); break;
            case Open: click("SpeedButtonLoadTape"); break;
            case Close: form->close(); break;
            }

            // savedShow emptied the list, so the single message is the question itself, and
            // neither Save nor Discard may add another.
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Confirmation);
            EXPECT_EQ(dialogs.messages[0].buttons, SaveDiscardCancel);
            EXPECT_TRUE(dialogs.messages[0].text.contains(showFile())) << dialogs.messages[0].text.toStdString();
            // Save writes the changed show under its name, without a file dialog.
            EXPECT_EQ(ReadAll(showFile()), answer == MessageButton::Save ? changed : saved);
            const bool goesOn = answer != MessageButton::Cancel;
            // Saving under a known name opens no file dialog, so the only one allowed is that of
            // Open, once the question lets it go on.
            EXPECT_EQ(dialogs.fileDialogs.size(), command == Open && goesOn ? 1 : 0);
            switch (command) {
            // Each condition holds only if the command was carried out: after Cancel the last
            // frame is still 3, not the 0 of New or the 1 of the other show.
            case New: EXPECT_EQ(KadrLeng(0) == 0 && LastKadr == 0, goesOn); break;
            case Open: EXPECT_EQ(KadrLeng(0) == 77 && LastKadr == 1, goesOn); break;
            case Close: EXPECT_EQ(form->isVisible(), !goesOn); break;
            }
            // Cancel must keep the frames in memory, the changes included, and must not mark them
            // as saved.
            if (!goesOn) {
                EXPECT_TRUE(std::equal(changedTape.begin(), changedTape.end(), Tape));
                EXPECT_TRUE(form->ShowModified());
            }
            dialogs.files.clear();
        }
    }
}

TEST_F(UnsavedTest, WithoutChangesNothingIsAsked)
{
    // Shown first, so that the final check proves that the exit closed the window and not that it
    // was never open.
    form->show();
    click("SpeedButtonNewTape");
    click("SpeedButtonLoadTape"); // its dialog is cancelled
    trigger("itemExit");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(UnsavedTest, ASaveThatDoesNotHappenKeepsTheShowAndTheWindow)
{
    form->show();
    click("SpeedButtonCucle"); // no name known: Save is Save as
    for (const char* command : {"itemNewTape", "itemExit"}) {
        SCOPED_TRACE(command);
        dialogs.messages.clear();
        // Only the question gets an answer. No file name is queued, which is what cancels the
        // dialog that follows.
        dialogs.answerMessage(MessageButton::Save);
        trigger(command); // the Save as dialog is cancelled
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.fileDialogs.last().name, QStringLiteral("SaveDialogTape"));
        // 359 is the length of the figure drawn above. New would have left 0, so this shows that
        // the command stopped.
        EXPECT_EQ(KadrLeng(0), 359);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->ShowModified());
    }
    // A save that fails (a folder where the file should be) keeps them too.
    const QString folder = path(QStringLiteral("folder.alz"));
    ASSERT_TRUE(QDir().mkdir(folder));
    dialogs.messages.clear();
    dialogs.answerMessage(MessageButton::Save);
    dialogs.answerFile(folder);
    dialogs.answerMessage(MessageButton::Yes); // replace it
    form->close();
    // The three are the question about the changes, the question about replacing, and the error.
    // The last needs no queued answer.
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[2].kind, MessageKind::Error);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(UnsavedTest, SaveWritesUnderTheKnownNameWithoutAQuestion)
{
    savedShow();
    click("SpeedButtonCucle");
    // A Save as answered No leaves the show's name as it was: Save keeps to that name.
    const QString other = path(QStringLiteral("other.alz"));
    // The content is a marker: if a later Save went to this name, the text would be gone.
    WriteAll(other, "keep");
    dialogs.answerFile(other);
    dialogs.answerMessage(MessageButton::No);
    click("SpeedButtonSaveAsTape");
    dialogs.messages.clear();
    dialogs.fileDialogs.clear();

    for (const char* control : {"SpeedButtonSaveTape", "itemSaveTape"}) {
        SCOPED_TRACE(control);
        // The save of the first round clears the modified state, so each round makes a change of
        // its own for Save to write.
        click("SpeedButtonMirrorVert");
        ASSERT_TRUE(form->ShowModified());
        // Menu items are actions and the rest are buttons, so the prefix of the name decides how
        // the control is pressed.
        if (QString::fromLatin1(control).startsWith(QLatin1String("item")))
            trigger(control);
        else
            click(control);
        EXPECT_EQ(ReadAll(showFile()), EncodeShow(Tape, LastKadr));
        EXPECT_EQ(ReadAll(other), QByteArray("keep"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.fileDialogs.isEmpty());
        EXPECT_FALSE(form->ShowModified());
        // windowTitle() returns the text with its [*] placeholder, which Qt replaces only on
        // display, so the text is the same whether or not the show is modified.
        EXPECT_EQ(form->windowTitle(), QStringLiteral("ORV animator: ") + showFile() + QStringLiteral("[*]"));
    }

    // The same safe write as Save as: a target that cannot be replaced keeps the show's changes.
    QFile::remove(showFile());
    // A folder under the show's own name makes the write fail. Save asks nothing about replacing,
    // so the error is the only message.
    ASSERT_TRUE(QDir().mkdir(showFile()));
    click("SpeedButtonMirrorVert");
    click("SpeedButtonSaveTape");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs.messages[0].text.contains(showFile()));
    EXPECT_TRUE(form->ShowModified());
}

TEST_F(UnsavedTest, SaveWithoutANameIsSaveAs)
{
    // Save stays available without a name, since it then leads to the Save as dialog.
    EXPECT_TRUE(Part<TSpeedButton>(form, "SpeedButtonSaveTape")->isEnabled());
    click("SpeedButtonCucle");
    dialogs.answerFile(showFile());
    click("SpeedButtonSaveTape");
    ASSERT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(dialogs.fileDialogs[0].name, QStringLiteral("SaveDialogTape"));
    EXPECT_EQ(ReadAll(showFile()), EncodeShow(Tape, LastKadr));
    EXPECT_EQ(form->TitleFileName, showFile());
    EXPECT_FALSE(form->ShowModified());
}

TEST_F(UnsavedTest, PlayStopAndBeamItemsPressTheirButtons)
{
    trigger("itemStart");
    EXPECT_TRUE(form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonPlay"))->down());
    // The file tool bar is disabled during playback and must come back with Stop.
    EXPECT_FALSE(Part<QToolBar>(form, "ToolBarFile")->isEnabled());
    trigger("itemStart"); // already playing: stays so
    EXPECT_TRUE(form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonPlay"))->down());
    trigger("itemStop");
    EXPECT_FALSE(form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonPlay"))->down());
    EXPECT_TRUE(Part<QToolBar>(form, "ToolBarFile")->isEnabled());
    EXPECT_TRUE(Part<QToolBar>(form, "ToolBarEdit")->isEnabled());

    auto* beam = find<TSpeedButton>(QStringLiteral("SpeedButtonLaserOn"));
    ASSERT_TRUE(beam->down());
    // Unlike the start item, this one is a switch: triggering it twice returns the button to down.
    trigger("itemBeamOnOff");
    EXPECT_FALSE(beam->down());
    EXPECT_FALSE(form->effectsArea().beamOn()) << "the area's beam state is the switch's";
    trigger("itemBeamOnOff");
    EXPECT_TRUE(beam->down());
}

TEST_F(UnsavedTest, StandardKeysAreShownAndTakenByNothingElse)
{
    const std::pair<const char*, QKeySequence> keys[] = {
        {"itemNewTape", QKeySequence(QStringLiteral("Ctrl+N"))},
        {"itemOpenTape", QKeySequence(QStringLiteral("Ctrl+O"))},
        {"itemSaveTape", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"itemSaveAsTape", QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {"N65", QKeySequence(QStringLiteral("Ctrl+Z"))},
        {"itemExit", QKeySequence(QStringLiteral("Ctrl+Q"))},
    };
    for (const auto& [name, sequence] : keys)
        EXPECT_EQ(form->action(QString::fromLatin1(name))->shortcut(), sequence) << name;
    std::set<QString> taken;
    // insert() reports false for a key already in the set, so two actions sharing a key fail here.
    // shortcuts() is read instead of shortcut(), so that additional keys of an action count too.
    for (QAction* a : form->findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts())
            EXPECT_TRUE(taken.insert(k.toString()).second) << k.toString().toStdString() << " twice";

    // A real key press reaches its command: Ctrl+Z brings back the cleared frame.
    form->show();
    form->activateWindow();
    // Qt delivers shortcuts to the active window, so the key press must wait until the window
    // system has activated this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // Written straight into the store, so it makes no undo step; the clear below is the step that
    // Ctrl+Z takes back.
    Kadr(0)[LengSlot] = 5;
    Kadr(0)[0] = 123456789;
    click("SpeedButtonClearKadr");
    ASSERT_EQ(Kadr(0)[0], 0);
    QTest::keyClick(form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Kadr(0)[0], 123456789);
}

// The title carries Qt's mark of unsaved changes: a real click or key that
// changes the show sets it, one that brings the show back clears it, and so
// does a save.
TEST_F(UnsavedTest, TheTitleMarksUnsavedChangesAfterEachInput)
{
    savedShow();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("[*]")));
    EXPECT_FALSE(form->windowTitle().startsWith(QLatin1Char(' ')));
    EXPECT_FALSE(form->isWindowModified());

    QTest::mouseClick(Part<TSpeedButton>(form, "SpeedButtonMirrorVert"), Qt::LeftButton);
    // The mark is brought up to date after the input has been handled, so the event loop has to
    // run before it is read.
    QTest::qWait(1);
    EXPECT_TRUE(form->isWindowModified());
    QTest::mouseClick(Part<TSpeedButton>(form, "SpeedButtonMirrorVert"), Qt::LeftButton); // mirrored back: the saved show
    QTest::qWait(1);
    // The state follows the content and not the number of commands: two mirrors give the saved
    // bytes again, so the mark goes away without a save.
    EXPECT_FALSE(form->isWindowModified());
    QTest::keyClick(form, Qt::Key_Delete); // clears the current frame
    QTest::qWait(1);
    ASSERT_TRUE(form->ShowModified());
    EXPECT_TRUE(form->isWindowModified());
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    // Read without running the event loop, so the save itself has to clear the mark before the key
    // press returns.
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_EQ(ReadAll(showFile()), EncodeShow(Tape, LastKadr));
}

// The mark follows a command run by id, without any input, and the animated
// figure: of a 1000-frame show, its ticks take one digest (the one that finds
// the first change), not one each 30 ms.
TEST_F(UnsavedTest, TheTitleMarkFollowsCommandsByIdAndTheAnimatedFigureWithOneDigest)
{
    savedShow();
    // Fills the rest of the tape by repeating the four saved frames, so frame 6 is a copy of frame
    // 2. This gives the digest its full amount of data.
    for (int k = 4; k < KadrCount; ++k)
        std::copy_n(Kadr(k % 4), KadrSlotCount, Kadr(k));
    LastKadr = MaxKadrIndex;
    form->MarkShowSaved();
    // Lets a pending update of the mark run, so that the assert reads the state after
    // MarkShowSaved.
    QCoreApplication::processEvents();
    ASSERT_FALSE(form->isWindowModified());

    std::vector<int32_t> frame(KadrSlotCount);
    frame[LengSlot] = 5;
    QFile f(path(QStringLiteral("f.ilz")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeFigure(frame.data()));
    // Closing writes out the buffered bytes before the command opens the file by its path.
    f.close();
    ASSERT_TRUE(Commands().run(QStringLiteral("frame.openInsert"), {path(QStringLiteral("f.ilz"))}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isWindowModified());

    find<TSpeedButton>(QStringLiteral("SpeedButtonCucle"))->click();
    find<TSpeedButton>(QStringLiteral("SpeedButtonSpeedX"))->click();
    // Choosing and animating the figure has changed the show, so it is marked as saved again: the
    // first change to find must come from a tick.
    form->MarkShowSaved();
    QCoreApplication::processEvents();
    ASSERT_FALSE(form->isWindowModified());
    // The counter has already run during the steps above, so only its growth from here is
    // compared.
    const int before = form->modifiedMarkChecks();
    for (int t = 0; t < 100; ++t) {
        form->GreateDinamicFigura();
        // Gives a waiting check the chance to run after every tick. If the ticks ran in one go,
        // their checks could merge into one and the count would prove nothing.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(form->isWindowModified());
    // One check finds the first change; with the show known to be modified, the other ticks of the
    // 100 need no digest.
    EXPECT_EQ(form->modifiedMarkChecks() - before, 1);
}
