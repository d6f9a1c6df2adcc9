#pragma once
// Fits a frame of more points than the store holds into maxPoints, keeping its
// drawing: first the points that repeat their predecessor go, then those on the
// straight segment between their neighbours (within one ILDA unit, where the
// segment keeps the colour and blanking it had), then points evenly.
#include "interchange/ilda_model.h"

#include <vector>

std::vector<IldaPoint> ReduceIldaPoints(const std::vector<IldaPoint>& points, size_t maxPoints);
