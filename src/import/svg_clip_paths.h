#pragma once
// Clip paths, which Qt SVG's renderer does not apply, made visible to the
// recording device: each element that names a clip path (clip-path="url(#id)",
// as an attribute or in its style) is preceded in the file by the clip path's
// shapes, in the element's own user space and painted in a marker colour, and
// followed by an end marker. The device collects the marked shapes as the clip
// region and cuts what the element draws to it. A clip path in the units of
// the element's bounding box is left unapplied.
#include <QByteArray>
#include <QColor>
#include <QPainterPath>

#include <vector>

// The file with the clip paths' markers; the same bytes when it names none.
QByteArray WithClipPathMarkers(const QByteArray& svg);

// The markers, by their colour and the painter's opacity: a shape of clip k's
// region, the end of a clipped element.
bool IsClipRegionMarker(const QColor& c, double opacity, int* clip);
bool IsClipEndMarker(const QColor& c, double opacity);

using Polyline = std::vector<QPointF>;
// The parts of the line inside the region (its fill), in order.
std::vector<Polyline> CutToRegion(const Polyline& line, const QPainterPath& region);
