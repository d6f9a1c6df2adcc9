// The undo history on the store alone: what a step keeps, what it costs, and
// how steps continue, drop and fall off the end.
#include "core/store.h"
#include "edit/undo_history.h"
#include "state/lasting_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int32_t> TapeNow() { return {Tape, Tape + TapeSlotCount}; }
std::vector<PointAttr> AttrNow() { return {TapeAttr, TapeAttr + TapeAttrCount}; }

class UndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }
    void TearDown() override { ResetLastingState(); }
    UndoHistory& h = ShowHistory();
};
} // namespace

TEST_F(UndoHistoryTest, UndoBringsBackEveryCoveredPartAndRedoTheNewerBytes)
{
    Kadr(3)[0] = 11;
    KadrAttr(3)[5] = 12;
    SettingsBlock[40] = 13;
    LastKadr = 3;
    CurrentKadr = 2;
    const auto tapeBefore = TapeNow();
    const auto attrBefore = AttrNow();
    {
        UndoStep step("test");
        step.kadrs(2, 4).spare().settings();
        Kadr(3)[0] = 21;
        Kadr(4)[LengSlot] = 22; // frame 4 was all zeros
        KadrAttr(2)[0] = 23;
        Tape[TapeSlotCount - 1] = 24;
        SettingsBlock[40] = 25;
        LastKadr = 4;
        CurrentKadr = 4;
    }
    const auto tapeAfter = TapeNow();
    const auto attrAfter = AttrNow();
    ASSERT_EQ(h.undoCount(), 1);
    ASSERT_TRUE(h.undo());
    EXPECT_EQ(TapeNow(), tapeBefore);
    EXPECT_EQ(AttrNow(), attrBefore);
    EXPECT_EQ(LastKadr, 3);
    EXPECT_EQ(CurrentKadr, 2);
    EXPECT_TRUE(h.lastAppliedSettings());
    ASSERT_TRUE(h.redo());
    EXPECT_EQ(TapeNow(), tapeAfter);
    EXPECT_EQ(AttrNow(), attrAfter);
    EXPECT_EQ(LastKadr, 4);
    EXPECT_EQ(CurrentKadr, 4);
    EXPECT_FALSE(h.redo());
}

TEST_F(UndoHistoryTest, AStepKeepsOnlyTheFramesThatHeldSomething)
{
    Kadr(0)[0] = 1;
    {
        UndoStep step("one frame");
        step.kadr(0);
    }
    const size_t one = h.bytes();
    EXPECT_GE(one, UndoHistory::KadrBytes);
    EXPECT_LE(one, UndoHistory::KadrBytes * 11 / 10);
    {
        UndoStep step("whole tape of a short show");
        step.kadrs(0, MaxKadrIndex).spare().settings();
        Kadr(0)[1] = 2;
    }
    EXPECT_LE(h.bytes() - one, UndoHistory::KadrBytes + 64 * 1024); // frame 0 and the bookkeeping
}

TEST_F(UndoHistoryTest, AMergeKeyContinuesTheNewestStepUntilAnUndo)
{
    for (int v = 1; v <= 5; ++v) {
        UndoStep step("bar", 7);
        step.settings();
        SettingsBlock[9] = v;
    }
    EXPECT_EQ(h.undoCount(), 1);
    ASSERT_TRUE(h.undo());
    EXPECT_EQ(SettingsBlock[9], 0);
    {
        UndoStep step("bar", 7); // the same value again: no step, the redo side stays
        step.settings();
    }
    EXPECT_EQ(h.redoCount(), 1);
    {
        UndoStep step("bar", 7);
        step.settings();
        SettingsBlock[9] = 8;
    }
    EXPECT_EQ(h.undoCount(), 1);
    EXPECT_EQ(h.redoCount(), 0); // a new step after an undo ends the redo side
}

TEST_F(UndoHistoryTest, TheOldestStepsGoBeyondTheStepLimitAndTheByteBudget)
{
    for (int i = 1; i <= UndoHistory::MaxSteps + 1; ++i) {
        UndoStep step("set");
        step.settings();
        SettingsBlock[1] = i;
    }
    EXPECT_EQ(h.undoCount(), UndoHistory::MaxSteps);
    while (h.undo()) {
    }
    EXPECT_EQ(SettingsBlock[1], 1); // the first step fell off

    h.clear();
    for (int k = 0; k < KadrCount; ++k)
        Kadr(k)[0] = 1;
    const int fit = int(UndoHistory::ByteBudget / (KadrCount * UndoHistory::KadrBytes));
    for (int i = 0; i < fit + 2; ++i) {
        UndoStep step("whole tape");
        step.kadrs(0, MaxKadrIndex);
        Kadr(0)[1] = i + 1;
    }
    EXPECT_LE(h.bytes(), UndoHistory::ByteBudget);
    EXPECT_GE(h.undoCount(), fit - 1);
    EXPECT_LT(h.undoCount(), fit + 2);
}

// A part outside the store (a timeline, a cue grid) kept by value: undo and
// redo swap it with the frames of the same step, a step that left it as it
// was is dropped, and its owner hears every swap.
TEST_F(UndoHistoryTest, AValueOutsideTheStoreIsUndoneAndRedoneWithItsStep)
{
    std::vector<int> cues{1, 2, 3};
    int swaps = 0;
    {
        UndoStep step("cues");
        step.value(cues, [&] { ++swaps; }).kadr(0);
        step.value(cues, [&] { swaps += 100; }); // the same owner is kept once
        cues.push_back(4);
        Kadr(0)[0] = 7;
    }
    {
        UndoStep unchanged("nothing");
        unchanged.value(cues);
    }
    ASSERT_EQ(h.undoCount(), 1);
    EXPECT_GE(h.bytes(), sizeof cues);
    ASSERT_TRUE(h.undo());
    EXPECT_EQ(cues, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Kadr(0)[0], 0);
    ASSERT_TRUE(h.redo());
    EXPECT_EQ(cues, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Kadr(0)[0], 7);
    EXPECT_EQ(swaps, 2);
}
