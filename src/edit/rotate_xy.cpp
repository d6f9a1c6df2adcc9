/*
 * Turns points about the origin by whole degrees, in two ways. RotateXY finds a point's length and
 * angle, adds the offset and rounds through CeilingToSlot; RotateAreaTape runs it over the current
 * frame in place. AffineTurn instead builds four factors from SinCosDegrees. RotateXY applies the
 * shared RotateScaleX and RotateScaleY after the turn, while AffineTurn takes its scales as
 * arguments.
 */
#include "edit/rotate_xy.h"

#include "core/lasting_owners.h"
#include "core/store.h"

#include <cmath>
#include <numbers>

long double RotateScaleX = 1.0L;
long double RotateScaleY = 1.0L;

namespace {
constexpr long double Pi = std::numbers::pi_v<long double>;
}

// Rounds up and keeps the low 32 bits: 2.3 gives 3, -2.7 gives -2, and 2^31 wraps to -2^31. NaN
// and the infinities give 0.
int32_t CeilingToSlot(long double v)
{
    // Within +-2^62 the conversion truncates toward zero exactly (NaN fails the test).
    if (v > -4.6116860184273879e18L && v < 4.6116860184273879e18L) {
        const int64_t truncated = static_cast<int64_t>(v);
        uint32_t low = static_cast<uint32_t>(truncated);
        if (v > static_cast<long double>(truncated)) // a positive fraction
            ++low;
        return static_cast<int32_t>(low);
    }
    if (!std::isfinite(v))
        return 0;
    // This far out the value is a whole number; its remainder by 2^32 is exact
    // and is its low 32 bits.
    long double rest = std::fmod(std::trunc(v), 4294967296.0L);
    // fmod keeps the sign of v, and a negative value must not reach the unsigned conversion.
    if (rest < 0)
        rest += 4294967296.0L;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(rest)));
}

PointXY RotateXY(int32_t x, int32_t y, int32_t offset)
{
    const long double ax = std::fabs(static_cast<long double>(x));
    const long double ay = std::fabs(static_cast<long double>(y));
    const long double larger = ax > ay ? ax : ay;
    const long double smaller = ax > ay ? ay : ax;
    long double d = 0;
    if (larger > 0) {
        const long double ratio = smaller / larger;
        d = larger * std::sqrt(1.0L + ratio * ratio);
    }
    // Only the point (0, 0) has no length; without this the division below would be 0 / 0.
    if (d == 0)
        d = 1e-10L;
    const long double v = static_cast<long double>(x) / d;
    const long double e = std::atan2(v, std::sqrt(1.0L - v * v)) * (180.0L / Pi);
    long double t = e + 90.0L;
    // The arcsine above sees only x, so points with negative y are mirrored into the other half
    // turn.
    if (y < 0)
        t = 360.0L - t;
    t = t + 90.0L + static_cast<long double>(offset);
    const long double r = t * (Pi / 180.0L);
    return {CeilingToSlot(std::sin(r) * d * RotateScaleX), CeilingToSlot(std::cos(r) * d * RotateScaleY)};
}

void RotateAreaTape(int32_t angle)
{
    int32_t* frame = Kadr(ClampKadr(CurrentKadr));
    // With offset 0 RotateXY makes a half turn: (100, 0) gets t = 270 and goes to about x = -100.
    // The 180 cancels that, so angle 0 is no turn.
    const int32_t offset = -(angle + 180);
    for (int p = 0; p < TransformPointCount; ++p) {
        const PointXY q = RotateXY(frame[2 * p], frame[2 * p + 1], offset);
        frame[2 * p] = q.x;
        frame[2 * p + 1] = q.y;
    }
}

void SinCosDegrees(int32_t degrees, long double& s, long double& c)
{
    int64_t d = int64_t(degrees) % 360;
    if (d < 0)
        d += 360;
    const int quadrant = int(d / 90);
    const int rest = int(d % 90);
    long double sr = 0.0L;
    long double cr = 1.0L;
    // Multiples of 90 skip sin and cos and so come out exact: -90 becomes 270, quadrant 3 with
    // rest 0, giving s = -1 and c = 0.
    if (rest != 0) {
        const long double r = rest * (Pi / 180.0L);
        sr = std::sin(r);
        cr = std::cos(r);
    }
    switch (quadrant) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
    }
}

AffineTurn::AffineTurn(int32_t angle, long double sx, long double sy)
{
    long double s, c;
    SinCosDegrees(angle, s, c);
    xx = static_cast<double>(sx * c);
    xy = static_cast<double>(sx * s);
    yx = static_cast<double>(-sy * s);
    yy = static_cast<double>(sy * c);
}

void ResetRotateScales()
{
    RotateScaleX = 1.0L;
    RotateScaleY = 1.0L;
}

namespace {
const LastingOwner registered("rotate scales", ResetRotateScales);
} // namespace
