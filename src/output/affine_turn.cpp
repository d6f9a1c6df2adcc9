/*
 * Works out sine and cosine for whole degrees and turns buffers of points with them.
 */
#include "output/affine_turn.h"

#include <cmath>
#include <numbers>

void SinCosDegrees(int32_t degrees, long double& s, long double& c)
{
    // The remainder keeps the sign, so -90 becomes 270: quadrant 3, rest 0, sine -1, cosine 0.
    int64_t d = int64_t(degrees) % 360;
    if (d < 0)
        d += 360;
    const int quadrant = int(d / 90);
    const int rest = int(d % 90);
    long double sr = 0.0L;
    long double cr = 1.0L;
    if (rest != 0) {
        const long double r = rest * (std::numbers::pi_v<long double> / 180.0L);
        sr = std::sin(r);
        cr = std::cos(r);
    }
    // The quadrant swaps and negates the pair: 120 is quadrant 1, rest 30, giving sine cos 30 and
    // cosine -sin 30.
    switch (quadrant) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
    }
}

EffectTurn::EffectTurn(int32_t angle, long double scaleX, long double scaleY)
{
    long double s, c;
    SinCosDegrees(angle, s, c);
    xx_ = double(c * scaleX);
    xy_ = double(s * scaleX);
    yx_ = double(s * scaleY);
    yy_ = double(c * scaleY);
}

void EffectTurn::applyToPoints(int32_t* slots, int count) const
{
    for (int p = 0; p < count; ++p) {
        // Both results are computed before either is stored, as each needs the old X and Y.
        const PointXY q = apply(slots[2 * p], slots[2 * p + 1]);
        slots[2 * p] = q.x;
        slots[2 * p + 1] = q.y;
    }
}
