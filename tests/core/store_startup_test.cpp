// The start-up clear of the store: everything it clears reads as zero, its
// neighbours keep their values, and the tape's pages cost no memory afterwards.
#include "core/store.h"
#include "state/lasting_state.h"
#include "support/resident_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

class StoreStartUpTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }
    void TearDown() override { ResetLastingState(); }
};

TEST_F(StoreStartUpTest, ClearsTapeAttributesAndWorkingFrameAndNothingBeside)
{
    const std::pair<int32_t*, int32_t> cleared[] = {
        {&Tape[0], 7}, {&Tape[KadrBase(500) + 11], -3}, {&Tape[TapeSlotCount - 1], 9},
        {&MadeBuffer[0], 5}, {&MadeBuffer[KadrSlotCount - 1], 6}};
    for (auto [slot, value] : cleared)
        *slot = value;
    TapeAttr[0] = 1;
    TapeAttr[TapeAttrCount / 2] = 2;
    TapeAttr[TapeAttrCount - 1] = 3;
    MadeAttr[KadrAttrCount - 1] = 4;
    // Kept: the neighbours in memory and the parts the start-up clear leaves alone.
    UndoTape[0] = 21;
    UndoTape[UndoSlotCount - 1] = 22;
    UndoAttr[0] = 23;
    MadeBuffer[KadrSlotCount] = 24;
    MadeAttr[KadrAttrCount] = 25;
    JobBuffer[0] = 26;
    CurrentKadr = 4;

    ClearStoreAtStartUp();

    EXPECT_EQ(ResidentPages(Tape, sizeof Tape), 0u) << "the cleared tape holds no page";
    EXPECT_EQ(ResidentPages(TapeAttr, sizeof TapeAttr), 0u);
    EXPECT_TRUE(std::all_of(std::begin(Tape), std::end(Tape), [](int32_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(TapeAttr), std::end(TapeAttr), [](PointAttr a) { return a == 0; }));
    EXPECT_TRUE(std::all_of(MadeBuffer, MadeBuffer + KadrSlotCount, [](int32_t v) { return v == 0; }));
    EXPECT_EQ(MadeAttr[KadrAttrCount - 1], 0u);
    EXPECT_EQ(UndoTape[0], 21);
    EXPECT_EQ(UndoTape[UndoSlotCount - 1], 22);
    EXPECT_EQ(UndoAttr[0], 23u);
    EXPECT_EQ(MadeBuffer[KadrSlotCount], 24);
    EXPECT_EQ(MadeAttr[KadrAttrCount], 25u);
    EXPECT_EQ(JobBuffer[0], 26);
    EXPECT_EQ(CurrentKadr, 4) << "the indices are not the clear's business";
}

TEST_F(StoreStartUpTest, ClearingAStoreOfZerosWritesNoPage)
{
    ClearStoreAtStartUp(); // gives back the pages ResetLastingState wrote
    ASSERT_EQ(ResidentPages(Tape, sizeof Tape), 0u);
    ClearStoreAtStartUp();
    EXPECT_EQ(ResidentPages(Tape, sizeof Tape), 0u);
    EXPECT_EQ(ResidentPages(TapeAttr, sizeof TapeAttr), 0u);
}

} // namespace
