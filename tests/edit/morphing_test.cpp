// Morphing between two frames and the flattened end frames.
#include "state/lasting_state.h"
#include "core/store.h"
#include "edit/morphing.h"
#include "edit/tape_ranges.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include <vector>

namespace {

// Pins down the arithmetic of blending one frame into another, the flattened end frames, and the
// reversing and copying of whole frame ranges. A test writes recognisable numbers straight into
// the frames, calls the operation and reads single slots back. The frames are global state, so
// both fixtures reset them before each test. Within one test the calls build on each other, and
// several expected orders hold only after the calls above them.
class MorfingTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }
};

// The same c and d go into both axes, so where x and y differ, the axis rule alone is the cause.
struct MorphCase {
    const char* name;
    int a, b;
    int32_t c, d;                 // the coordinate in frames a and b
    std::vector<int32_t> x, y;    // frames a + 1 .. b - 1 when it is an X, a Y
};

TEST_F(MorfingTest, InterpolatesEachCoordinateByTheIntegerRules)
{
    // Steps truncate toward zero: 10 to 3 over three frames is -7 / 3 = -2, giving 8 and 6.
    // Differences must be formed wider than 32 bits: -2000000000 to 2000000000 spans 4000000000, a
    // step of 1000000000. The widest one is -4294967295 / 2 = -2147483647, which puts 0 in frame
    // 51. The cases use separate frame ranges, so none sees another's results.
    const MorphCase cases[] = {
        {"even division", 0, 4, 0, 1000000, {250000, 500000, 750000}, {250000, 500000, 750000}},
        {"truncated step, falling", 10, 13, 10, 3, {8, 6}, {8, 6}},
        {"equal: X falls by one, Y stays", 20, 24, 77, 77, {76, 75, 74}, {77, 77, 77}},
        {"small difference", 30, 34, 0, 5, {1, 2, 3}, {0, 0, 0}},
        {"full 32-bit span", 40, 44, -2000000000, 2000000000, {-1000000000, 0, 1000000000},
         {-1000000000, 0, 1000000000}},
        {"widest difference", 50, 52, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
         {std::numeric_limits<int32_t>::max() - 2147483647}, {std::numeric_limits<int32_t>::max() - 2147483647}},
        {"X step of one passes the end", 60, 70, 0, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"equal at the bottom wraps", 80, 83, std::numeric_limits<int32_t>::min(),
         std::numeric_limits<int32_t>::min(), {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() - 1},
         {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()}},
    };
    for (const MorphCase& m : cases) {
        // The first, an inner and the last point that the transforms reach.
        for (int p : {0, 1234, 2040}) {
            Kadr(m.a)[2 * p] = m.c;
            Kadr(m.a)[2 * p + 1] = m.c;
            Kadr(m.b)[2 * p] = m.d;
            Kadr(m.b)[2 * p + 1] = m.d;
        }
        ASSERT_TRUE(Morfing(m.a, m.b)) << m.name;
        for (int j = m.a + 1; j < m.b; ++j) {
            for (int p : {0, 1234, 2040}) {
                EXPECT_EQ(Kadr(j)[2 * p], m.x[j - m.a - 1]) << m.name << " frame " << j << " point " << p;
                EXPECT_EQ(Kadr(j)[2 * p + 1], m.y[j - m.a - 1]) << m.name << " frame " << j << " point " << p;
            }
        }
    }
}

TEST_F(MorfingTest, KeepsBothEndsAndGivesTheMiddleTheBeginFramesLeng)
{
    for (int s = 0; s < KadrSlotCount; ++s) {
        Kadr(2)[s] = s;
        Kadr(6)[s] = 3 * s;
    }
    // Set after the fill, which would otherwise overwrite them. The two values lie far apart:
    // blending Leng like a coordinate would add 1990 / 4 = 497 and give frame 3 a Leng of 507
    // instead of 10.
    Kadr(2)[LengSlot] = 10;
    Kadr(6)[LengSlot] = 2000;
    Kadr(4)[4095] = 42; // slots after the points and Leng stay
    std::vector<int32_t> begin(Kadr(2), Kadr(2) + KadrSlotCount), end(Kadr(6), Kadr(6) + KadrSlotCount);

    ASSERT_TRUE(Morfing(2, 6));
    EXPECT_EQ(std::vector<int32_t>(Kadr(2), Kadr(2) + KadrSlotCount), begin);
    EXPECT_EQ(std::vector<int32_t>(Kadr(6), Kadr(6) + KadrSlotCount), end);
    for (int j = 3; j <= 5; ++j)
        EXPECT_EQ(KadrLeng(j), 10) << j;
    EXPECT_EQ(Kadr(4)[4095], 42);
    // Points beyond Leng are interpolated too: slot 4000 goes 4000 -> 12000.
    EXPECT_EQ(Kadr(4)[4000], 8000);
    EXPECT_EQ(Kadr(1)[0], 0);
    EXPECT_EQ(Kadr(7)[0], 0);
}

TEST_F(MorfingTest, RefusesARangeWithoutAFrameInBetween)
{
    Kadr(4)[0] = 5;
    Kadr(5)[0] = 9;
    // The ends are bounded to 0 .. 999, so 999 .. 1500 shrinks to 999 .. 999 and has no middle
    // frame either.
    for (auto [a, b] : {std::pair{4, 5}, {4, 4}, {5, 4}, {998, 999}, {999, 1500}}) {
        EXPECT_FALSE(Morfing(a, b)) << a << ' ' << b;
    }
    EXPECT_EQ(Kadr(4)[0], 5);
    EXPECT_EQ(Kadr(5)[0], 9);
}

TEST_F(MorfingTest, SpanningTheWholeShowStaysInsideTheTape)
{
    Tape[TapeSlotCount - 1] = 77;
    // 998 / 999 truncates to 0, so X takes its step of one instead, and frame 500 must hold
    // exactly 500.
    Kadr(999)[0] = 998;
    ASSERT_TRUE(Morfing(0, 999));
    EXPECT_EQ(Kadr(500)[0], 500);
    EXPECT_EQ(Tape[TapeSlotCount - 1], 77);
    EXPECT_TRUE(Morfing(-5, 5000)); // bounded to 0 .. 999
    EXPECT_EQ(Tape[TapeSlotCount - 1], 77);
}

TEST_F(MorfingTest, FlattenKindsOverwriteTheEndFrame)
{
    for (int s = 0; s < KadrSlotCount; ++s) {
        Kadr(1)[s] = s + 1;
        Kadr(9)[s] = -7;
    }
    FlattenKadr(1, 9, FlattenKind::Horizontal);
    EXPECT_EQ(Kadr(9)[0], 1);
    EXPECT_EQ(Kadr(9)[1], 0);
    EXPECT_EQ(Kadr(9)[4080], 4081);
    EXPECT_EQ(Kadr(9)[4081], 0);
    EXPECT_EQ(Kadr(9)[4083], 4084); // the slots after point 2040 come with the copy

    // Slot 1 was just zeroed by the horizontal kind. Finding 2 there shows that the end frame is
    // copied afresh from frame 1 and not flattened further.
    FlattenKadr(1, 9, FlattenKind::Vertical);
    EXPECT_EQ(Kadr(9)[0], 0);
    EXPECT_EQ(Kadr(9)[1], 2);
    EXPECT_EQ(Kadr(9)[4080], 0);

    // The vertical kind left zeros in the X slots, which could pass for the work of the next call.
    for (int s = 0; s < KadrSlotCount; ++s)
        Kadr(9)[s] = -7;
    FlattenKadr(1, 9, FlattenKind::Point);
    for (int s = 0; s < 2 * TransformPointCount; ++s)
        ASSERT_EQ(Kadr(9)[s], 0) << s;
    for (int s = 2 * TransformPointCount; s < KadrSlotCount; ++s)
        EXPECT_EQ(Kadr(9)[s], s + 1) << s;
}

// ----- frame ranges -----

class TapeRangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        // Tagging the first and the last slot shows whether a frame moved whole; the last slot of
        // the tape guards against writes past the end.
        for (int k = 0; k < KadrCount; ++k) {
            Kadr(k)[0] = k;
            Kadr(k)[KadrSlotCount - 1] = k;
        }
        Tape[TapeSlotCount - 1] = -1;
    }
    static std::vector<int32_t> Order(int from, int to)
    {
        std::vector<int32_t> v;
        for (int k = from; k <= to; ++k)
            v.push_back(Kadr(k)[0]);
        return v;
    }
};

TEST_F(TapeRangesTest, ReversesFrameRangesWholeFrames)
{
    ReverseKadrRange(0, 3);
    EXPECT_EQ(Order(0, 4), (std::vector<int32_t>{3, 2, 1, 0, 4}));
    EXPECT_EQ(Kadr(0)[KadrSlotCount - 1], 3); // all 4096 slots move
    // An odd count: (14 - 10) / 2 = 2, so the pairs are (10,14), (11,13) and (12,12), and the
    // middle frame stays.
    ReverseKadrRange(10, 14);
    EXPECT_EQ(Order(9, 15), (std::vector<int32_t>{9, 14, 13, 12, 11, 10, 15}));
}

TEST_F(TapeRangesTest, ReverseOfTheWholeShowAndOutOfTapeIndices)
{
    ReverseKadrRange(0, 999);
    EXPECT_EQ(Kadr(0)[0], 999);
    EXPECT_EQ(Kadr(999)[0], 0);
    EXPECT_EQ(Kadr(499)[0], 500);
    // The second reversal restores the ascending order that the checks below start from.
    ReverseKadrRange(0, 999);
    ReverseKadrRange(995, 1003); // pairs (995,1003) .. (998,1000) leave the tape; only (999,999) remains
    EXPECT_EQ(Order(994, 999), (std::vector<int32_t>{994, 995, 996, 997, 998, 999}));
    ReverseKadrRange(6, 5); // (5 - 6) / 2 is 0: frames 6 and 5 still exchange
    EXPECT_EQ(Order(5, 6), (std::vector<int32_t>{6, 5}));
    // (6 - 9) / 2 is -1, so not even one pair is formed; frame 6 still holds the 5 from the
    // exchange above.
    ReverseKadrRange(9, 6); // nothing
    EXPECT_EQ(Order(6, 9), (std::vector<int32_t>{5, 7, 8, 9}));
    EXPECT_EQ(Tape[TapeSlotCount - 1], -1);
}

TEST_F(TapeRangesTest, CopiesARangeAndGivesTheNewLastFrame)
{
    // Three frames land on 5 .. 7, so the new last frame is 5 + 3 - 1 = 7.
    EXPECT_EQ(CopyKadrRange(2, 4, 5), 7);
    EXPECT_EQ(Order(0, 8), (std::vector<int32_t>{0, 1, 2, 3, 4, 2, 3, 4, 8}));
    EXPECT_EQ(Kadr(6)[KadrSlotCount - 1], 3);
}

TEST_F(TapeRangesTest, CopyPastTheEndWritesOnlyTheFramesThatFit)
{
    // The copy would end at 995 + 10 - 1 = 1004; the result is held at 999 and only sources 10 ..
    // 14 are written.
    EXPECT_EQ(CopyKadrRange(10, 19, 995), 999);
    EXPECT_EQ(Order(994, 999), (std::vector<int32_t>{994, 10, 11, 12, 13, 14}));
    EXPECT_EQ(Tape[TapeSlotCount - 1], -1);
    EXPECT_EQ(CopyKadrRange(0, 5, 1089), 999); // nothing fits
    EXPECT_EQ(Kadr(999)[0], 14);
    EXPECT_EQ(Tape[TapeSlotCount - 1], -1);
    EXPECT_EQ(CopyKadrRange(5, 4, 20), 19); // an empty range only moves the end
    EXPECT_EQ(Kadr(20)[0], 20);
}

} // namespace
