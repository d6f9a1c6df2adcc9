/*
 * Turns the elements of a Qt painter path into polylines. FlattenPath maps each element through
 * the transform, starts a new polyline at a move and passes curves to FlattenCubic, whose
 * recursive Split appends the points. A curve's start is read back from the end of the current
 * polyline, so elements have to be handled in path order.
 */
#include "import/curve_flattening.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {
double DistanceToLine(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // A curve that ends where it starts has no chord direction, so the distance to that shared
    // point is used instead of dividing by zero.
    if (len == 0)
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    return std::abs(d.x() * (a.y() - p.y()) - d.y() * (a.x() - p.x())) / len;
}

void Split(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double tolerance, int depth, Polyline& out)
{
    const double flat = std::max(DistanceToLine(c1, p0, p3), DistanceToLine(c2, p0, p3));
    // The depth limit caps one curve at 65,536 pieces, and the negated test also stops on a NaN
    // distance.
    if (depth >= 16 || !(flat > tolerance)) {
        out.push_back(p3);
        return;
    }
    const QPointF a = (p0 + c1) / 2, b = (c1 + c2) / 2, c = (c2 + p3) / 2;
    const QPointF ab = (a + b) / 2, bc = (b + c) / 2, mid = (ab + bc) / 2;
    // The first half goes first to keep the points in curve order; mid lies on the curve and joins
    // the two.
    Split(p0, a, ab, mid, tolerance, depth + 1, out);
    Split(mid, bc, c, p3, tolerance, depth + 1, out);
}
} // namespace

void FlattenCubic(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double tolerance, Polyline& out)
{
    Split(p0, c1, c2, p3, std::max(tolerance, 1e-9), 0, out);
}

std::vector<Polyline> FlattenPath(const QPainterPath& path, const QTransform& transform, double tolerance,
                                  size_t maxPoints, bool* cut)
{
    std::vector<Polyline> out;
    size_t total = 0;
    auto finish = [&] {
        if (!out.empty() && out.back().size() < 2 && !out.back().empty())
            out.back().push_back(out.back().front()); // a lone move: a dot
    };
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        if (total >= maxPoints) {
            if (cut)
                *cut = true;
            break;
        }
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p = transform.map(QPointF(e.x, e.y));
        if (e.isMoveTo() || out.empty()) {
            finish();
            out.push_back({p});
            ++total;
        } else if (e.isLineTo()) {
            out.back().push_back(p);
            ++total;
        } else if (e.isCurveTo() && i + 2 < n) {
            // Qt stores a cubic as three elements, so two more are consumed here.
            const QPainterPath::Element e2 = path.elementAt(i + 1), e3 = path.elementAt(i + 2);
            const size_t before = out.back().size();
            FlattenCubic(out.back().back(), p, transform.map(QPointF(e2.x, e2.y)), transform.map(QPointF(e3.x, e3.y)),
                         tolerance, out.back());
            total += out.back().size() - before;
            i += 2;
        }
    }
    finish();
    // Drop points that repeat their predecessor.
    for (Polyline& line : out) {
        if (line.size() < 3)
            continue;
        Polyline kept{line.front()};
        for (size_t k = 1; k < line.size(); ++k)
            if (line[k] != kept.back())
                kept.push_back(line[k]);
        // When all points coincide only one is kept; it is doubled so that the dot survives.
        if (kept.size() < 2)
            kept.push_back(kept.front());
        line.swap(kept);
    }
    return out;
}
