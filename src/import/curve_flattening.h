#pragma once
// Curves made into polylines with the points where the curvature is: a cubic
// Bézier is split until each piece lies within `tolerance` of its chord, so a
// straight run costs two points and a tight bend many.
#include <QPainterPath>
#include <QPointF>

#include <vector>

using Polyline = std::vector<QPointF>;

// Appends the curve from p0 (already in out) through control points c1, c2 to p3.
void FlattenCubic(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double tolerance, Polyline& out);

// Every subpath of path (after transform) as a polyline; a closed subpath ends
// on its first point. tolerance is in the transformed units; at most
// maxPoints in all (the rest of a path is cut and *cut set).
std::vector<Polyline> FlattenPath(const QPainterPath& path, const QTransform& transform, double tolerance,
                                  size_t maxPoints = 10'000'000, bool* cut = nullptr);
