#pragma once
// Frame range operations on the show: whole-frame block copies of the points
// and their attributes, bounded to frames 0 .. 999.
#include <cstdint>

// Reverses frames b .. f: for i = 0 .. (f - b) / 2 (truncating toward zero;
// nothing when that is negative) frames b + i and f - i exchange all 4096
// slots and their attributes. Pairs with an index outside 0 .. 999 are skipped.
void ReverseKadrRange(int b, int f);

// Copies frames b .. f, in ascending order, to t onward (frame t + i := frame
// b + i); only the frames whose target lies within 0 .. 999 are written.
// Returns the index of the last frame of the show afterwards:
// t + (f - b), bounded to 0 .. 999, whether or not anything was copied.
int32_t CopyKadrRange(int b, int f, int t);

// Frames b .. f (those of them in 0 .. 999) take the drawing colour at every
// point; blanked points stay blanked.
void RepaintKadrRange(int64_t b, int64_t f);
