#pragma once
// A drawing made from outside content (text, a vector file, a traced picture):
// strokes, each a polyline in one colour, drawn one after another with the beam
// off between them. Coordinates are doubles in the drawing's own units until
// FitDrawing places them in the show's (Y pointing down, ±10^9 the edge).
#include "core/point_attr.h"

#include <QPointF>
#include <QRectF>

#include <vector>

struct DrawnStroke {
    std::vector<QPointF> points; // at least one; a closed stroke repeats its first point last
    PointColour colour = StartColour;
};

struct Drawing {
    std::vector<DrawnStroke> strokes;

    QRectF bounds() const;    // of every point; empty for no point
    int pointCount() const;   // of every stroke
    void append(const Drawing& other);
};

// Moves and scales the drawing uniformly so that its bounds are centred in
// target and as large as fits (an empty or single-point drawing is centred).
Drawing FitDrawing(const Drawing& drawing, const QRectF& target);

// The show's picture as a box: ±extent on both axes, extent at most 10^9.
QRectF ShowBox(double extent = 1e9);
