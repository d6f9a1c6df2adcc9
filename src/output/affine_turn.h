#pragma once
// One rotation pass of the effects engine as an affine transform: the sine and
// cosine of the angle are computed once per pass instead of once per point.
// It turns a point exactly as RotateXY(x, y, angle + 180) does (by angle degrees,
// then X times scaleX and Y times scaleY, rounded up and wrapped to 32 bits with
// CeilingToSlot); the results stay within one unit of RotateXY's.
#include "edit/rotate_xy.h"

#include <cstdint>

class EffectTurn {
public:
    EffectTurn(int32_t angle, long double scaleX, long double scaleY);

    PointXY apply(int32_t x, int32_t y) const
    {
        const long double lx = x;
        const long double ly = y;
        return {CeilingToSlot(lx * xx_ + ly * xy_), CeilingToSlot(ly * yy_ - lx * yx_)};
    }

    // Turns points 0 .. count - 1 of a buffer of (X, Y) pairs in place.
    void applyToPoints(int32_t* slots, int count) const;

private:
    long double xx_, xy_, yx_, yy_; // cos * sx, sin * sx, sin * sy, cos * sy
};

// Sine and cosine of a whole number of degrees; exact at multiples of 90.
void SinCosDegrees(int32_t degrees, long double& s, long double& c);
