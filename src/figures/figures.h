#pragma once
// Figure generators: parametric figures written into MadeBuffer from the figure
// slots of the SettingsBlock and copied into the current frame (MadeToTape).
// Sizes scale by 4,000,000 units per step of a size bar (the grid uses 7,000,000
// per two steps). All coordinates are signed 32-bit and wrap on overflow.
#include <cstdint>

// MadeBuffer point at which the next line segment starts; the line-built
// figures also read it as their point count.
extern int32_t PointCursor;

// Line builders never start a step past this point index.
inline constexpr int32_t LineCursorLimit = 2000;
// The hot-point line is mirrored back on itself, so its forward path ends with
// the cursor at most here (the mirror then reaches point 2 * 1022 - 1 = 2043).
inline constexpr int32_t HotPathCursorLimit = 1022;

// Spacing of the points along generated lines for a density bar position:
// (density div 10 + 1) * 4,000,000.
int32_t PointStep(int32_t density);

// Polar point: a = ceil(sin(angle deg) * radiusA), b = ceil(cos(angle deg) * radiusB),
// in 80-bit extended precision, kept to the low 32 bits.
struct SinusPoint {
    int32_t a;
    int32_t b;
    bool operator==(const SinusPoint&) const = default;
};
SinusPoint Sinus(int32_t angle, int32_t radiusA, int32_t radiusB);

// Appends points 0 .. n again in reverse order behind point n (point j goes to
// 2n + 1 - j) and sets Leng to 2n - 1. Copies that would land beyond point 2044
// are not written.
void MadeHalf(int32_t n);

// Appends a straight segment from (x1, y1) towards (x2, y2) at PointCursor with
// points `step` apart along the longer axis; a segment that would take the
// cursor past 2000 is dropped whole.
void madeBrethenxem(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t step);

// Axis-parallel runs at PointCursor: horizontal from x `from` to x `to` at y, and
// vertical from y `from` to y `to` at x. Each sets PointCursor and Leng to the
// run's end point.
void madeLineGor(int32_t from, int32_t to, int32_t y, int32_t step);
void madeLineVert(int32_t from, int32_t to, int32_t x, int32_t step);

// Grid sub-figures; called with +hx, -hx, +hy, -hy. Each ends with Leng -= 1.
void madeSetka1(int32_t px, int32_t nx, int32_t py, int32_t ny, int32_t step); // cross
void madeSetka2(int32_t px, int32_t nx, int32_t py, int32_t ny, int32_t step); // thirds grid
void madeSetka3(int32_t px, int32_t nx, int32_t py, int32_t ny, int32_t step); // halves grid
void madeKwadrat(int32_t px, int32_t nx, int32_t py, int32_t ny, int32_t step); // frame

// The generators. Each reads the figure slots, writes MadeBuffer and its Leng,
// lights every point of MadeBuffer in the drawing colour and ends with
// MadeToTape. Those that build lines take the density bar position.
void GreateCucle();                      // kind 1: circle and Lissajous figures
void GreateSpiral();                     // kind 2
void GreateSetka(int32_t density);       // kind 3: grids, crosses and frames
void GreateMnogoUglov(int32_t density);  // kind 4: polygon
void GreateStars(int32_t density);       // kind 5
void GreatePika(int32_t density);        // kind 6: pointed figure
void GreateHotPix(int32_t density);      // kind 7: line with hot points
void GreateSinus();                      // kind 8

// Runs the generator of the kind; false (nothing generated) for a kind outside 1 .. 8.
bool GreateFigureOfKind(int32_t kind, int32_t density);

// Brings PointCursor, the animated channels and the effect block back to their start.
void ResetFigureState();
