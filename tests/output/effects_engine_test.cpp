// The effects engine on its own: one tick from MadeBuffer to UsbBuffer, the
// effect state sequences and the affine rotation pass.
#include "state/lasting_state.h"
#include "core/store.h"
#include "edit/rotate_xy.h"
#include "output/effects_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Distance of two 32-bit values counted modulo 2^32 (both sides wrap).
uint32_t WrapDistance(int32_t a, int32_t b)
{
    // The unsigned difference wraps, and the shorter way round is the distance: 2147483647 against
    // -2147483648 gives d = 4294967295 and 0 - d = 1, so the two count as neighbours.
    const uint32_t d = uint32_t(a) - uint32_t(b);
    return std::min(d, 0u - d);
}

int32_t Ceil(long double v)
{
    return CeilingToSlot(v);
}

// The beam size factor of a slot value.
long double BeamFactor(int32_t slot)
{
    // Slot 240 gives 0.6 + 0.4 = 1.0, 250 gives 1.025 and 100 gives 0.65. The L suffix matters: an
    // integer 400 would cut the quotient to 0 for all three.
    return slot / 400.0L + 0.4L;
}

// Beam settings that leave the picture exactly as it is: no rotation, centred,
// size 240 = factor 1.0.
EffectsInput Neutral()
{
    EffectsInput in;
    // Only the sizes need changing: their default of 250 would enlarge by 1.025, while position
    // and rotation already default to their centre, 127.
    in.beamSizeX = in.beamSizeY = 240;
    return in;
}

// Each test writes points into MadeBuffer, runs EffectsStep and reads UsbBuffer. Point j takes
// slots 2j and 2j + 1 in both. Angles, offsets and levels are globals that carry over from tick to
// tick, so the reset before each test is what makes the expected sequences start at known values.
class EffectsEngine : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }
    void setPoint(int j, int32_t x, int32_t y)
    {
        MadeBuffer[2 * j] = x;
        MadeBuffer[2 * j + 1] = y;
    }
    int32_t outX(int j) const { return UsbBuffer[2 * j]; }
    int32_t outY(int j) const { return UsbBuffer[2 * j + 1]; }
};

// The engine's pass against RotateXY(x, y, angle + 180) point by point, with the
// same global factors, for every angle the engine can hand it (negative ones from
// the oscillation and the beam rotation, and beyond a full turn).
TEST(RotateAreaJobTest, StaysWithinOneUnitOfRotateXYStepByStep)
{
    // Mixes small values, where rounding shows, with the extremes of the 32-bit range, where
    // wrapping does. The lowest value is written as a subtraction because 2147483648 alone does
    // not fit an int.
    const int32_t coords[] = {0, 1, -1, 7, -13, 999, 30000000, -30000000, 123456789, -987654321,
                              1000000000, -1000000000, 2147483647, -2147483647 - 1};
    const int32_t angles[] = {-720, -361, -127, -90, -45, -1, 0, 1, 10, 30, 45, 89, 90, 91, 127, 180, 217, 269, 270, 359, 360, 725};
    const long double scales[][2] = {{1.0L, 1.0L}, {1.025L, 1.025L}, {0.65L, 0.65L}, {0.33L, 1.02L}, {0.0L, 0.5L},
                                     {255 / 400.0L + 0.4L, 1 / 400.0L + 0.4L}};
    std::vector<PointXY> points;
    for (int32_t x : coords)
        for (int32_t y : coords)
            points.push_back({x, y});
    ASSERT_LE(points.size(), size_t(TransformPointCount));
    int checked = 0;
    for (const auto& scale : scales) {
        for (int32_t angle : angles) {
            ResetLastingState();
            for (size_t j = 0; j < points.size(); ++j) {
                JobBuffer[2 * j] = points[j].x;
                JobBuffer[2 * j + 1] = points[j].y;
            }
            RotateScaleX = scale[0];
            RotateScaleY = scale[1];
            RotateAreaJob(angle);
            for (size_t j = 0; j < points.size(); ++j) {
                const PointXY want = RotateXY(points[j].x, points[j].y, angle + 180);
                // Compared modulo 2^32 because scaled extremes leave the 32-bit range: 2147483647
                // x 1.025 is above the highest value and wraps.
                ASSERT_LE(WrapDistance(JobBuffer[2 * j], want.x), 1u)
                    << "x of (" << points[j].x << ", " << points[j].y << ") at " << angle << " scale " << double(scale[0]);
                ASSERT_LE(WrapDistance(JobBuffer[2 * j + 1], want.y), 1u)
                    << "y of (" << points[j].x << ", " << points[j].y << ") at " << angle << " scale " << double(scale[1]);
                ++checked;
            }
        }
    }
    ResetRotateScales();
    // Six scale pairs, 22 angles and 196 points make 25872 comparisons; the count guards against a
    // loop that ran short.
    EXPECT_EQ(checked, 6 * 22 * 14 * 14);
}

TEST(RotateAreaJobTest, QuarterTurnsAreExact)
{
    // 90 degrees: (x, y) -> (y, -x), counter-clockwise on a y-down picture.
    const struct {
        int32_t angle;
        PointXY in, out;
    } cases[] = {
        {0, {5, -7}, {5, -7}},
        {90, {1000, 0}, {0, -1000}},
        {90, {0, 1000}, {1000, 0}},
        {180, {123, -456}, {-123, 456}},
        {270, {1000, 0}, {0, 1000}},
        {-90, {1000, 0}, {0, 1000}},
        {450, {1000, 0}, {0, -1000}},
        {2147483610, {1000, 0}, {0, -1000}}, // 5965232 turns and 90 degrees, reduced exactly
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AffineTurn(c.angle, 1.0L, 1.0L).apply(c.in.x, c.in.y), c.out) << c.angle;
        ResetLastingState();
        JobBuffer[0] = c.in.x;
        JobBuffer[1] = c.in.y;
        RotateAreaJob(c.angle);
        EXPECT_EQ((PointXY{JobBuffer[0], JobBuffer[1]}), c.out) << c.angle;
    }
}

TEST_F(EffectsEngine, NeutralSettingsScaleTheFrameByTheBeamSize)
{
    // All effects off, offsets back at 0, beam at its start-up values (sizes 250).
    MoveOffsetX = MoveOffsetY = 0;
    for (int j = 0; j < TransformPointCount; ++j)
        setPoint(j, j * 1000003 - 900000000, 700000000 - j * 777777);
    EffectsInput in; // beam sizes 250 = factor 1.025
    EffectsStep(in);
    // Up to the rounding of the pass: within one unit of the exact product.
    for (int j = 0; j < TransformPointCount; ++j) {
        ASSERT_LE(WrapDistance(outX(j), Ceil(MadeBuffer[2 * j] * BeamFactor(250))), 1u) << j;
        ASSERT_LE(WrapDistance(outY(j), Ceil(MadeBuffer[2 * j + 1] * BeamFactor(250))), 1u) << j;
    }
    // The step leaves the beam factors in the globals the rotation pass reads: 250 / 400 + 0.4 =
    // 1.025.
    EXPECT_EQ(double(RotateScaleX), 1.025);
    EXPECT_EQ(double(RotateScaleY), 1.025);
}

TEST_F(EffectsEngine, CopiesTheTrailingSlotsAndTouchesOnlyPointsUpTo2040)
{
    MoveOffsetX = MoveOffsetY = 0;
    // Point 2040 ends at slot 4081, so 4082 is the first slot the effects must not touch, and 4097
    // the last one checked as copied. Each gets its own value, slot 4082 for instance 1004082.
    for (int i = 4082; i < 4098; ++i)
        MadeBuffer[i] = 1000000 + i;
    MadeBuffer[LengSlot] = 359;
    // Slot 4098 differs in the two buffers; if the copy ran one slot too far, -5 would become 77.
    UsbBuffer[4098] = -5;
    MadeBuffer[4098] = 77;
    EffectsInput in;
    in.beamPosX = 200; // a shift that would show on any point it reached
    in.invertY = 1;
    EffectsStep(in);
    for (int i = 4082; i < 4098; ++i) {
        if (i != LengSlot) {
            EXPECT_EQ(UsbBuffer[i], 1000000 + i) << i;
        }
    }
    EXPECT_EQ(UsbBuffer[LengSlot], 359);
    EXPECT_EQ(UsbBuffer[4098], -5);
}

TEST_F(EffectsEngine, EveryPointKeepsItsColourAndBlankingThroughEveryEffect)
{
    for (int j = 0; j < KadrAttrCount; ++j) {
        setPoint(j, 1000 * j, -1000 * j);
        // The casts wrap each part to a byte, so j = 100 gives 100, 0 and 300 - 256 = 44, blanked
        // as a multiple of five. Neighbours differ in their first byte, which exposes an attribute
        // that ended up with the wrong point.
        MadeAttr[j] = EncodeAttr({uint8_t(j), uint8_t(j >> 8), uint8_t(3 * j), j % 5 == 0});
    }
    MadeBuffer[LengSlot] = MaxPointIndex;
    EffectsInput in;
    in.moveOn = 1;
    in.rotateMode = 3;
    in.sizeMode = 1;
    in.exchangeXY = in.invertX = in.invertY = 1;
    in.beamRotate = 40;
    // Levels start at 0 after the reset and the first tick uses them before stepping, which would
    // pull every point to the centre.
    SizeLevelX = SizeLevelY = 50;
    for (int tick = 0; tick < 3; ++tick) {
        EffectsStep(in);
        for (int j = 0; j < KadrAttrCount; ++j) {
            ASSERT_EQ(JobAttr[j], MadeAttr[j]) << j;
            ASSERT_EQ(UsbAttr[j], MadeAttr[j]) << j;
        }
    }
    // Without this the attribute checks could pass with an engine that changed nothing.
    EXPECT_NE(outX(7), MadeBuffer[14]) << "the points themselves moved";
}

TEST_F(EffectsEngine, BeamSettingsTable)
{
    MoveOffsetX = MoveOffsetY = 0;
    const int32_t x = 100000000, y = -40000000;
    // The numbers come from the distance to the centre 127: 255 is 128 steps of 5000000, 1 is 126
    // steps the other way, and rotation 217 is 90 degrees. Where two settings meet, the row fixes
    // their order: the turn first gives (y, -x), and position 137 then adds 10 x 5000000 to X.
    const struct {
        const char* what;
        void (*set)(EffectsInput&);
        int32_t wantX, wantY;
    } cases[] = {
        {"neutral", [](EffectsInput&) {}, x, y},
        {"position X 255 shifts by 128 x 5000000 before the size", [](EffectsInput& in) { in.beamPosX = 255; },
         x + 640000000, y},
        {"position Y 1", [](EffectsInput& in) { in.beamPosY = 1; }, x, y - 630000000},
        {"rotation 217 turns by 90 degrees", [](EffectsInput& in) { in.beamRotate = 217; }, y, -x},
        {"rotation 37 turns by -90 degrees", [](EffectsInput& in) { in.beamRotate = 37; }, -y, x},
        {"exchange", [](EffectsInput& in) { in.exchangeXY = 1; }, y, x},
        {"invert X", [](EffectsInput& in) { in.invertX = 1; }, -x, y},
        {"invert Y", [](EffectsInput& in) { in.invertY = 1; }, x, -y},
        {"exchange comes before the inversions",
         [](EffectsInput& in) { in.exchangeXY = 1; in.invertX = 1; }, -y, x},
        {"rotation before position", [](EffectsInput& in) { in.beamRotate = 217; in.beamPosX = 137; },
         y + 50000000, -x},
    };
    for (const auto& c : cases) {
        setPoint(0, x, y);
        EffectsInput in = Neutral();
        c.set(in);
        EffectsStep(in);
        EXPECT_EQ(outX(0), c.wantX) << c.what;
        EXPECT_EQ(outY(0), c.wantY) << c.what;
    }
}

TEST_F(EffectsEngine, BeamSizeScalesThePositionOffsetAndWraps)
{
    MoveOffsetX = MoveOffsetY = 0;
    setPoint(0, 0, 0);
    setPoint(1, 2147483647, -2147483647 - 1);
    EffectsInput in;
    in.beamPosX = 255;
    in.beamSizeX = 100; // 0.65
    in.beamSizeY = 240;
    in.invertY = 1;
    EffectsStep(in);
    // The shift is added first and scaled along with the point: 640000000 x 0.65 is 416000000.
    // Scaling before shifting would leave the full 640000000.
    EXPECT_EQ(outX(0), Ceil(640000000 * BeamFactor(100)));
    // 2147483647 + 640000000 wraps to a negative X before it is scaled.
    EXPECT_EQ(outX(1), Ceil(int32_t(uint32_t(2147483647) + 640000000u) * BeamFactor(100)));
    // Negating the lowest value wraps back to itself.
    EXPECT_EQ(outY(1), -2147483647 - 1);
}

TEST_F(EffectsEngine, RotationModesStepTheAngle)
{
    EffectsInput in = Neutral();
    in.rotateMode = 1;
    in.rotateSpeed = 10;
    std::vector<int32_t> seen;
    for (int t = 0; t < 37; ++t) {
        EffectsStep(in);
        seen.push_back(EffectAngle);
    }
    EXPECT_EQ(seen[0], 10);
    EXPECT_EQ(seen[34], 350);
    EXPECT_EQ(seen[35], 0);
    EXPECT_EQ(seen[36], 10);

    EffectAngle = 0;
    in.rotateMode = 2;
    seen.clear();
    for (int t = 0; t < 38; ++t) {
        EffectsStep(in);
        seen.push_back(EffectAngle);
    }
    EXPECT_EQ(seen[0], 350);
    EXPECT_EQ(seen[1], 340);
    EXPECT_EQ(seen[33], 20);
    EXPECT_EQ(seen[34], 10);
    // Falling, 10 - 10 is stored as 360 and not as 0, while the first step from 0 gave 350. The
    // downward turn thus keeps its angle in 1 to 360, whereas the upward one goes from 350 to 0.
    EXPECT_EQ(seen[35], 360);
    EXPECT_EQ(seen[36], 350);

    // Off and any unknown mode freeze the angle.
    const int32_t frozen = EffectAngle;
    for (int mode : {0, 4, -1}) {
        in.rotateMode = mode;
        EffectsStep(in);
        EXPECT_EQ(EffectAngle, frozen) << mode;
    }
}

TEST_F(EffectsEngine, RotationUsesTheAngleBeforeTheStepAndTurnsCounterClockwise)
{
    MoveOffsetX = MoveOffsetY = 0;
    setPoint(0, 1000000000, 0);
    EffectsInput in = Neutral();
    in.rotateMode = 1;
    in.rotateSpeed = 10;
    EffectAngle = 90;
    EffectsStep(in);
    EXPECT_EQ(outX(0), 0);
    EXPECT_EQ(outY(0), -1000000000); // up on a y-down picture
    EXPECT_EQ(EffectAngle, 100);
}

TEST_F(EffectsEngine, OscillationSwingsBetweenMinusAndPlusHalfTheAmplitude)
{
    MoveOffsetX = MoveOffsetY = 0;
    setPoint(0, 1000000000, 0);
    EffectsInput in = Neutral();
    in.rotateMode = 3;
    in.rotateSpeed = 1;
    in.rotateSwing = 20;
    std::vector<int> applied;
    // The angle runs from 0, and the turn shown is that angle minus 20 / 2. The direction changes
    // only after a step has gone past the amplitude, so the angle reaches 21 and -1, and the turn
    // +11 and -11. Three sweeps of 22 ticks make the 66.
    for (int t = 0; t < 66; ++t) {
        EffectsStep(in);
        // The turn shown, read back from the output point (counter-clockwise positive).
        const double a = std::atan2(-double(outY(0)), double(outX(0))) * 180 / std::numbers::pi;
        applied.push_back(int(std::lround(a)));
    }
    std::vector<int> want;
    for (int a = -10; a <= 11; ++a)
        want.push_back(a); // climbs from -10 to +11
    for (int a = 10; a >= -11; --a)
        want.push_back(a); // falls back to -11
    for (int a = -10; a <= 11; ++a)
        want.push_back(a); // and climbs again
    EXPECT_EQ(applied, want);
}

// A change of mode keeps the angle: the swing starts from wherever the turn
// stood, and a turn started after a swing goes on from the swing's angle.
TEST_F(EffectsEngine, ChangingTheRotationModeKeepsTheAngle)
{
    MoveOffsetX = MoveOffsetY = 0;
    setPoint(0, 1000000000, 0);
    EffectsInput in = Neutral();
    in.rotateSpeed = 5;
    in.rotateSwing = 20;
    auto shownAngle = [&] {
        return int(std::lround(std::atan2(-double(outY(0)), double(outX(0))) * 180 / std::numbers::pi));
    };
    // The rows form a chain: the state after one has to be the state before the next, and the loop
    // never resets it. Modes 0, 1 and 2 leave the falling flag alone, so a swing resumed later
    // goes on in its old direction: the first mode 3 row at 25 climbs to 30, the later one falls
    // to 20.
    const struct {
        int mode;
        int32_t angleBefore;
        uint8_t fallingBefore;
        int shown;           // the turn the tick applies
        int32_t angleAfter;
        uint8_t fallingAfter;
    } ticks[] = {
        {1, 0, 0, 0, 5, 0},
        {1, 5, 0, 5, 10, 0},
        {1, 10, 0, 10, 15, 0},
        {1, 15, 0, 15, 20, 0},
        {1, 20, 0, 20, 25, 0},
        {3, 25, 0, 15, 30, 1},  // from 25: turns by 25 - 20 div 2, then grows past the amplitude
        {3, 30, 1, 20, 25, 1},  // and falls
        {0, 25, 1, 0, 25, 1},   // off: frozen
        {3, 25, 1, 15, 20, 1},
        {2, 20, 1, 20, 15, 1},  // the turn goes on from the swing's angle
        {2, 15, 1, 15, 10, 1},
    };
    for (const auto& t : ticks) {
        ASSERT_EQ(EffectAngle, t.angleBefore) << "mode " << t.mode;
        ASSERT_EQ(SwingFalling, t.fallingBefore) << "mode " << t.mode;
        in.rotateMode = t.mode;
        EffectsStep(in);
        EXPECT_EQ(shownAngle(), t.shown) << "mode " << t.mode << " from " << t.angleBefore;
        EXPECT_EQ(EffectAngle, t.angleAfter) << "mode " << t.mode << " from " << t.angleBefore;
        EXPECT_EQ(SwingFalling, t.fallingAfter) << "mode " << t.mode << " from " << t.angleBefore;
    }
}

TEST_F(EffectsEngine, MovementTurnsAtFiveTimesTheLevel)
{
    setPoint(0, 0, 0);
    EffectsInput in = Neutral();
    in.moveOn = 1;
    in.moveLevelX = 22;
    in.moveSpeedX = 20;
    in.moveLevelY = 100;
    in.moveSpeedY = 1;
    std::vector<int32_t> offsets;
    for (int t = 0; t < 20; ++t) {
        EffectsStep(in);
        offsets.push_back(MoveOffsetX);
        // The offset shown is the one after this tick's step, unlike the rotation, which shows the
        // angle before it.
        ASSERT_EQ(outX(0), MoveOffsetX * 1000000) << t;
        ASSERT_EQ(outY(0), MoveOffsetY * 1000000) << t;
    }
    // Level 22 puts the turning points at 110 either side. From the start value 1 the offset falls
    // by 20 a tick to -119, the first value past -110, then climbs to 121 and turns again.
    const std::vector<int32_t> want = {-19, -39, -59, -79, -99, -119, -99, -79, -59, -39,
                                       -19, 1,   21,  41,  61,  81,  101, 121, 101, 81};
    EXPECT_EQ(offsets, want);
    EXPECT_EQ(MoveOffsetY, 1 - 20);
}

TEST_F(EffectsEngine, MovementOffDriftsBackToZero)
{
    // Three rules show in the rows. Above 21 the offset drops by 20 a tick, from 1 to 21 it drops
    // by 1, and below zero it climbs by 21, which can carry it over zero: -5 goes to 16 and then
    // creeps down. Hence 22 reaches 2 at once, but 21 only 20.
    const struct {
        int32_t from;
        std::vector<int32_t> want;
    } cases[] = {
        {-5, {16, 15, 14, 13}},
        {0, {0, 0}},
        {1, {0, 0}},
        {22, {2, 1, 0}},
        {21, {20, 19}},
        {65, {45, 25, 5, 4}},
        {-30, {-9, 12, 11}},
        {-119, {-98, -77, -56, -35, -14, 7, 6}},
    };
    for (const auto& c : cases) {
        ResetLastingState();
        MoveOffsetX = c.from;
        MoveOffsetY = 0;
        setPoint(0, 0, 0);
        std::vector<int32_t> got;
        for (size_t t = 0; t < c.want.size(); ++t) {
            EffectsStep(Neutral());
            got.push_back(MoveOffsetX);
            ASSERT_EQ(outX(0), MoveOffsetX * 1000000) << c.from;
        }
        EXPECT_EQ(got, c.want) << "from " << c.from;
        EXPECT_EQ(outY(0), 0);
    }
}

TEST_F(EffectsEngine, SizeModeOneUsesEachLevelBeforeItsStep)
{
    MoveOffsetX = MoveOffsetY = 0;
    // At 1000000000 one percent is 10000000, so the divisions below read back the level used.
    setPoint(0, 1000000000, 1000000000);
    EffectsInput in = Neutral();
    in.sizeMode = 1;
    in.sizeSpeedX = 3;
    in.sizeLevelX = 30;
    in.sizeSpeedY = 10;
    in.sizeLevelY = 50;
    std::vector<int> usedX, usedY;
    for (int t = 0; t < 60; ++t) {
        EffectsStep(in);
        usedX.push_back(outX(0) / 10000000);
        usedY.push_back(outY(0) / 10000000);
    }
    std::vector<int> wantX;
    // The level turns once it is at or above 100: steps of 3 overshoot to 102, while Y in steps of
    // 10 turns at exactly 100. Going down, X turns at 30 and Y at 50, their set levels.
    for (int l = 0; l <= 102; l += 3)
        wantX.push_back(l); // 0, 3, .., 99, 102
    for (int l = 99; l >= 30; l -= 3)
        wantX.push_back(l); // down to 30
    for (int l = 33; int(wantX.size()) < 60; l += 3)
        wantX.push_back(l);
    EXPECT_EQ(usedX, wantX);
    const std::vector<int> wantY20 = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 90, 80, 70, 60, 50, 60, 70, 80, 90};
    EXPECT_EQ(std::vector<int>(usedY.begin(), usedY.begin() + 20), wantY20);
}

TEST_F(EffectsEngine, SizeModeTwoScalesBothAxesByTheXLevel)
{
    MoveOffsetX = MoveOffsetY = 0;
    setPoint(0, 1000000000, -1000000000);
    // The two levels are set far apart, so that a Y scaled by its own 7 could not pass for the 50
    // both axes must use.
    SizeLevelX = 50;
    SizeLevelY = 7;
    SizeFallingY = 1;
    EffectsInput in = Neutral();
    in.sizeMode = 2;
    in.sizeSpeedX = 4;
    EffectsStep(in);
    EXPECT_EQ(outX(0), 500000000);
    EXPECT_EQ(outY(0), -500000000);
    EXPECT_EQ(SizeLevelX, 54);
    EXPECT_EQ(SizeLevelY, 7);
    EXPECT_EQ(SizeFallingY, 1);
    // Switched off, the levels keep their values.
    in.sizeMode = 0;
    EffectsStep(in);
    EXPECT_EQ(SizeLevelX, 54);
    EXPECT_EQ(outX(0), 1000000000);
}

TEST_F(EffectsEngine, MovementComesBeforeTheRotationEffect)
{
    MoveOffsetX = 0;
    MoveOffsetY = 0;
    setPoint(0, 0, 0);
    EffectsInput in = Neutral();
    in.moveOn = 1;
    // One step of 100 takes X from 0 to 100, below the turning point of 500. Were the rotation
    // applied first, the point at the centre would stay there and end at (100000000, 0).
    in.moveSpeedX = 100;
    in.moveLevelX = 100;
    in.moveSpeedY = 1;
    in.moveLevelY = 100;
    MoveRisingX = 1;
    MoveRisingY = 1;
    MoveOffsetY = -1; // Y offset becomes 0 this tick
    in.rotateMode = 1;
    EffectAngle = 90;
    EffectsStep(in);
    // The offset of 100 x 1000000 on X is turned by 90 degrees into -Y.
    EXPECT_EQ(outX(0), 0);
    EXPECT_EQ(outY(0), -100000000);
}

TEST_F(EffectsEngine, ResetBringsBackTheStartValues)
{
    MoveOffsetX = 5;
    MoveRisingY = 1;
    EffectAngle = 77;
    SwingFalling = 1;
    SizeLevelY = 9;
    SizeFallingX = 1;
    ResetLastingState();
    // The offsets restart at 1, not 0, and with the rising flags at 0 the first movement goes
    // down. The expected sequence of the movement test counts from there.
    EXPECT_EQ(MoveOffsetX, 1);
    EXPECT_EQ(MoveOffsetY, 1);
    EXPECT_EQ(MoveRisingX + MoveRisingY + SwingFalling + SizeFallingX + SizeFallingY, 0);
    EXPECT_EQ(EffectAngle, 0);
    EXPECT_EQ(SizeLevelX + SizeLevelY, 0);
}

} // namespace
