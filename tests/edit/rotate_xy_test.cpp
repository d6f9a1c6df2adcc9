// The point rotation, its rounding and the fast affine form.
#include "state/lasting_state.h"
#include "core/store.h"
#include "edit/rotate_xy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

struct CeilingCase {
    long double value;
    int32_t expected;
};

TEST(CeilingToSlot, TruncatesToLow32BitsAndAddsOneForAPositiveFraction)
{
    const CeilingCase cases[] = {
        {0.0L, 0},
        {-0.0L, 0},
        {0.5L, 1},
        {1e-10L, 1},
        {-1e-10L, 0},
        {-0.5L, 0},
        {1.0L, 1},
        {1.0000001L, 2},
        {-1.5L, -1},
        {-2.0L, -2},
        {2147483647.25L, std::numeric_limits<int32_t>::min()}, // 2^31 - 1 plus one wraps
        {2147483648.0L, std::numeric_limits<int32_t>::min()},
        {4294967299.5L, 4},                                     // 2^32 + 3, plus one
        {-2147483649.0L, std::numeric_limits<int32_t>::max()},
        {-4294967296.75L, 0},
        {1e20L, 1661992960}, // 10^20 mod 2^32, beyond the 64-bit range
        {-1e20L, -1661992960},
        {std::numeric_limits<long double>::quiet_NaN(), 0},
        {std::numeric_limits<long double>::infinity(), 0},
    };
    for (const CeilingCase& c : cases)
        EXPECT_EQ(CeilingToSlot(c.value), c.expected) << static_cast<double>(c.value);
}

class RotateXYTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }
};

struct OriginCase {
    int32_t offset;
    PointXY expected;
};

// At the origin the radius is 1e-10: a component is 1 where sin t (or cos t)
// is positive and 0 where it is negative, t being offset + 180 degrees.
TEST_F(RotateXYTest, OriginGivesOneWhereTheTinyProductIsPositive)
{
    const OriginCase cases[] = {
        {-180, {0, 1}}, // t = 0: the frame commands' turn by 0
        {-135, {1, 1}}, // t = 45
        {-45, {1, 0}},  // t = 135
        {45, {0, 0}},   // t = 225
        {135, {0, 1}},  // t = 315
    };
    for (const OriginCase& c : cases)
        EXPECT_EQ(RotateXY(0, 0, c.offset), c.expected) << c.offset;
    RotateScaleX = -1.0L;
    RotateScaleY = -1.0L;
    EXPECT_EQ(RotateXY(0, 0, -135), (PointXY{0, 0}));
}

// The reference: turning by g = -(offset + 180) degrees from +X toward +Y,
// scaling and rounding up, in a formula RotateXY does not use.
PointXY Reference(int32_t x, int32_t y, int32_t offset, long double sx, long double sy, long double* ex = nullptr,
                  long double* ey = nullptr)
{
    const long double g = -(offset + 180) * std::numbers::pi_v<long double> / 180.0L;
    const long double vx = sx * (x * std::cos(g) - y * std::sin(g));
    const long double vy = sy * (x * std::sin(g) + y * std::cos(g));
    if (ex)
        *ex = vx;
    if (ey)
        *ey = vy;
    return {CeilingToSlot(vx), CeilingToSlot(vy)};
}

// Distance of two coordinates counted modulo 2^32.
int32_t WrapDistance(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

TEST_F(RotateXYTest, MatchesTheTurnFormulaWithinOneUnit)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int32_t> coordinate(-1500000000, 1500000000);
    std::uniform_int_distribution<int32_t> offset(-720, 720);
    std::uniform_real_distribution<double> scale(0.0, 2.5);
    for (int i = 0; i < 20000; ++i) {
        const int32_t x = coordinate(random), y = coordinate(random), o = offset(random);
        RotateScaleX = scale(random);
        RotateScaleY = scale(random);
        const PointXY got = RotateXY(x, y, o);
        const PointXY want = Reference(x, y, o, RotateScaleX, RotateScaleY);
        ASSERT_LE(std::abs(WrapDistance(got.x, want.x)), 1) << x << ' ' << y << ' ' << o;
        ASSERT_LE(std::abs(WrapDistance(got.y, want.y)), 1) << x << ' ' << y << ' ' << o;
    }
}

// Where the exact result is an integer, the noise of the steps can only lift
// it by one unit: the ceiling never lowers it.
TEST_F(RotateXYTest, QuarterTurnsAtScaleOneGiveTheExactValueOrOneMore)
{
    const PointXY points[] = {{1000000, 0},     {0, 1000000},        {-700000000, 300000000},
                              {123456789, -987654321}, {2147483647, 5}, {-2147483647, -2147483647},
                              {1, 1},           {-1, 0}};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int32_t angle = quarter * 90; // RotateAreaTape's angle: offset -(angle + 180)
        for (const PointXY p : points) {
            const int64_t exact[4][2] = {{p.x, p.y}, {-int64_t(p.y), p.x}, {-int64_t(p.x), -int64_t(p.y)},
                                         {p.y, -int64_t(p.x)}};
            const PointXY got = RotateXY(p.x, p.y, -(angle + 180));
            EXPECT_TRUE(got.x == exact[quarter][0] || got.x == exact[quarter][0] + 1)
                << angle << ": " << p.x << ',' << p.y << " -> x " << got.x;
            EXPECT_TRUE(got.y == exact[quarter][1] || got.y == exact[quarter][1] + 1)
                << angle << ": " << p.x << ',' << p.y << " -> y " << got.y;
        }
    }
}

TEST_F(RotateXYTest, ScalesXAndYSeparately)
{
    RotateScaleX = 2.0L;
    RotateScaleY = 0.5L;
    const PointXY got = RotateXY(1000, -3000, -180); // no turn
    EXPECT_LE(std::abs(got.x - 2000), 1);
    EXPECT_LE(std::abs(got.y - -1500), 1);
    RotateScaleX = 0.0L;
    RotateScaleY = 0.0L;
    EXPECT_EQ(RotateXY(1000, -3000, 17), (PointXY{0, 0}));
}

TEST_F(RotateXYTest, RotateAreaTapeTurnsPoints0To2040OfTheCurrentFrameOnly)
{
    CurrentKadr = 7;
    int32_t* frame = Kadr(7);
    for (int s = 0; s < KadrSlotCount; ++s)
        frame[s] = 1000 * (s + 1);
    Kadr(6)[0] = 55;
    Kadr(8)[0] = 66;
    int32_t before[KadrSlotCount];
    std::copy(frame, frame + KadrSlotCount, before);

    RotateAreaTape(90); // +90 degrees from +X toward +Y: (x, y) -> (-y, x)
    for (int p = 0; p < TransformPointCount; ++p) {
        const int32_t x = before[2 * p], y = before[2 * p + 1];
        ASSERT_TRUE(frame[2 * p] == -y || frame[2 * p] == -y + 1) << p;
        ASSERT_TRUE(frame[2 * p + 1] == x || frame[2 * p + 1] == x + 1) << p;
    }
    for (int s = 2 * TransformPointCount; s < KadrSlotCount; ++s)
        EXPECT_EQ(frame[s], before[s]) << s;
    EXPECT_EQ(Kadr(6)[0], 55);
    EXPECT_EQ(Kadr(8)[0], 66);
}

TEST_F(RotateXYTest, RotateAreaTapeAtAngleZeroTurnsTheOriginIntoZeroOne)
{
    CurrentKadr = 0;
    RotateAreaTape(0);
    EXPECT_EQ(Kadr(0)[0], 0);
    EXPECT_EQ(Kadr(0)[1], 1);
    EXPECT_EQ(Kadr(0)[2 * 2040 + 1], 1);
}

// The effects engine's form: AffineTurn(angle, sx, sy) against
// RotateXY(x, y, angle + 180) with the same factors.
TEST_F(RotateXYTest, AffineTurnStaysWithinOneUnitOfRotateXY)
{
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    std::vector<PointXY> points = {{0, 0},           {1, 0},         {0, 1},          {-1, -1},
                                   {Max, 0},         {0, Max},       {Min, 0},        {0, Min},
                                   {Max, Max},       {Min, Min},     {Min, Max},      {1000000000, -1000000000},
                                   {400000000, 7},   {-3, 250000000}};
    std::mt19937 random(99);
    std::uniform_int_distribution<int32_t> coordinate(Min, Max);
    for (int i = 0; i < 40; ++i)
        points.push_back({coordinate(random), coordinate(random)});
    const long double scales[] = {0.0L, 0.25L, 0.65L, 1.0L, 1.025L, 1.1L, 2.5L};

    for (int32_t angle = 0; angle < 360; ++angle) {
        for (const long double sx : scales) {
            const long double sy = scales[(angle + 3) % std::size(scales)];
            const AffineTurn turn(angle, sx, sy);
            RotateScaleX = sx;
            RotateScaleY = sy;
            for (const PointXY p : points) {
                const PointXY fast = turn.apply(p.x, p.y);
                const PointXY slow = RotateXY(p.x, p.y, angle + 180);
                ASSERT_LE(std::abs(WrapDistance(fast.x, slow.x)), 1)
                    << angle << ' ' << double(sx) << ' ' << p.x << ',' << p.y;
                ASSERT_LE(std::abs(WrapDistance(fast.y, slow.y)), 1)
                    << angle << ' ' << double(sy) << ' ' << p.x << ',' << p.y;
            }
        }
    }
}

TEST_F(RotateXYTest, AffineTurnTurnsByMinusAngleTowardPlusY)
{
    // angle 90: (x, y) -> (y, -x), the effects engine's counter-clockwise turn on the strip.
    const PointXY got = AffineTurn(90, 1.0L, 1.0L).apply(1000, 0);
    EXPECT_LE(std::abs(got.x - 0), 1);
    EXPECT_LE(std::abs(got.y - -1000), 1);
    const PointXY scaled = AffineTurn(0, 2.0L, 0.5L).apply(1000, 1000);
    EXPECT_EQ(scaled, (PointXY{2000, 500}));
    // It does not read the global factors.
    RotateScaleX = 0.0L;
    EXPECT_EQ(AffineTurn(0, 1.0L, 1.0L).apply(5, 6), (PointXY{5, 6}));
}

} // namespace
