/*
 * Reduces a drawing to a budget of points and writes it into a frame's slots and attributes.
 * WriteDrawingIntoFrame asks FitIntoPoints for a drawing within the frame's capacity, then lays
 * the strokes one after another. The fitting returns a small drawing as it is; otherwise it first
 * drops the smallest strokes if even their least forms are too many, then searches by bisection
 * for the smallest tolerance at which the rest fits. Dropping has to come first, since no
 * tolerance can take a stroke below its least.
 */
#include "import/frame_fitting.h"

#include "core/store.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
double SegmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    // t is where p falls along the segment, held to its ends. For p (13, 4) and a segment from (0,
    // 0) to (10, 0), t is 1.3, cut to 1, and the distance is 5, not the 4 to the endless line. A
    // segment of no length gives the distance to a.
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + d * t - p;
    return std::hypot(q.x(), q.y());
}

// Douglas-Peucker on points [first, last], marking those kept.
void Simplify(const std::vector<QPointF>& pts, size_t first, size_t last, double tol, std::vector<char>& keep)
{
    // The two ends are not marked here: the caller must have set keep for first and last.
    std::vector<std::pair<size_t, size_t>> todo{{first, last}};
    while (!todo.empty()) {
        auto [a, b] = todo.back();
        todo.pop_back();
        if (b <= a + 1)
            continue;
        double worst = -1;
        size_t at = a;
        for (size_t k = a + 1; k < b; ++k) {
            const double d = SegmentDistance(pts[k], pts[a], pts[b]);
            if (d > worst) {
                worst = d;
                at = k;
            }
        }
        if (worst > tol) {
            keep[at] = 1;
            todo.push_back({a, at});
            todo.push_back({at, b});
        }
    }
}

std::vector<QPointF> SimplifiedStroke(const std::vector<QPointF>& pts, double tol)
{
    // Strokes of two points cannot lose any, and a tolerance of 0 means unchanged, even for points
    // lying on a straight line.
    if (pts.size() <= 2 || tol <= 0)
        return pts;
    std::vector<char> keep(pts.size(), 0);
    keep.front() = keep.back() = 1;
    const bool closed = pts.front() == pts.back();
    if (closed) {
        // A closed outline keeps its farthest point from the start, so that it
        // never collapses into a line of two equal points.
        size_t far = 1;
        double best = -1;
        // The last point is left out of the search, being equal to the first. With both ends and
        // the farthest point kept, a closed stroke has at least three points, the least that the
        // fitting reckons with.
        for (size_t k = 1; k + 1 < pts.size(); ++k) {
            const double d = std::hypot(pts[k].x() - pts[0].x(), pts[k].y() - pts[0].y());
            if (d > best) {
                best = d;
                far = k;
            }
        }
        keep[far] = 1;
        Simplify(pts, 0, far, tol, keep);
        Simplify(pts, far, pts.size() - 1, tol, keep);
    } else {
        Simplify(pts, 0, pts.size() - 1, tol, keep);
    }
    std::vector<QPointF> out;
    for (size_t k = 0; k < pts.size(); ++k)
        if (keep[k])
            out.push_back(pts[k]);
    return out;
}

DrawnStroke Drawable(const DrawnStroke& s)
{
    DrawnStroke out = s;
    if (out.points.size() == 1)
        out.points.push_back(out.points.front()); // a dot: dark to it, then lit on it
    return out;
}

size_t Count(const std::vector<DrawnStroke>& strokes)
{
    size_t n = 0;
    for (const DrawnStroke& s : strokes)
        n += s.points.size();
    return n;
}

int32_t Coordinate(double v)
{
    // True for NaN alone, which the clamp would let through. Infinities are clamped to ±10^9,
    // within int32_t, before the rounding.
    if (!(v == v))
        return 0;
    return int32_t(std::lround(std::clamp(v, -1e9, 1e9)));
}
} // namespace

Drawing FitIntoPoints(const Drawing& drawing, int budget, FrameFit* fit)
{
    FrameFit local;
    FrameFit& f = fit ? *fit : local;
    f = FrameFit{};
    // Counted before single dots are doubled, so for a drawing with dots the points written can
    // exceed this.
    f.sourcePoints = drawing.pointCount();
    std::vector<DrawnStroke> strokes;
    strokes.reserve(drawing.strokes.size());
    for (const DrawnStroke& s : drawing.strokes)
        if (!s.points.empty())
            strokes.push_back(Drawable(s));
    const size_t limit = size_t(std::max(budget, 0));
    Drawing out;
    // Where everything fits, nothing is simplified and the tolerance stays 0.
    if (Count(strokes) <= limit) {
        out.strokes = std::move(strokes);
        f.points = int(Count(out.strokes));
        f.strokes = int(out.strokes.size());
        return out;
    }
    // Each stroke at its least: two points, three for a closed outline.
    auto least = [](const DrawnStroke& s) { return size_t(s.points.size() > 2 && s.points.front() == s.points.back() ? 3 : 2); };
    size_t minimum = 0;
    for (const DrawnStroke& s : strokes)
        minimum += least(s);
    if (minimum > limit) {
        // Leave out the smallest strokes until the rest can fit.
        std::vector<size_t> order(strokes.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::vector<double> size(strokes.size());
        for (size_t k = 0; k < strokes.size(); ++k) {
            Drawing one;
            one.strokes.push_back(strokes[k]);
            const QRectF b = one.bounds();
            // A stroke's size is the diagonal of its bounds, so a long thin line ranks by its
            // length.
            size[k] = std::hypot(b.width(), b.height());
        }
        // Largest first; the stable sort keeps strokes of equal size in drawing order, so the same
        // drawing gives the same choice.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return size[a] > size[b]; });
        std::vector<char> kept(strokes.size(), 0);
        size_t used = 0;
        for (size_t k : order) {
            // Passing over a stroke does not end the loop, as a cheaper one may still fit. With a
            // limit of 5, an outline takes 3, a second would make 6 and is left out, and a line of
            // 2 then fills the 5.
            if (used + least(strokes[k]) > limit)
                continue;
            used += least(strokes[k]);
            kept[k] = 1;
        }
        std::vector<DrawnStroke> rest;
        // The kept strokes are gathered by index, not by size, so the beam draws them in their
        // original order.
        for (size_t k = 0; k < strokes.size(); ++k) {
            if (kept[k])
                rest.push_back(std::move(strokes[k]));
            else
                ++f.droppedStrokes;
        }
        strokes.swap(rest);
    }
    // The smallest tolerance that fits, by bisection over the drawing's size.
    Drawing all;
    all.strokes = strokes;
    const QRectF b = all.bounds();
    // No point lies farther from a chord than the diagonal of the bounds, so hi brings each stroke
    // to its least. The floor of 1e-6 matters when all points coincide: a tolerance of 0 would
    // simplify nothing.
    double lo = 0, hi = std::max(1e-6, std::hypot(b.width(), b.height()));
    std::vector<DrawnStroke> best;
    auto attempt = [&](double tol) {
        std::vector<DrawnStroke> made;
        made.reserve(strokes.size());
        // Each try starts from the full strokes, not from an earlier result, so errors do not add
        // up and index k means the same stroke in both lists.
        for (const DrawnStroke& s : strokes)
            made.push_back(DrawnStroke{SimplifiedStroke(s.points, tol), s.colour});
        return made;
    };
    best = attempt(hi);
    if (Count(best) > limit) { // only where strokes were dropped to their least and still do not fit
        while (Count(best) > limit && !best.empty()) {
            best.pop_back();
            ++f.droppedStrokes;
        }
    } else {
        // best holds the result for hi throughout, so it fits whenever the loop ends. Forty
        // halvings bring even a diagonal of 2 * 10^9 down to a gap of about 0.002 units.
        for (int i = 0; i < 40; ++i) {
            const double mid = (lo + hi) / 2;
            std::vector<DrawnStroke> made = attempt(mid);
            if (Count(made) <= limit) {
                hi = mid;
                best = std::move(made);
            } else {
                lo = mid;
            }
        }
        f.tolerance = hi;
    }
    // Dropping took strokes off the end alone, so the indices still match.
    for (size_t k = 0; k < best.size() && k < strokes.size(); ++k)
        if (best[k].points.size() < strokes[k].points.size())
            ++f.simplifiedStrokes;
    out.strokes = std::move(best);
    f.points = int(Count(out.strokes));
    f.strokes = int(out.strokes.size());
    return out;
}

FrameFit WriteDrawingIntoFrame(const Drawing& drawing, int32_t* frameSlots, PointAttr* frameAttrs)
{
    FrameFit fit;
    const Drawing fitted = FitIntoPoints(drawing, FramePointCount, &fit);
    int n = 0;
    for (const DrawnStroke& s : fitted.strokes)
        for (size_t k = 0; k < s.points.size() && n < FramePointCount; ++k, ++n) {
            // X and Y alternate: point 3 goes to slots 6 and 7, its attribute to place 3.
            frameSlots[2 * n] = Coordinate(s.points[k].x());
            frameSlots[2 * n + 1] = Coordinate(s.points[k].y());
            PointColour c = s.colour;
            c.blanked = k == 0;
            frameAttrs[n] = EncodeAttr(c);
        }
    const int written = n;
    if (n == 0) {
        frameSlots[0] = frameSlots[1] = 0;
        frameAttrs[0] = EncodeAttr(PointColour{0, 0, 0, true});
        n = 1;
    }
    // The frame's old contents are cleared past the new points. The length is set after this loop,
    // which could otherwise wipe it.
    for (int s = 2 * n; s < KadrSlotCount; ++s)
        frameSlots[s] = 0;
    for (int a = n; a < KadrAttrCount; ++a)
        frameAttrs[a] = 0;
    // The slot holds the index of the last point, not the count: three points store 2, and the
    // lone blanked point stores 0.
    frameSlots[LengSlot] = n - 1;
    fit.points = written;
    return fit;
}
