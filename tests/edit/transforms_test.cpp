// Mirror, shift and the scale factors of the frame commands.
#include "state/lasting_state.h"
#include "core/store.h"
#include "edit/rotate_xy.h"
#include "edit/transforms.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Checks mirroring and shifting of a single frame, and the conversion of control values into
// distances, angles and scale factors. The fixture fills frame 3 with a ramp and puts the two
// 32-bit extremes into point 0, so wrapping shows there while the other points give plain numbers.
// Most checks undo an operation with its counterpart and compare the whole frame with a copy taken
// beforehand.
constexpr int32_t Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Max = std::numeric_limits<int32_t>::max();

class TransformsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        for (int s = 0; s < KadrSlotCount; ++s)
            Kadr(3)[s] = 1000 * s - 2000000;
        Kadr(3)[0] = Min;
        Kadr(3)[1] = Max;
    }
    // Two pointers in the braces select the vector's range constructor, so this is a copy of all
    // slots that later calls can't change.
    static std::vector<int32_t> Frame(int k) { return {Kadr(k), Kadr(k) + KadrSlotCount}; }
};

TEST_F(TransformsTest, MirrorNegatesOneAxisOfPoints0To2040AndTwiceRestores)
{
    const std::vector<int32_t> before = Frame(3);
    MirrorKadrX(3);
    EXPECT_EQ(Kadr(3)[0], Min); // -(-2^31) wraps to itself
    EXPECT_EQ(Kadr(3)[1], Max);
    // Slot 2 held 1000 * 2 - 2000000 = -1998000.
    EXPECT_EQ(Kadr(3)[2], 1998000);
    EXPECT_EQ(Kadr(3)[3], before[3]);
    EXPECT_EQ(Kadr(3)[4080], -before[4080]);
    EXPECT_EQ(Kadr(3)[4082], before[4082]); // point 2041 is never touched
    MirrorKadrX(3);
    EXPECT_EQ(Frame(3), before);

    MirrorKadrY(3);
    EXPECT_EQ(Kadr(3)[1], -Max);
    EXPECT_EQ(Kadr(3)[2], before[2]);
    EXPECT_EQ(Kadr(3)[4081], -before[4081]);
    EXPECT_EQ(Kadr(3)[4083], before[4083]);
    MirrorKadrY(3);
    EXPECT_EQ(Frame(3), before);
    EXPECT_EQ(Kadr(2)[0], 0);
}

TEST_F(TransformsTest, ShiftWrapsAndLeavesTheSlotsAfterPoint2040)
{
    const std::vector<int32_t> before = Frame(3);
    ShiftKadr(3, 100000000, -100000000);
    EXPECT_EQ(Kadr(3)[0], Min + 100000000);
    EXPECT_EQ(Kadr(3)[1], Max - 100000000);
    ShiftKadr(3, -100000000, 100000000);
    EXPECT_EQ(Frame(3), before);
    // One unit past each extreme: Min - 1 wraps to Max, and Max + 1 to Min.
    ShiftKadr(3, -1, 1);
    EXPECT_EQ(Kadr(3)[0], Max);
    EXPECT_EQ(Kadr(3)[1], Min);
    for (int s = 2 * TransformPointCount; s < KadrSlotCount; ++s)
        EXPECT_EQ(Kadr(3)[s], before[s]) << s;
}

TEST(TransformFactors, StepsAndFactors)
{
    EXPECT_EQ(ShiftDistance(1), 1000000);
    EXPECT_EQ(ShiftDistance(100), 100000000);
    EXPECT_EQ(ShiftDistance(255), 255000000);
    // 5000000000 - 4294967296 leaves 705032704.
    EXPECT_EQ(ShiftDistance(5000), int32_t(uint32_t(5000) * 1000000u)); // formed in 32 bits
    EXPECT_EQ(RotationAngle(127), 0);
    EXPECT_EQ(RotationAngle(217), 90);
    EXPECT_EQ(RotationAngle(0), -127);
    // Written as a sum because the comparison is exact and a literal 1.1L may round differently.
    EXPECT_EQ(EnlargeFactor(10), 1.0L + 10 / 100.0L);
    EXPECT_EQ(ShrinkFactor(100), 0.0L);
    EXPECT_EQ(ShrinkFactor(25), 0.75L);
    SetRotateScales(1.5L, 0.5L);
    EXPECT_EQ(RotateScaleX, 1.5L);
    EXPECT_EQ(RotateScaleY, 0.5L);
}

} // namespace
