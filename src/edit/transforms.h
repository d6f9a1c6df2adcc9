#pragma once
// Mirror, shift and the scale factors of the frame commands. They work on
// points 0 .. 2040 of a frame (slots 0 .. 4081); the slots after them, Leng
// among them, are never touched. All arithmetic wraps modulo 2^32.
#include <cstdint>

// X := -X (MirrorKadrX) or Y := -Y (MirrorKadrY) for points 0 .. 2040 of frame k.
void MirrorKadrX(int k);
void MirrorKadrY(int k);

// Adds dx to every X and dy to every Y of points 0 .. 2040 of frame k.
void ShiftKadr(int k, int32_t dx, int32_t dy);

// The shift distance of a shift step: step * 1,000,000 formed in 32 bits.
int32_t ShiftDistance(int32_t step);

// The rotation angle in degrees of a rotation setting (127 turns by 0).
constexpr int32_t RotationAngle(int32_t setting) { return setting - 127; }

// Scale factors of enlarge and shrink for a size step in percent:
// 1 + step / 100 and 1 - step / 100 in extended precision.
long double EnlargeFactor(int32_t step);
long double ShrinkFactor(int32_t step);

// Sets RotateScaleX and RotateScaleY.
void SetRotateScales(long double sx, long double sy);
