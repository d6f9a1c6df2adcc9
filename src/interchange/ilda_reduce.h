#pragma once
// Fits a frame of more points than the store holds into exactly maxPoints,
// keeping its drawing. A frame is lit strokes (runs of lit points) joined by
// blanked moves; the segment into a point takes that point's colour. Always
// kept: the first and the last point, every stroke's last point and its blanked
// arrival (the last blanked point before it), so that every dot (an arrival and
// lit points at one place) keeps its arrival and a lit point. The other points
// come back one at a time, the one whose loss would move the drawing most
// first, measured in ILDA units from the straight segment that replaces it:
// lit points further than one unit off that segment, then the points where a
// stroke's colour changes, then the other lit points, then blanked points.
// Where even the kept points do not fit, whole strokes go with their blanked
// arrivals, the shortest first.
#include "interchange/ilda_model.h"

#include <vector>

struct IldaReduction {
    std::vector<IldaPoint> points;
    int droppedStrokes = 0; // whole strokes that could not fit
};

IldaReduction ReduceIldaPoints(const std::vector<IldaPoint>& points, size_t maxPoints);
