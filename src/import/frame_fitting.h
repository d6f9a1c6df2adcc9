#pragma once
// A drawing in the show's units written into one frame: each stroke begins
// with its first point blanked (the beam moves there dark) and lights the
// rest. A drawing of more than a frame's 2045 points is first simplified
// (Douglas-Peucker, the smallest tolerance that fits), then, where even two or
// three points a stroke are too many, its smallest strokes are left out.
#include "core/point_attr.h"
#include "import/drawing.h"

#include <cstdint>

struct FrameFit {
    int points = 0;            // written (Leng + 1); 0 for an empty drawing
    int strokes = 0;           // strokes written
    int sourcePoints = 0;      // the drawing's points
    int simplifiedStrokes = 0; // strokes that lost points
    int droppedStrokes = 0;    // strokes left out whole
    double tolerance = 0;      // the simplification's, in show units; 0 when none
    bool simplified() const { return simplifiedStrokes > 0 || droppedStrokes > 0; }
};

// The drawing reduced to at most budget points (strokes of at least two).
Drawing FitIntoPoints(const Drawing& drawing, int budget, FrameFit* fit);

// Writes the drawing (reduced to 2045 points) into a frame's 4096 slots and
// its 2048 attributes: points 0 .. n - 1, Leng = n - 1, zeros past the points.
// An empty drawing writes the single point (0, 0), blanked. Coordinates are
// clamped into the picture (±10^9).
FrameFit WriteDrawingIntoFrame(const Drawing& drawing, int32_t* frameSlots, PointAttr* frameAttrs);
