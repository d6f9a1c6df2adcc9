// The simulator's redraw decision: what is compared, when an unchanged frame is
// redrawn anyway, the forced redraw, and the bounds whatever Leng holds.
#include "state/lasting_state.h"
#include "core/store.h"
#include "output/simulator_cache.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Calls SimulatorRefreshTick one tick at a time and checks whether it redraws, what it copies into
// the cache and what the picture then holds. A typical case fills the frame, takes a first tick
// that redraws against a zeroed cache, changes one thing and ticks again. Buffer, cache, tick
// count and picture are globals that carry over from tick to tick, so every test starts from a
// full reset.
class SimulatorCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }

    // A frame of leng + 1 points with distinct coordinates.
    static void FillOutput(int32_t leng)
    {
        // Every point is filled, whatever leng is (point 0 is 1000, -1000), so a cache slot still
        // at 0 shows that nothing was copied there.
        for (int j = 0; j <= MaxPointIndex; ++j) {
            UsbBuffer[2 * j] = 1000 * (j + 1);
            UsbBuffer[2 * j + 1] = -1000 * (j + 1);
        }
        UsbBuffer[LengSlot] = leng;
    }

    // Runs ticks and returns, for each, whether it redrew.
    static std::vector<bool> Ticks(int count)
    {
        std::vector<bool> redraws;
        for (int i = 0; i < count; ++i)
            redraws.push_back(SimulatorRefreshTick());
        return redraws;
    }
};

TEST_F(SimulatorCacheTest, UnchangedFrameIsRedrawnEveryEleventhTick)
{
    FillOutput(359);
    ASSERT_TRUE(SimulatorRefreshTick()); // new frame
    // Ten unchanged ticks only count and the eleventh redraws, so redraws fall at i = 10, 21 and
    // 32. The last tick is one of them, which leaves the count at 0.
    const std::vector<bool> redraws = Ticks(33);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(redraws[i], i % 11 == 10) << "tick " << i + 1 << " after the first redraw";
    EXPECT_EQ(SimulatorTicks, 0);
}

TEST_F(SimulatorCacheTest, FirstTickOfAnEmptyStoreOnlyCounts)
{
    // All zero: the frame equals the zeroed cache.
    EXPECT_FALSE(SimulatorRefreshTick());
    EXPECT_EQ(SimulatorTicks, 1);
}

TEST_F(SimulatorCacheTest, OnlyTheFirstLengSlotsAreCompared)
{
    // Leng 10 compares slots 0 .. 9, i.e. points 0 .. 4 only.
    FillOutput(10);
    ASSERT_TRUE(SimulatorRefreshTick());
    struct Case {
        int slot;
        bool redraw;
    } cases[] = {{0, true}, {1, true}, {9, true}, {10, false}, {11, false}, {19, false}, {4089, false}};
    for (const Case& c : cases) {
        const int32_t before = UsbBuffer[c.slot];
        UsbBuffer[c.slot] = before + 7;
        EXPECT_EQ(SimulatorRefreshTick(), c.redraw) << "slot " << c.slot;
        UsbBuffer[c.slot] = before;
        SimulatorRefreshTick(); // the changed slot (if compared) goes back into the cache
        // Each row starts from the same count, so a redraw due to the eleventh tick cannot pass
        // for a difference found.
        SimulatorTicks = 0;
    }
}

TEST_F(SimulatorCacheTest, RedrawCopiesTheComparedSlotsAndRestartsTheTicks)
{
    // Leng 8 covers slots 0 to 7. Slot 8 holds 5000 in the frame, so a copy one slot too long
    // would show.
    FillOutput(8);
    SimulatorTicks = 5;
    ASSERT_TRUE(SimulatorRefreshTick());
    EXPECT_EQ(SimulatorTicks, 0);
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(SimulatorCache[s], UsbBuffer[s]) << s;
    EXPECT_EQ(SimulatorCache[8], 0) << "slot n is not copied";
}

TEST_F(SimulatorCacheTest, ForcedRedrawHappensAtTheNextTick)
{
    FillOutput(359);
    SimulatorRefreshTick();
    // The mark replaces -1000 in cache slot 1, so the next comparison fails. That redraw copies
    // -1000 back over it, and the force is used up.
    ForceSimulatorRedraw();
    EXPECT_EQ(SimulatorCache[1], SimulatorForceValue);
    EXPECT_TRUE(SimulatorRefreshTick());
    EXPECT_FALSE(SimulatorRefreshTick());
}

TEST_F(SimulatorCacheTest, ForcedRedrawFindsNoDifferenceWhenSlotOneHoldsTheMark)
{
    FillOutput(359);
    // Set before the first tick, so the cache already holds the mark when the force writes it
    // again.
    UsbBuffer[1] = SimulatorForceValue;
    SimulatorRefreshTick();
    ForceSimulatorRedraw();
    EXPECT_FALSE(SimulatorRefreshTick());
}

TEST_F(SimulatorCacheTest, PictureIsALoopThroughPointsZeroToLengMinusOne)
{
    FillOutput(359);
    UsbBuffer[0] = 1000000000;
    UsbBuffer[1] = 1000000000;
    UsbBuffer[2] = -500000000;
    UsbBuffer[3] = 250000000;
    // Point 358 is the last one drawn, although its slots 716 and 717 lie past the 359 compared
    // ones.
    UsbBuffer[2 * 358] = INT_MIN;
    UsbBuffer[2 * 358 + 1] = INT_MAX;
    ASSERT_TRUE(SimulatorRefreshTick());
    EXPECT_EQ(SimulatorPicture.PointCount, 359) << "point 359, the last one, is not drawn";
    const float* v = SimulatorPicture.Vertex;
    // Coordinates are scaled by 1000000000 and Y changes sign, so 250000000 becomes -0.25.
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], -1.0f) << "Y points up";
    EXPECT_FLOAT_EQ(v[2], -0.5f);
    EXPECT_FLOAT_EQ(v[3], -0.25f);
    EXPECT_FLOAT_EQ(v[2 * 358], -2.147483648f);
    EXPECT_FLOAT_EQ(v[2 * 358 + 1], -2.147483647f);
}

TEST_F(SimulatorCacheTest, AChangedColourOfADrawnPointRedrawsAndThePictureCarriesColoursAndBlanking)
{
    FillOutput(10);
    ASSERT_TRUE(SimulatorRefreshTick());
    EXPECT_FALSE(SimulatorPicture.AnyBlanked);
    EXPECT_EQ(SimulatorPicture.Colour[3 * 4 + 1], 255) << "lit in the start green";

    UsbAttr[10] = EncodeAttr({1, 2, 3, true}); // the last point is not drawn: no difference
    EXPECT_FALSE(SimulatorRefreshTick());
    UsbAttr[4] = EncodeAttr({10, 20, 30, false});
    UsbAttr[9] = EncodeAttr({40, 50, 60, true});
    ASSERT_TRUE(SimulatorRefreshTick());
    EXPECT_EQ(SimulatorAttrCache[4], UsbAttr[4]);
    // Three colour bytes per point: point 4 starts at 12 and point 9 at 27. A blanked point keeps
    // its colour here, with the blanking held apart in Blanked.
    const uint8_t* c = SimulatorPicture.Colour;
    EXPECT_EQ((std::vector<int>{c[12], c[13], c[14]}), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ((std::vector<int>{c[27], c[28], c[29]}), (std::vector<int>{40, 50, 60}));
    EXPECT_TRUE(SimulatorPicture.Blanked[9]);
    EXPECT_FALSE(SimulatorPicture.Blanked[4]);
    EXPECT_TRUE(SimulatorPicture.AnyBlanked);
    EXPECT_FALSE(SimulatorRefreshTick()) << "the cache holds the colours now";
}

TEST_F(SimulatorCacheTest, LengIsBoundedToTheFrame)
{
    struct Case {
        int32_t leng;
        int span;
    } cases[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {1, 1}, {3, 3}, {2044, 2044}, {2045, 2044}, {4090, 2044},
                 {10001, 2044}, {INT_MAX, 2044}};
    for (const Case& c : cases) {
        // Without this, values cached by an earlier row would match the new frame and fill slots
        // past a smaller span.
        ResetSimulatorCache();
        FillOutput(c.leng);
        EXPECT_EQ(SimulatorSpan(c.leng), c.span) << c.leng;
        // Reaching the redraw: a new frame, or the eleventh tick for an empty one.
        bool redrawn = false;
        for (int i = 0; i < 11 && !redrawn; ++i)
            redrawn = SimulatorRefreshTick();
        EXPECT_TRUE(redrawn) << c.leng;
        EXPECT_EQ(SimulatorPicture.PointCount, c.span) << c.leng;
        // Nothing past the compared slots entered the cache.
        EXPECT_EQ(SimulatorCache[c.span], 0) << c.leng;
        EXPECT_EQ(SimulatorCache[SimulatorCacheSlotCount - 1], 0) << c.leng;
    }
}

TEST_F(SimulatorCacheTest, EmptyFrameClearsThePictureAtItsRedraw)
{
    FillOutput(359);
    ASSERT_TRUE(SimulatorRefreshTick());
    // With Leng 0 nothing is compared, so the frame counts as unchanged until the eleventh tick.
    UsbBuffer[LengSlot] = 0;
    const std::vector<bool> redraws = Ticks(11);
    EXPECT_TRUE(redraws.back());
    EXPECT_EQ(SimulatorPicture.PointCount, 0);
}

TEST_F(SimulatorCacheTest, LastingStateResetClearsCacheTicksAndPicture)
{
    FillOutput(100);
    SimulatorRefreshTick();
    // This second tick only raises the count to 1; without it the count would already be 0 before
    // the reset.
    SimulatorRefreshTick();
    ForceSimulatorRedraw();
    ResetLastingState();
    EXPECT_EQ(SimulatorTicks, 0);
    EXPECT_EQ(SimulatorPicture.PointCount, 0);
    for (int s = 0; s < SimulatorCacheSlotCount; ++s)
        ASSERT_EQ(SimulatorCache[s], 0) << s;
}

} // namespace
