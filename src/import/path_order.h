#pragma once
// The order in which the scanners draw a frame's lit paths: reordered and
// reversed to shorten the blanked travel between them. A frame repeats, so the
// travel back from the last path to the first counts too. A greedy nearest
// neighbour start (either end of every path) is improved by 2-opt (which also
// reverses paths) and by moving runs of one to three paths elsewhere, until no
// move shortens it.
#include "core/point_attr.h"

#include <QPointF>

#include <cstdint>
#include <vector>

struct StrokeEnds {
    QPointF start, end;
};
struct StrokeVisit {
    int stroke = 0;
    bool reversed = false;
    friend bool operator==(const StrokeVisit&, const StrokeVisit&) = default;
};
using StrokeTour = std::vector<StrokeVisit>;

// The blanked travel of visiting the paths in this order, back to the first.
double TourTravel(const std::vector<StrokeEnds>& ends, const StrokeTour& tour);
// Each path once, in order, none reversed.
StrokeTour SourceTour(int count);
StrokeTour GreedyTour(const std::vector<StrokeEnds>& ends);
// 2-opt and run moves from tour until neither shortens it.
StrokeTour ImproveTour(const std::vector<StrokeEnds>& ends, StrokeTour tour);
// Greedy then improved; never longer than the source order (which it then keeps).
StrokeTour BestTour(const std::vector<StrokeEnds>& ends);

// A frame's lit paths: a path is a blanked point (where the beam arrives dark)
// and the lit points after it; a frame that starts lit starts a path at point 0.
struct FramePath {
    int first = 0, last = 0; // point indices, first the arrival point
};
std::vector<FramePath> FramePaths(const int32_t* slots, const PointAttr* attrs, int pointCount);

struct PathOrderReport {
    int paths = 0;
    double travelBefore = 0; // blanked travel in show units, source order
    double travelAfter = 0;  // after (equal to before when the frame is kept)
    bool changed = false;
    int pointsBefore = 0, pointsAfter = 0; // blanked points between paths are not kept
};

// Reorders frame's lit paths in place (points 0 .. Leng, bounded to the frame):
// each path keeps its points and colours (reversed, each segment keeps its
// colour); the frame changes only where the travel gets shorter.
PathOrderReport OptimiseFrameOrder(int32_t* frameSlots, PointAttr* frameAttrs);
