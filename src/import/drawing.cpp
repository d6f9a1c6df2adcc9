/*
 * Measures, joins and places drawings made of coloured strokes. FitDrawing takes the box from
 * bounds and scales a copy into the target, leaving its argument unchanged.
 */
#include "import/drawing.h"

#include <algorithm>
#include <cmath>

QRectF Drawing::bounds() const
{
    // The first point seeds the box, so a drawing away from the origin does not stretch to (0, 0).
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const DrawnStroke& s : strokes)
        for (const QPointF& p : s.points) {
            if (!any) {
                x0 = x1 = p.x();
                y0 = y1 = p.y();
                any = true;
                continue;
            }
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
    return any ? QRectF(QPointF(x0, y0), QPointF(x1, y1)) : QRectF();
}

int Drawing::pointCount() const
{
    size_t n = 0;
    for (const DrawnStroke& s : strokes)
        n += s.points.size();
    return int(std::min<size_t>(n, size_t(INT32_MAX)));
}

void Drawing::append(const Drawing& other)
{
    strokes.insert(strokes.end(), other.strokes.begin(), other.strokes.end());
}

Drawing FitDrawing(const Drawing& drawing, const QRectF& target)
{
    const QRectF from = drawing.bounds();
    const double w = from.width(), h = from.height();
    double scale = 1;
    // A side of zero length gives infinity, so the other one decides; 100 by 50 into 200 by 200
    // scales by min(2, 4) = 2. With both sides zero the scale stays 1.
    if (w > 0 || h > 0)
        scale = std::min(w > 0 ? target.width() / w : INFINITY, h > 0 ? target.height() / h : INFINITY);
    const QPointF c = from.center(), to = target.center();
    Drawing out = drawing;
    for (DrawnStroke& s : out.strokes)
        for (QPointF& p : s.points)
            p = to + (p - c) * scale;
    return out;
}

QRectF ShowBox(double extent)
{
    extent = std::clamp(extent, 0.0, 1e9);
    return QRectF(QPointF(-extent, -extent), QPointF(extent, extent));
}
