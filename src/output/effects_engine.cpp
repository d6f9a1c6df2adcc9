/*
 * Computes one tick of the live effects. EffectsStep() copies the made frame into JobBuffer, lets
 * movement, rotation and size work on it in that order, then applies the beam settings, the axis
 * exchange and the inversions, and copies the result to UsbBuffer. Since a tick starts from the
 * made frame again, the points do not accumulate changes; what carries the motion on is the
 * offsets, angle and levels kept between ticks. RotateAreaJob() takes its scales from the shared
 * RotateScaleX and RotateScaleY, so these must be right before it is called.
 */
#include "output/effects_engine.h"

#include "core/lasting_owners.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "edit/rotate_xy.h"

#include <cstring>

EffectsEngineState EffectsEngine;

namespace {
// The two whole-buffer copies of a tick: the frame's 4096 slots and two spare ones.
constexpr int CopySlotCount = 4098;

// 32-bit arithmetic that wraps around on overflow.
inline int32_t WrapAdd(int32_t a, int64_t b)
{
    // Done in unsigned numbers because signed overflow is undefined. The 64-bit b lets callers
    // pass a negated speed without overflowing, even for the lowest int32_t.
    return int32_t(uint32_t(a) + uint32_t(uint64_t(b)));
}
inline int32_t WrapNeg(int32_t a)
{
    return int32_t(0u - uint32_t(a));
}
inline int32_t WrapMul(int64_t a, int64_t b)
{
    // Keeps the low 32 bits: 5000 times 1000000 gives 705032704.
    return int32_t(uint32_t(uint64_t(a) * uint64_t(b)));
}

// Adds dx to the X of all points (axis 0) or dy to their Y (axis 1).
void ShiftAxis(int axis, int32_t by)
{
    for (int p = 0; p < TransformPointCount; ++p)
        JobBuffer[2 * p + axis] = WrapAdd(JobBuffer[2 * p + axis], by);
}

// Swings the offset between about -5 and +5 times level, turning after the bound has been passed.
// With level 10 and speed 20 it goes 20, 40, 60, then back to 40.
void MoveAxis(int32_t speed, int32_t level, int32_t& offset, uint8_t& rising)
{
    if (rising == 1) {
        offset = WrapAdd(offset, speed);
        if (5 * int64_t(level) < offset)
            rising = 0;
    } else {
        offset = WrapAdd(offset, -int64_t(speed));
        if (-5 * int64_t(level) > offset)
            rising = 1;
    }
}

// Movement off: a positive offset comes down by 20 while above 21, then by 1;
// a negative one goes up by 21 and may pass 0.
void DriftAxis(int axis, int32_t& offset)
{
    // The positive step ends at 0 or above, so the second branch cannot run in the same tick. From
    // -10 the offset jumps to 11, then counts down by 1 per tick.
    if (offset > 0) {
        offset -= offset > 21 ? 20 : 1;
        ShiftAxis(axis, WrapMul(offset, 1000000));
    }
    if (offset < 0) {
        offset = WrapAdd(offset, 21);
        ShiftAxis(axis, WrapMul(offset, 1000000));
    }
}

void Movement(const EffectsInput& in)
{
    // The offsets outlive the switch, so turning movement off lets the picture drift back from
    // where it was instead of jumping to the centre.
    if (in.moveOn == 1) {
        MoveAxis(in.moveSpeedX, in.moveLevelX, MoveOffsetX, MoveRisingX);
        MoveAxis(in.moveSpeedY, in.moveLevelY, MoveOffsetY, MoveRisingY);
        ShiftAxis(0, WrapMul(MoveOffsetX, 1000000));
        ShiftAxis(1, WrapMul(MoveOffsetY, 1000000));
    } else {
        DriftAxis(0, MoveOffsetX);
        DriftAxis(1, MoveOffsetY);
    }
}

void RotationEffect(const EffectsInput& in)
{
    const int32_t s = in.rotateSpeed;
    switch (in.rotateMode) {
    case 1:
        // The turn uses the present angle and the step prepares the next tick: at 350 with speed
        // 20 the frame turns by 350, and 370 is stored as 10.
        RotateAreaJob(EffectAngle);
        EffectAngle = WrapAdd(EffectAngle, s);
        if (EffectAngle >= 360)
            EffectAngle -= 360;
        break;
    case 2:
        RotateAreaJob(EffectAngle);
        EffectAngle = WrapAdd(EffectAngle, -int64_t(s));
        if (EffectAngle <= 0)
            EffectAngle += 360;
        break;
    case 3:
        // The angle runs from 0 to rotateSwing, and taking off half centres it: a swing of 90 goes
        // from about -45 to 45.
        RotateAreaJob(WrapAdd(EffectAngle, -int64_t(in.rotateSwing / 2)));
        if (SwingFalling == 1) {
            EffectAngle = WrapAdd(EffectAngle, -int64_t(s));
            if (EffectAngle < 0)
                SwingFalling = 0;
        } else {
            EffectAngle = WrapAdd(EffectAngle, s);
            if (in.rotateSwing < EffectAngle)
                SwingFalling = 1;
        }
        break;
    default:
        break;
    }
}

// Moves the level back and forth between lower and 100, possibly a step beyond: 95 with speed 10
// becomes 105 and then falls.
void SizeStep(int32_t speed, int32_t lower, int32_t& level, uint8_t& falling)
{
    if (falling == 1) {
        level = WrapAdd(level, -int64_t(speed));
        if (lower >= level)
            falling = 0;
    } else {
        level = WrapAdd(level, speed);
        if (level >= 100)
            falling = 1;
    }
}

void SizeEffect(const EffectsInput& in)
{
    switch (in.sizeMode) {
    case 1:
        RotateScaleX = SizeLevelX / 100.0L;
        RotateScaleY = SizeLevelY / 100.0L;
        // An angle of 0 leaves scaling alone; a level of 50 halves that axis.
        RotateAreaJob(0);
        SizeStep(in.sizeSpeedX, in.sizeLevelX, SizeLevelX, SizeFallingX);
        SizeStep(in.sizeSpeedY, in.sizeLevelY, SizeLevelY, SizeFallingY);
        break;
    case 2:
        // Here the X level drives both axes, and the Y level rests where it was.
        RotateScaleX = RotateScaleY = SizeLevelX / 100.0L;
        RotateAreaJob(0);
        SizeStep(in.sizeSpeedX, in.sizeLevelX, SizeLevelX, SizeFallingX);
        break;
    default:
        break;
    }
}
} // namespace

// Fills the switches and beam settings; speeds and levels in input keep what the caller put there.
void ReadEffectSlots(const int32_t* settings, EffectsInput& input)
{
    input.moveOn = settings[Slot::MoveOn];
    input.rotateMode = settings[Slot::RotateMode];
    input.sizeMode = settings[Slot::SizeMode];
    input.exchangeXY = settings[Slot::ExchangeXY];
    input.invertX = settings[Slot::InvertX];
    input.invertY = settings[Slot::InvertY];
    input.beamPosX = settings[Slot::BeamPosX];
    input.beamPosY = settings[Slot::BeamPosY];
    input.beamSizeX = settings[Slot::BeamSizeX];
    input.beamSizeY = settings[Slot::BeamSizeY];
    input.beamRotate = settings[Slot::BeamRotate];
}

void RotateAreaJob(int32_t angle)
{
    AffineTurn(angle, RotateScaleX, RotateScaleY).applyToPoints(JobBuffer, TransformPointCount);
}

void EffectsStep(const EffectsInput& in)
{
    std::memcpy(JobBuffer, MadeBuffer, CopySlotCount * sizeof(int32_t));
    std::memcpy(JobAttr, MadeAttr, KadrAttrCount * sizeof(PointAttr));
    Movement(in);
    // The last tick left the beam size in these, and the rotation effect would otherwise scale by
    // it.
    RotateScaleX = RotateScaleY = 1.0L;
    RotationEffect(in);
    SizeEffect(in);

    // Beam rotation, position (before the size, which scales it too) and size.
    RotateScaleX = RotateScaleY = 1.0L;
    // 127 is the neutral value, and one unit is one degree.
    RotateAreaJob(WrapAdd(in.beamRotate, -127));
    // 127 is the centre here too: 137 shifts the points by 50000000.
    ShiftAxis(0, WrapMul(int64_t(in.beamPosX) - 127, 5000000));
    ShiftAxis(1, WrapMul(int64_t(in.beamPosY) - 127, 5000000));
    // The size runs from 0.4 at 0 and reaches 1.0 at 240.
    RotateScaleX = in.beamSizeX / 400.0L + 0.4L;
    RotateScaleY = in.beamSizeY / 400.0L + 0.4L;
    RotateAreaJob(0);

    // The exchange precedes the inversions, so with both on, invertX negates what was Y before.
    if (in.exchangeXY == 1) {
        for (int p = 0; p < TransformPointCount; ++p) {
            const int32_t x = JobBuffer[2 * p];
            JobBuffer[2 * p] = JobBuffer[2 * p + 1];
            JobBuffer[2 * p + 1] = x;
        }
    }
    if (in.invertX == 1)
        for (int p = 0; p < TransformPointCount; ++p)
            JobBuffer[2 * p] = WrapNeg(JobBuffer[2 * p]);
    if (in.invertY == 1)
        for (int p = 0; p < TransformPointCount; ++p)
            JobBuffer[2 * p + 1] = WrapNeg(JobBuffer[2 * p + 1]);

    // UsbBuffer is written in this one copy, after the last step, so half-transformed points stay
    // in JobBuffer.
    std::memcpy(UsbBuffer, JobBuffer, CopySlotCount * sizeof(int32_t));
    std::memcpy(UsbAttr, JobAttr, KadrAttrCount * sizeof(PointAttr)); // point j keeps its colour and blanking
}

void ResetEffectsState()
{
    // Assigning a fresh struct also covers fields added to it later, with their default values.
    EffectsEngine = EffectsEngineState{};
}

namespace {
const LastingOwner registered("effects engine", ResetEffectsState);
} // namespace
