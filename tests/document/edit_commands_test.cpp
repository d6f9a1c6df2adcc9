// Undo, redo and refresh run by id without a window: the bytes come back, and
// the one `changed` names what the step held.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "state/lasting_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

namespace {
// The tests share process-wide state: Tape, the frame numbers, SettingsBlock and the undo history.
// It is reset on both sides of each test, so no step or frame number left by one test can reach
// the next.
class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }
    void TearDown() override { ResetLastingState(); }

    // Copies Tape from its start up to the base of frame 10, so a change in frame 10 or above
    // would go unseen; the cases below stay within frames 1 to 6.
    static std::vector<int32_t> Bytes() { return {Tape, Tape + KadrBase(10)}; }
    // EXPECT rather than ASSERT, because a function that returns a value can't use ASSERT. With no
    // signal an empty ShowChanges comes back, so the caller's checks fail instead of last()
    // reading an empty list.
    static ShowChanges Only(const QSignalSpy& spy)
    {
        EXPECT_EQ(spy.count(), 1) << "one command, one changed";
        return spy.isEmpty() ? ShowChanges{} : spy.last().at(0).value<ShowChanges>();
    }
};
} // namespace

TEST_F(EditCommandsTest, UndoAndRedoByIdSwapTheStepsBytesAndNameWhatItHeld)
{
    struct Case {
        const char* what;
        bool settings;
        // A first above last means the step names no frames, as in 1, 0: the range test is false
        // and the write loop makes no pass.
        int first, last;
    };
    const Case cases[] = {
        {"one frame", false, 4, 4},
        {"frames and the settings", true, 2, 6},
        {"the settings alone", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once per test, not once per case, so each case clears the frames and history
        // of the one before.
        ResetLastingState();
        Kadr(3)[0] = 11;
        LastKadr = 7;
        CurrentKadr = 5;
        const std::vector<int32_t> before = Bytes();
        {
            // The block bounds the step: frames and settings are named before they are written,
            // and the step has ended by the time undo runs.
            UndoStep step("test");
            if (c.first <= c.last)
                step.kadrs(c.first, c.last);
            if (c.settings)
                step.settings();
            for (int k = c.first; k <= c.last; ++k)
                Kadr(k)[1] = 100 + k;
            if (c.settings)
                SettingsBlock[Slot::FrameSizeStep] = 77;
            // The step is never told about these two numbers, yet undo must bring back 7 and 5, so
            // a step has to carry them by itself.
            LastKadr = 9;
            CurrentKadr = 8;
        }
        const std::vector<int32_t> after = Bytes();
        // The settings-only case writes no frame, so this holds only if the settings or the frame
        // numbers lie in the range Bytes copies.
        ASSERT_NE(after, before);

        QSignalSpy spy(&Document(), &ShowDocument::changed);
        ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
        EXPECT_EQ(Bytes(), before);
        EXPECT_EQ(LastKadr, 7);
        EXPECT_EQ(CurrentKadr, 5);
        EXPECT_EQ(MadeBuffer[1], Kadr(5)[1]) << "the output frame is the current frame";
        const ShowChanges undone = Only(spy);
        EXPECT_TRUE(undone.has(ShowPart::Frames));
        EXPECT_TRUE(undone.has(ShowPart::Current));
        EXPECT_TRUE(undone.has(ShowPart::History));
        EXPECT_EQ(undone.has(ShowPart::Settings), c.settings);
        if (c.first <= c.last) {
            EXPECT_EQ(undone.firstKadr, c.first);
            EXPECT_EQ(undone.lastKadr, c.last);
        } else {
            // The Frames part is set even for a step without frames; a reader has to look at the
            // range, where first above last means none.
            EXPECT_GT(undone.firstKadr, undone.lastKadr) << "no frames said";
        }

        spy.clear();
        ASSERT_TRUE(Commands().run(QStringLiteral("edit.redo")));
        EXPECT_EQ(Bytes(), after);
        EXPECT_EQ(CurrentKadr, 8);
        EXPECT_EQ(Only(spy).has(ShowPart::Settings), c.settings);
    }
}

TEST_F(EditCommandsTest, WithoutAStepUndoAndRedoMayNotRunAndChangeNothing)
{
    QSignalSpy spy(&Document(), &ShowDocument::changed);
    for (const char* id : {"edit.undo", "edit.redo"}) {
        const Command* c = Commands().find(QString::fromLatin1(id));
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->isEnabled()) << id;
        EXPECT_FALSE(Commands().run(QString::fromLatin1(id))) << id;
    }
    EXPECT_EQ(spy.count(), 0);

    {
        UndoStep step("test");
        step.kadr(0);
        Kadr(0)[0] = 1;
    }
    EXPECT_TRUE(Commands().find(QStringLiteral("edit.undo"))->isEnabled());
    EXPECT_FALSE(Commands().find(QStringLiteral("edit.redo"))->isEnabled());
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    EXPECT_FALSE(Commands().find(QStringLiteral("edit.undo"))->isEnabled());
    EXPECT_TRUE(Commands().find(QStringLiteral("edit.redo"))->isEnabled());
}

TEST_F(EditCommandsTest, RefreshRaisesTheLastFrameAsOneStepAndRedrawsEverything)
{
    // Frame 7 has content but lies beyond the last frame, 2. Refresh must raise LastKadr to the
    // current frame, and 41 shows that MadeBuffer was filled from that frame.
    Kadr(7)[LengSlot] = 41;
    CurrentKadr = 7;
    LastKadr = 2;
    QSignalSpy spy(&Document(), &ShowDocument::changed);
    ASSERT_TRUE(Commands().run(QStringLiteral("view.refresh")));
    EXPECT_EQ(LastKadr, 7);
    EXPECT_EQ(MadeBuffer[LengSlot], 41);
    EXPECT_EQ(Only(spy).parts, ShowChanges::everything().parts);
    EXPECT_EQ(ShowHistory().undoCount(), 1);
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    EXPECT_EQ(LastKadr, 2);

    // With nothing to raise it changes nothing and leaves no step.
    ShowHistory().clear();
    CurrentKadr = 1;
    ASSERT_TRUE(Commands().run(QStringLiteral("view.refresh")));
    EXPECT_EQ(LastKadr, 2);
    EXPECT_EQ(ShowHistory().undoCount(), 0);
}
