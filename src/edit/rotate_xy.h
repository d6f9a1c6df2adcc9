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

// Rotates and scales points 0 .. 2040 of frame CurrentKadr by angle degrees
// (RotateXY with offset -(angle + 180): a turn by +angle from +X toward +Y).
void RotateAreaTape(int32_t angle);

// The same turn-and-scale as RotateXY(x, y, angle + 180) with RotateScaleX = sx
// and RotateScaleY = sy, the offset convention of the effects engine's
// RotateAreaJob(angle): a turn by -angle degrees from +X toward +Y, that is
//   x' = ceiling(sx * ( x*cos(angle) + y*sin(angle)))
//   y' = ceiling(sy * (-x*sin(angle) + y*cos(angle)))
// as an affine map whose sine and cosine are computed once per pass (the angle
// is reduced to 0 .. 359 exactly, so quarter turns are exact). Each coordinate
// stays within one unit of RotateXY's (counted modulo 2^32, as both wrap); only
// the last unit may differ, since RotateXY's step-by-step form carries its own
// rounding noise into the ceiling (at the origin RotateXY gives 0 or 1 where
// this gives 0). It reads neither RotateScaleX nor RotateScaleY. The effects
// engine turns its 2041 points with it every 30 ms; the frame commands keep
// RotateXY step by step.
struct AffineTurn {
    AffineTurn(int32_t angle, long double sx, long double sy);
    PointXY apply(int32_t x, int32_t y) const
    {
        const double fx = x;
        const double fy = y;
        return {Ceiling(xx * fx + xy * fy), Ceiling(yx * fx + yy * fy)};
    }
    // Turns points 0 .. count - 1 of a buffer of (X, Y) slot pairs in place.
    void applyToPoints(int32_t* slots, int count) const
    {
        for (int p = 0; p < count; ++p) {
            const PointXY q = apply(slots[2 * p], slots[2 * p + 1]);
            slots[2 * p] = q.x;
            slots[2 * p + 1] = q.y;
        }
    }
    // CeilingToSlot for a double: the products stay far below 2^62, where a
    // plain conversion truncates exactly.
    static int32_t Ceiling(double v)
    {
        if (!(v > -4.6e18 && v < 4.6e18)) [[unlikely]]
            return CeilingToSlot(static_cast<long double>(v));
        const int64_t truncated = static_cast<int64_t>(v);
        uint32_t low = static_cast<uint32_t>(truncated);
        if (v > static_cast<double>(truncated))
            ++low;
        return static_cast<int32_t>(low);
    }
    // Computed in double: the error of a product stays below 1e-5 units.
    double xx, xy, yx, yy;
};

// Sine and cosine of a whole number of degrees, the angle reduced modulo 360
// exactly first; exact at multiples of 90.
void SinCosDegrees(int32_t degrees, long double& s, long double& c);

void ResetRotateScales();
