#pragma once
// One rotation pass of the effects engine as an affine transform: the sine and
// cosine of the angle are computed once per pass instead of once per point.
// It turns a point exactly as RotateXY(x, y, angle + 180) does (by angle degrees,
// then X times scaleX and Y times scaleY, rounded up and wrapped to 32 bits as
// CeilingToSlot does); the results stay within one unit of RotateXY's.
#include "edit/rotate_xy.h"

#include <cstdint>

class EffectTurn {
public:
    EffectTurn(int32_t angle, long double scaleX, long double scaleY);

    PointXY apply(int32_t x, int32_t y) const
    {
        const double dx = x;
        const double dy = y;
        return {Ceiling(dx * xx_ + dy * xy_), Ceiling(dy * yy_ - dx * yx_)};
    }

    // Turns points 0 .. count - 1 of a buffer of (X, Y) pairs in place.
    void applyToPoints(int32_t* slots, int count) const;

    // CeilingToSlot for a double: the integer part toward zero reduced to its low
    // 32 bits, plus 1 when the fraction is positive; 0 beyond 64 bits.
    static int32_t Ceiling(double v)
    {
        if (!(v > -9.2233720368547758e18 && v < 9.2233720368547758e18))
            return 0;
        const int64_t whole = static_cast<int64_t>(v);
        uint32_t low = static_cast<uint32_t>(whole);
        if (v > static_cast<double>(whole))
            ++low;
        return static_cast<int32_t>(low);
    }

private:
    // The products are formed in double: a coordinate below 2^33 carries an error
    // far below one unit, so the ceiling differs from RotateXY's by at most one.
    double xx_, xy_, yx_, yy_; // cos * sx, sin * sx, sin * sy, cos * sy
};

// Sine and cosine of a whole number of degrees; exact at multiples of 90.
void SinCosDegrees(int32_t degrees, long double& s, long double& c);
