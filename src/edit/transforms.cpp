/*
 * Edits a frame's points in place and forms the amounts for shifting and scaling. A frame is read
 * as slot pairs, X at 2 * p and Y at 2 * p + 1, and sums run on uint32_t because signed overflow
 * is undefined in C++.
 */
#include "edit/transforms.h"

#include "core/store.h"
#include "edit/rotate_xy.h"

namespace {
int32_t* PointsOf(int k)
{
    // ClampKadr bounds k first, so an index out of range edits an end frame.
    return Kadr(ClampKadr(k));
}

int32_t Wrap(uint32_t v)
{
    return static_cast<int32_t>(v);
}
} // namespace

void MirrorKadrX(int k)
{
    int32_t* frame = PointsOf(k);
    for (int p = 0; p < TransformPointCount; ++p)
        frame[2 * p] = Wrap(0u - static_cast<uint32_t>(frame[2 * p]));
}

void MirrorKadrY(int k)
{
    int32_t* frame = PointsOf(k);
    for (int p = 0; p < TransformPointCount; ++p)
        frame[2 * p + 1] = Wrap(0u - static_cast<uint32_t>(frame[2 * p + 1]));
}

void ShiftKadr(int k, int32_t dx, int32_t dy)
{
    int32_t* frame = PointsOf(k);
    const uint32_t ux = static_cast<uint32_t>(dx);
    const uint32_t uy = static_cast<uint32_t>(dy);
    for (int p = 0; p < TransformPointCount; ++p) {
        frame[2 * p] = Wrap(static_cast<uint32_t>(frame[2 * p]) + ux);
        frame[2 * p + 1] = Wrap(static_cast<uint32_t>(frame[2 * p + 1]) + uy);
    }
}

int32_t ShiftDistance(int32_t step)
{
    // A step of 2148 gives 2,148,000,000, past int32_t, and comes out as -2,146,967,296.
    return Wrap(static_cast<uint32_t>(step) * 1000000u);
}

long double EnlargeFactor(int32_t step)
{
    return 1.0L + static_cast<long double>(step) / 100.0L;
}

long double ShrinkFactor(int32_t step)
{
    return 1.0L - static_cast<long double>(step) / 100.0L;
}

void SetRotateScales(long double sx, long double sy)
{
    RotateScaleX = sx;
    RotateScaleY = sy;
}
