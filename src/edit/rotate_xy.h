#pragma once
// Rotation and scaling of one point in 80-bit extended precision, rounding up.
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the point rotation needs the x87 80-bit extended type (64-bit mantissa)");

// Factors by which RotateXY multiplies its X and Y results; every caller sets
// both right before it rotates.
extern long double RotateScaleX;
extern long double RotateScaleY;

struct PointXY {
    int32_t x;
    int32_t y;
    bool operator==(const PointXY&) const = default;
};

// The integer part toward zero reduced to its low 32 bits, plus 1 when the
// fraction is positive.
int32_t CeilingToSlot(long double v);

// Turns (x, y) by -(offset + 180) degrees (from +X toward +Y) and scales it by
// RotateScaleX, RotateScaleY, step by step as the editor always has.
PointXY RotateXY(int32_t x, int32_t y, int32_t offset);

// Rotates and scales points 0 .. 2040 of frame CurrentKadr by angle degrees.
void RotateAreaTape(int32_t angle);

void ResetRotateScales();
