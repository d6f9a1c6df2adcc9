// Whole-frame block copies: moves, the clipboard and clearing.
#include "state/lasting_state.h"
#include "core/store.h"
#include "edit/frame_ops.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Every frame k carries its own tag in its first point, its Leng and its last slot,
// so a frame that moved is recognised by where its tag now lies.
int32_t Tag(int k) { return 1000 + k; }

void TagAllFrames()
{
    for (int k = 0; k < KadrCount; ++k) {
        int32_t* f = Kadr(k);
        f[0] = Tag(k);
        f[1] = -Tag(k);
        f[LengSlot] = k;
        f[KadrSlotCount - 1] = 7 * Tag(k);
    }
    for (int s = KadrBase(KadrCount); s < TapeSlotCount; ++s)
        Tape[s] = 77; // the spare slots after the last frame
}

// The frame index whose tag frame k now holds, or -1 for an all-zero frame.
int Holds(int k)
{
    const int32_t* f = Kadr(k);
    if (std::all_of(f, f + KadrSlotCount, [](int32_t v) { return v == 0; }))
        return -1;
    return f[0] - 1000;
}

bool SpareSlotsIntact()
{
    return std::all_of(Tape + KadrBase(KadrCount), Tape + TapeSlotCount, [](int32_t v) { return v == 77; });
}

class FrameOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        TagAllFrames();
    }
};
} // namespace

struct MoveCase {
    int from, last;
    // expected holder of frames first .. first + count - 1
    int first;
    std::vector<int> holders;
};

TEST_F(FrameOpsTest, MoveUpShiftsTheRangeHighestFirstAndDropsWhatLeavesTheStore)
{
    const MoveCase cases[] = {
        {3, 5, 2, {2, 3, 3, 4, 5, 7}},        // frame 3 keeps its old content, 6 gets old 5, 7 untouched
        {4, 4, 3, {3, 4, 4, 6}},              // a single frame
        {6, 5, 5, {5, 6, 7}},                 // empty range: nothing moves
        {997, 999, 996, {996, 997, 997, 998}}, // old frame 999 has no place and is dropped
        {999, 999, 998, {998, 999}},           // nothing can move past the store
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " last " << c.last);
        TagAllFrames();
        MoveKadrsUp(c.from, c.last);
        for (size_t i = 0; i < c.holders.size(); ++i)
            EXPECT_EQ(Holds(c.first + int(i)), c.holders[i]) << "frame " << c.first + int(i);
        EXPECT_TRUE(SpareSlotsIntact());
    }
}

TEST_F(FrameOpsTest, MoveDownShiftsTheRangeLowestFirstAndEmptiesTheLastFrameOfTheStore)
{
    const MoveCase cases[] = {
        {3, 5, 2, {2, 4, 5, 6, 6, 7}},         // frame 5 receives the frame just past the range
        {0, 0, 0, {1, 1, 2}},
        {997, 999, 996, {996, 998, 999, -1}},   // no frame above 999: it becomes empty
        {999, 999, 998, {998, -1}},
        {6, 5, 5, {5, 6, 7}},                   // empty range
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " last " << c.last);
        TagAllFrames();
        MoveKadrsDown(c.from, c.last);
        for (size_t i = 0; i < c.holders.size(); ++i)
            EXPECT_EQ(Holds(c.first + int(i)), c.holders[i]) << "frame " << c.first + int(i);
        EXPECT_TRUE(SpareSlotsIntact());
    }
}

TEST_F(FrameOpsTest, ClipboardCarriesSlotsUpToLengButNotTheLastSlot)
{
    ASSERT_TRUE(KadrToClipboard(12));
    EXPECT_EQ(KadrClipboard[0], Tag(12));
    EXPECT_EQ(KadrClipboard[LengSlot], 12);
    EXPECT_EQ(KadrClipboard[KadrSlotCount - 1], 0);

    ASSERT_TRUE(ClipboardToKadr(40));
    EXPECT_EQ(Kadr(40)[0], Tag(12));
    EXPECT_EQ(Kadr(40)[1], -Tag(12));
    EXPECT_EQ(KadrLeng(40), 12);
    EXPECT_EQ(Kadr(40)[KadrSlotCount - 1], 7 * Tag(40)); // keeps its own last slot
}

TEST_F(FrameOpsTest, FramesOutsideTheStoreAreNeverAddressed)
{
    KadrClipboard[0] = 5;
    for (int k : {-1, KadrCount, KadrCount + 5}) {
        EXPECT_FALSE(KadrToClipboard(k));
        EXPECT_FALSE(ClipboardToKadr(k));
        EXPECT_FALSE(ClearKadrPoints(k));
    }
    EXPECT_EQ(KadrClipboard[0], 5);
    EXPECT_TRUE(SpareSlotsIntact());
    EXPECT_EQ(Holds(MaxKadrIndex), MaxKadrIndex);
}

TEST_F(FrameOpsTest, ClearingAFrameKeepsItsLengAndTheSlotsAfterThePoints)
{
    int32_t* f = Kadr(8);
    for (int s = 0; s < KadrSlotCount; ++s)
        f[s] = s + 1;
    ASSERT_TRUE(ClearKadrPoints(8));
    EXPECT_TRUE(std::all_of(f, f + ClearedSlotCount, [](int32_t v) { return v == 0; }));
    for (int s = ClearedSlotCount; s < KadrSlotCount; ++s)
        EXPECT_EQ(f[s], s + 1) << "slot " << s;
    EXPECT_EQ(Holds(7), 7);
    EXPECT_EQ(Holds(9), 9);
}
