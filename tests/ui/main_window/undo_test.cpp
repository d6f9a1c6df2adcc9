// The undo history through the real window: every command that changes the
// frames, the settings or the show's last frame makes exactly one step, which
// "Вернуть" takes back to the bytes before it and "Повторить" brings back.
#include "core/figure_file.h"
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/show_file.h"
#include "core/store.h"
#include "edit/undo_history.h"
#include "support/app_fixture.h"
#include "ui/windows/form_tools.h"

#include <QAction>
#include <QFile>

#include <functional>
#include <vector>

namespace {
// The state that one undo step has to bring back, held as copies so that later commands cannot
// alter it. The settings need no field of their own, since they sit in the first SettingsSlotCount
// slots of Tape. CurrentKadr is left out, so an undo that leaves another frame current still
// compares equal.
struct ShowBytes {
    std::vector<int32_t> tape;
    std::vector<PointAttr> attrs;
    int32_t last;
    bool operator==(const ShowBytes&) const = default;
};
// Copies the arrays whole, not just up to LastKadr, so a change beyond the last frame counts too.
// The "clear beyond the last frame" case depends on this: its only prepared difference is in frame
// 8, while the last frame is 5.
ShowBytes Now() { return {{Tape, Tape + TapeSlotCount}, {TapeAttr, TapeAttr + TapeAttrCount}, LastKadr}; }

// A failed ASSERT returns from this helper only and the caller runs on, with the failure already
// recorded.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The case functions reach the fixture through an UndoTest reference, which gives no access to
// protected members, so the names they use are made public here.
class UndoTest : public AppFixture {
public:
    using AppFixture::dialogs;
    using AppFixture::form;
    using AppFixture::path;

    // Frames 0 .. 5 of their own shapes and colours, frame 2 current, the
    // clipboard filled, the range fields at 2 .. 5 with the copy at 7.
    void SetUp() override
    {
        AppFixture::SetUp();
        for (int k = 0; k <= 5; ++k) {
            for (int j = 0; j < 20; ++j) {
                // Gives each point of each frame its own X, from -200,000,000 (frame 0, point 0)
                // to 276,000,000 (frame 5, point 19), so a command that moves or swaps frames
                // always leaves different bytes.
                Kadr(k)[2 * j] = (k * 20 + j) * 4'000'000 - 200'000'000;
                Kadr(k)[2 * j + 1] = (j - k) * 6'000'000;
                KadrAttr(k)[j] = PointAttr(k * 100 + j);
            }
            // Twenty points are written, 0 to 19, and the slot takes the index of the last one.
            Kadr(k)[LengSlot] = 19;
        }
        LastKadr = 5;
        CurrentKadr = 2;
        // The remaining controls are set after the frames exist, as their handlers work on the
        // tape.
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(2);
        form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossFinish"))->setValue(5);
        form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin"))->setValue(2);
        form->findChild<TSpinEdit*>(QStringLiteral("SpinEditBegKardCopy"))->setValue(7);
        // Setting the finish field is itself a command that can change the show, as the "typed
        // finish" case expects, so the last frame is put back to 5 once the fields are filled.
        LastKadr = 5;
        // The clipboard gets frame 4 while frame 2 is current, so replace and insert bring in a
        // shape that differs from the one they act on.
        form->CopyKadr(4);
        // The shift, resize and rotate cases need steps other than zero, or they would leave the
        // frame as it was.
        SettingsBlock[Slot::FrameShiftStep] = 3;
        SettingsBlock[Slot::FrameSizeStep] = 10;
        SettingsBlock[Slot::FrameRotateAngle] = 200;
        // Files a command may open: a show, a figure, an effect, the settings file.
        WriteAll(path(QStringLiteral("show.alz")), EncodeShow(Tape, 1));
        WriteAll(path(QStringLiteral("fig.ilz")), EncodeFigure(Kadr(0)));
        QString error;
        // The file is written with 99 and the live value then becomes 250, so that loading the
        // settings file is a visible change.
        SettingsBlock[Slot::BeamSizeX] = 99;
        ASSERT_TRUE(SaveIniFile(path(QString::fromLatin1(IniFileName)), SettingsBlock, &error));
        SettingsBlock[Slot::BeamSizeX] = 250;
        // The answer is queued before the click, because the dialog opens and closes within it.
        dialogs.answerFile(path(QStringLiteral("eff.fls")));
        click("SpeedButtonSaveeffect");
        form->findChild<TScrollBar*>(QStringLiteral("ScrollBarGorzStat"))->setPosition(77); // the effect file holds other figure sizes
        form->ReturnAllScroll();
        TapeToMade(CurrentKadr);
        // The preparation above may have made steps of its own; each test starts with an empty
        // history and a show that counts as saved.
        ShowHistory().clear();
        form->MarkShowSaved();
    }
    // Looks in the main window first and then in the options window, so a case need not know which
    // of them holds its button.
    void click(const char* name)
    {
        auto* b = form->findChild<TSpeedButton*>(QString::fromLatin1(name));
        if (!b && FormTools)
            b = FormTools->findChild<TSpeedButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    void trigger(const char* name)
    {
        QAction* a = form->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        // A disabled QAction ignores trigger(), so it is enabled first: these cases check what the
        // command does, not when the menu offers it.
        a->setEnabled(true);
        a->trigger();
    }
};

// One row of the table: run must make exactly one undo step, and what names the row in a failure
// message.
struct Case {
    const char* what;
    std::function<void(UndoTest&)> run;
    std::function<void(UndoTest&)> prepare = {}; // before the bytes the undo must bring back
};
} // namespace

TEST_F(UndoTest, EveryChangingCommandIsOneStepThatUndoAndRedoGoThrough)
{
    using T = UndoTest;
    const Case cases[] = {
        {"cut", [](T& t) { t.trigger("N26"); }},
        {"replace", [](T& t) { t.trigger("N28"); }},
        {"insert", [](T& t) { t.trigger("N29"); }},
        {"clear", [](T& t) { t.trigger("N30"); }},
        {"delete", [](T& t) { t.trigger("N31"); }},
        {"duplicate", [](T& t) { t.trigger("N38"); }},
        {"clear beyond the last frame", [](T& t) { t.click("SpeedButtonDelUpMax"); }, [](T&) { Kadr(8)[0] = 5; }},
        {"mirror X", [](T& t) { t.trigger("N36"); }},
        {"mirror Y", [](T& t) { t.trigger("N35"); }},
        {"rotate", [](T& t) { t.trigger("N37"); }},
        {"shrink", [](T& t) { t.trigger("N44"); }},
        {"enlarge", [](T& t) { t.trigger("N45"); }},
        {"shift left", [](T& t) { t.click("SpeedButtonSdvigLeft"); }},
        {"shift down", [](T& t) { t.click("SpeedButtonSdvigDown"); }},
        {"repaint", [](T& t) { t.trigger("itemRepaintKadr"); }},
        {"reverse", [](T& t) { t.click("SpeedButtonSwapBegEnd"); }},
        {"copy range", [](T& t) { t.click("SpeedButtonCopyGroup"); }},
        {"morph", [](T& t) { t.click("SpeedButtonMorfingLinear"); }},
        {"morph to a point", [](T& t) { t.click("SpeedButtonMorfingToPoint"); }},
        {"last frame from the strip", [](T& t) {
             // The menu command carries no position, so the pointer move before it chooses the
             // frame; x is 10 + 552 + 30 = 592.
             t.form->PaintBoxCinemaMouseMove(10 + 69 * 8 + 30, 40);
             t.trigger("popurLastKadr");
         }},
        {"typed finish", [](T& t) { t.form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossFinish"))->setValue(9); }},
        {"figure kind", [](T& t) { t.click("SpeedButtonCucle"); }},
        {"figure bar", [](T& t) { t.form->findChild<TScrollBar*>(QStringLiteral("ScrollBarGorzStat"))->setPosition(150); },
         [](T& t) { t.click("SpeedButtonSpiral"); }},
        {"effect bar", [](T& t) { t.form->findChild<TScrollBar*>(QStringLiteral("ScrollBarSpeedRotate"))->setPosition(40); }},
        {"beam bar", [](T& t) { t.form->findChild<TScrollBar*>(QStringLiteral("ScrollBarBeamSizeX"))->setPosition(120); }},
        {"effect check box", [](T& t) {
             // Flips the box instead of setting a fixed state, so it changes whatever the start
             // state is.
             auto* box = t.form->findChild<TCheckBox*>(QStringLiteral("CheckBoxInvX"));
             box->setChecked(!box->isChecked());
         }},
        {"playback speed", [](T& t) { t.form->findChild<TScrollBar*>(QStringLiteral("ScrollBarSpeed"))->setPosition(30); }},
        {"options window bar",
         [](T&) { FormTools->findChild<TScrollBar*>(QStringLiteral("ScrollBarSdwigs"))->setPosition(61); }},
        {"load the settings file", [](T& t) { t.click("SpeedButtonLoadInitFile"); }},
        {"load an effect",
         [](T& t) {
             t.dialogs.answerFile(t.path(QStringLiteral("eff.fls")));
             t.click("SpeedButtonLoadEffect");
         },
         [](T& t) { t.click("SpeedButtonCucle"); }},
        {"figure from a file", [](T& t) {
             t.dialogs.answerFile(t.path(QStringLiteral("fig.ilz")));
             t.click("SpeedButtonOpenInsertKadr");
         }},
        {"new", [](T& t) { t.click("SpeedButtonNewTape"); }},
        {"open", [](T& t) {
             // show.alz was encoded with last frame 1, so opening it differs from the start, where
             // it is 5.
             t.dialogs.answerFile(t.path(QStringLiteral("show.alz")));
             t.click("SpeedButtonLoadTape");
         }},
    };
    const ShowBytes start = Now();
    const int current = CurrentKadr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prepare)
            c.prepare(*this);
        // Cleared after prepare, so that the steps prepare makes are not counted as the command's.
        ShowHistory().clear();
        const ShowBytes before = Now();
        c.run(*this);
        ASSERT_EQ(ShowHistory().undoCount(), 1);
        const ShowBytes after = Now();
        // Without this check, a command that did nothing to the show would pass the undo and redo
        // comparisons below.
        EXPECT_FALSE(after == before) << "the case does not show the command";
        trigger("N65");
        EXPECT_EQ(ShowHistory().undoCount(), 0);
        EXPECT_TRUE(Now() == before) << "undo";
        // Comparing the tape alone would not notice an output buffer still showing the undone
        // frame. The index is clamped before it is used to find the frame.
        EXPECT_EQ(MadeBuffer[0], Kadr(ClampKadr(CurrentKadr))[0]); // the output frame is the current frame
        trigger("itemRedo");
        EXPECT_TRUE(Now() == after) << "redo";
        // Back to the start for the next case.
        std::copy(start.tape.begin(), start.tape.end(), Tape);
        std::copy(start.attrs.begin(), start.attrs.end(), TapeAttr);
        LastKadr = start.last;
        CurrentKadr = current;
        form->ReturnAllScroll();
        // ReturnAllScroll moves controls, and their handlers can write settings, so the settings
        // are copied in again after it.
        std::copy(start.tape.begin(), start.tape.begin() + SettingsSlotCount, Tape);
        TapeToMade(CurrentKadr);
        // A case such as cut can put another frame on the clipboard, so it is filled again as in
        // SetUp.
        form->CopyKadr(4);
        ShowHistory().clear();
        form->MarkShowSaved();
    }
}
