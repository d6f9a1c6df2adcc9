#include "devices/output_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

double Cross(DevicePos a, DevicePos b)
{
    return a.x * b.y - a.y * b.x;
}
DevicePos Minus(DevicePos a, DevicePos b)
{
    return {a.x - b.x, a.y - b.y};
}
DevicePos Along(DevicePos a, DevicePos b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Catmull-Rom weights of the four nodes around a point at f (0 .. 1) between the middle two.
std::array<double, 4> CatmullRom(double f)
{
    const double f2 = f * f, f3 = f2 * f;
    return {0.5 * (-f3 + 2 * f2 - f), 0.5 * (3 * f3 - 5 * f2 + 2), 0.5 * (-3 * f3 + 4 * f2 + f), 0.5 * (f3 - f2)};
}

struct Box {
    double left, right, bottom, top;
};

Box BoxOf(const std::vector<DevicePos>& polygon)
{
    Box b{polygon[0].x, polygon[0].x, polygon[0].y, polygon[0].y};
    for (const DevicePos& p : polygon) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.bottom = std::min(b.bottom, p.y);
        b.top = std::max(b.top, p.y);
    }
    return b;
}

bool Overlap(const Box& a, const Box& b)
{
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

// The zones worth looking at: polygons with an area, with their boxes, and
// the box around the blanking ones, which most points of the guard lie outside.
struct PreparedZone {
    const BlindZone* zone;
    Box box;
    double kept;
};

struct PreparedZones {
    std::vector<PreparedZone> zones;
    Box blanking; // around the blanking zones; empty (left > right) when there is none
};

constexpr Box NoBox{1e300, -1e300, 1e300, -1e300};

void Widen(Box& into, const Box& b)
{
    into.left = std::min(into.left, b.left);
    into.right = std::max(into.right, b.right);
    into.bottom = std::min(into.bottom, b.bottom);
    into.top = std::max(into.top, b.top);
}

void Prepare(const std::vector<BlindZone>& zones, PreparedZones& out)
{
    out.zones.clear();
    out.blanking = NoBox;
    for (const BlindZone& z : zones)
        if (z.polygon.size() >= 3 && z.dimPercent > 0) {
            out.zones.push_back({&z, BoxOf(z.polygon), 1.0 - std::clamp(z.dimPercent, 0, 100) / 100.0});
            if (z.dimPercent >= 100)
                Widen(out.blanking, out.zones.back().box);
        }
}

// The even-odd rule alone: for the middle of a part between two cuts, never on an edge.
bool InsideAwayFromEdges(const std::vector<DevicePos>& polygon, DevicePos p)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const DevicePos& a = polygon[i];
        const DevicePos& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

double Kept(const PreparedZones& zones, const DeviceRect& outer, DevicePos p)
{
    if (!outer.contains(p))
        return 0;
    double kept = 1;
    for (const PreparedZone& z : zones.zones)
        if (p.x > z.box.left && p.x < z.box.right && p.y > z.box.bottom && p.y < z.box.top &&
            InsideAwayFromEdges(z.zone->polygon, p))
            kept = std::min(kept, z.kept);
    return kept;
}

// Half away from zero, as std::lround, without the call.
int Round(double v)
{
    return int(v + (v >= 0 ? 0.5 : -0.5));
}

class Emitter {
public:
    Emitter(std::vector<DevicePoint>& out, const DeviceRect& outer, int anchors)
        : out_(out), outer_(outer), anchors_(anchors)
    {
    }
    void point(DevicePos p, const DevicePoint& colour, double kept, bool wantedLit)
    {
        const bool lit = kept > 0 && colour.lit();
        const bool masked = wantedLit && !lit;
        if (lit != lastLit_ && (masked || lastMasked_))
            for (int i = 0; i < anchors_; ++i)
                put(last_, 0, 0, 0);
        if (lit && kept >= 1)
            put(p, colour.r, colour.g, colour.b);
        else if (lit)
            put(p, uint8_t(Round(colour.r * kept)), uint8_t(Round(colour.g * kept)), uint8_t(Round(colour.b * kept)));
        else
            put(outer_.clamp(p), 0, 0, 0);
        lastLit_ = out_.back().lit();
        lastMasked_ = masked;
    }

    // A blanked point, and a lit one that needs no cut: as point() would
    // emit them, without its questions while no cut came before.
    [[gnu::always_inline]] void dark(DevicePos p)
    {
        if (lastMasked_)
            return point(p, DevicePoint{}, 0, false);
        put(outer_.clamp(p), 0, 0, 0);
        lastLit_ = false;
    }
    [[gnu::always_inline]] void lit(DevicePos p, const DevicePoint& colour)
    {
        if (lastMasked_)
            return point(p, colour, 1, true);
        put(p, colour.r, colour.g, colour.b);
        lastLit_ = true;
    }

    // A point that needs neither cut nor rounding (no correction, nothing to cut).
    void keep(const DevicePoint& d)
    {
        if (!d.lit() ? lastMasked_ : !lastLit_ && lastMasked_)
            return point(DevicePos{double(d.x), double(d.y)}, d, d.lit() ? 1 : 0, d.lit());
        out_.push_back(d);
        last_ = DevicePos{double(d.x), double(d.y)};
        lastLit_ = d.lit();
        lastMasked_ = false;
    }

private:
    [[gnu::always_inline]] void put(DevicePos p, uint8_t r, uint8_t g, uint8_t b)
    {
        const double x = p.x < -32768.0 ? -32768.0 : p.x > 32767.0 ? 32767.0 : p.x;
        const double y = p.y < -32768.0 ? -32768.0 : p.y > 32767.0 ? 32767.0 : p.y;
        out_.push_back(DevicePoint{int16_t(Round(x)), int16_t(Round(y)), r, g, b});
        last_ = p;
    }
    std::vector<DevicePoint>& out_;
    const DeviceRect& outer_;
    int anchors_;
    DevicePos last_{};
    bool lastLit_ = false, lastMasked_ = false;
};

} // namespace

bool ClipToRect(DevicePos a, DevicePos b, const DeviceRect& r, double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.left, r.right - a.x, a.y - r.bottom, r.top - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

DevicePos DeviceRect::clamp(DevicePos p) const
{
    return {std::clamp(p.x, left, right), std::clamp(p.y, bottom, top)};
}

GridWarp GridWarp::Identity(int columns, int rows, Kind kind)
{
    GridWarp w;
    w.kind = kind;
    w.columns = columns;
    w.rows = rows;
    w.nodes.resize(std::size_t(std::max(0, columns * rows)));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            w.nodes[std::size_t(j * columns + i)] = w.restingNode(i, j);
    return w;
}

DevicePos GridWarp::restingNode(int i, int j) const
{
    const double sx = columns > 1 ? 2 * DeviceEdge / (columns - 1) : 0;
    const double sy = rows > 1 ? 2 * DeviceEdge / (rows - 1) : 0;
    return {-DeviceEdge + i * sx, -DeviceEdge + j * sy};
}

bool GridWarp::active() const
{
    if (nodes.empty())
        return false;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            if (!(nodes[std::size_t(j * columns + i)] == restingNode(i, j)))
                return true;
    return false;
}

bool UsableWarp(const GridWarp& w)
{
    return w.columns >= GridWarp::MinSize && w.columns <= GridWarp::MaxSize && w.rows >= GridWarp::MinSize &&
           w.rows <= GridWarp::MaxSize && w.nodes.size() == std::size_t(w.columns * w.rows) &&
           std::all_of(w.nodes.begin(), w.nodes.end(), [](DevicePos p) {
               return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= 4 * DeviceEdge &&
                      std::abs(p.y) <= 4 * DeviceEdge;
           });
}

namespace {

// Warp for a grid known to be usable.
DevicePos WarpUsable(const GridWarp& w, DevicePos p)
{
    const double u = std::clamp((p.x + DeviceEdge) / (2 * DeviceEdge), 0.0, 1.0) * (w.columns - 1);
    const double v = std::clamp((p.y + DeviceEdge) / (2 * DeviceEdge), 0.0, 1.0) * (w.rows - 1);
    const int i = std::min(int(u), w.columns - 2), j = std::min(int(v), w.rows - 2);
    const double fu = u - i, fv = v - j;
    const auto node = [&](int a, int b) { return w.nodes[std::size_t(b * w.columns + a)]; };
    // The nodes when the kind is smooth reach one beyond the grid: continued in a straight line.
    const auto extended = [&](int a, int b) {
        const int ca = std::clamp(a, 0, w.columns - 1), cb = std::clamp(b, 0, w.rows - 1);
        DevicePos n = node(ca, cb);
        if (a != ca) {
            const DevicePos in = node(ca == 0 ? 1 : ca - 1, cb);
            n = {2 * n.x - in.x, 2 * n.y - in.y};
        }
        if (b != cb) {
            const int ia = std::clamp(a, 0, w.columns - 1);
            const DevicePos edge = node(ia, cb), in = node(ia, cb == 0 ? 1 : cb - 1);
            n = {n.x + edge.x - in.x, n.y + edge.y - in.y};
        }
        return n;
    };
    if (w.kind == GridWarp::Kind::Bilinear) {
        const DevicePos a = node(i, j), b = node(i + 1, j), c = node(i, j + 1), d = node(i + 1, j + 1);
        return {(a.x * (1 - fu) + b.x * fu) * (1 - fv) + (c.x * (1 - fu) + d.x * fu) * fv,
                (a.y * (1 - fu) + b.y * fu) * (1 - fv) + (c.y * (1 - fu) + d.y * fu) * fv};
    }
    const auto wu = CatmullRom(fu), wv = CatmullRom(fv);
    DevicePos r{};
    for (int b = 0; b < 4; ++b)
        for (int a = 0; a < 4; ++a) {
            const DevicePos n = extended(i - 1 + a, j - 1 + b);
            const double k = wu[std::size_t(a)] * wv[std::size_t(b)];
            r.x += n.x * k;
            r.y += n.y * k;
        }
    return r;
}

} // namespace

DevicePos Warp(const GridWarp& w, DevicePos p)
{
    return UsableWarp(w) ? WarpUsable(w, p) : p;
}

void WarpTable::prepare(const GridWarp& warp)
{
    if (!points.empty() && made == warp)
        return;
    made = warp;
    points.resize(std::size_t(Size * Size));
    const double step = 2 * DeviceEdge / (Size - 1);
    for (int j = 0; j < Size; ++j)
        for (int i = 0; i < Size; ++i)
        {
            const DevicePos p = WarpUsable(warp, DevicePos{-DeviceEdge + i * step, -DeviceEdge + j * step});
            points[std::size_t(j * Size + i)] = Node{float(p.x), float(p.y)};
        }
}


bool UsableCorners(const Corners& c)
{
    double sign = 0;
    for (int k = 0; k < 4; ++k) {
        const DevicePos& p = c[std::size_t(k)];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > 32768 || std::abs(p.y) > 32768)
            return false;
        const DevicePos e1 = Minus(c[std::size_t((k + 1) % 4)], p);
        const DevicePos e2 = Minus(c[std::size_t((k + 2) % 4)], c[std::size_t((k + 1) % 4)]);
        const double turn = Cross(e1, e2);
        if (std::abs(turn) < 1.0) // three corners (nearly) in a line
            return false;
        if (sign == 0)
            sign = turn;
        else if ((turn > 0) != (sign > 0))
            return false;
    }
    return true;
}

std::optional<Homography> Homography::FromCorners(const Corners& c)
{
    if (!UsableCorners(c))
        return std::nullopt;
    // The unit square's (0,0), (1,0), (1,1), (0,1) to the four corners.
    const double x0 = c[0].x, y0 = c[0].y, x1 = c[1].x, y1 = c[1].y, x2 = c[2].x, y2 = c[2].y, x3 = c[3].x,
                 y3 = c[3].y;
    Homography h;
    const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
    if (std::abs(sx) < 1e-9 && std::abs(sy) < 1e-9) {
        h.a_ = x1 - x0, h.b_ = x2 - x1, h.c_ = x0;
        h.d_ = y1 - y0, h.e_ = y2 - y1, h.f_ = y0;
        h.g_ = h.h_ = 0;
    } else {
        const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        const double det = dx1 * dy2 - dx2 * dy1;
        h.g_ = (sx * dy2 - dx2 * sy) / det;
        h.h_ = (dx1 * sy - sx * dy1) / det;
        h.a_ = x1 - x0 + h.g_ * x1, h.b_ = x3 - x0 + h.h_ * x3, h.c_ = x0;
        h.d_ = y1 - y0 + h.g_ * y1, h.e_ = y3 - y0 + h.h_ * y3, h.f_ = y0;
    }
    // From the unit square's u = x / (2 edge) + 1/2 (and v alike) to device units.
    const double k = 1 / (2 * DeviceEdge);
    h.c_ += (h.a_ + h.b_) / 2, h.a_ *= k, h.b_ *= k;
    h.f_ += (h.d_ + h.e_) / 2, h.d_ *= k, h.e_ *= k;
    h.i_ = 1 + (h.g_ + h.h_) / 2, h.g_ *= k, h.h_ *= k;
    return h;
}

bool InsidePolygon(const std::vector<DevicePos>& polygon, DevicePos p)
{
    bool inside = false;
    const std::size_t n = polygon.size();
    if (n < 3)
        return false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const DevicePos& a = polygon[i];
        const DevicePos& b = polygon[j];
        // On an edge counts as outside: the lit part of a cut line ends there.
        const DevicePos ab = Minus(b, a), ap = Minus(p, a);
        if (std::abs(Cross(ab, ap)) <= 1e-9 * (std::abs(ab.x) + std::abs(ab.y)) * (std::abs(ap.x) + std::abs(ap.y)) &&
            p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
            p.y <= std::max(a.y, b.y))
            return false;
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

double KeptBrightness(const std::vector<BlindZone>& zones, const DeviceRect& outer, DevicePos p)
{
    PreparedZones prepared;
    Prepare(zones, prepared);
    return Kept(prepared, outer, p);
}

void CorrectAndMask(const OutputCorrection& correction, const std::vector<BlindZone>& zones, const DeviceRect& outer,
                    int anchors, int blankStep, DevicePoint from, std::vector<DevicePoint>& points,
                    std::vector<DevicePoint>& scratch, WarpTable& table)
{
    if (points.empty())
        return;
    const std::optional<Homography> h = correction.corners == RestingCorners
                                            ? std::nullopt
                                            : Homography::FromCorners(correction.corners);
    const bool warp = correction.warp.active() && UsableWarp(correction.warp);
    const bool smooth = warp && correction.warp.kind == GridWarp::Kind::Smooth;
    const bool identity = !warp && !h;
    if (smooth)
        table.prepare(correction.warp);

    thread_local PreparedZones prepared;
    Prepare(zones, prepared);
    thread_local std::vector<double> cuts;

    // Every point moved first, in one plain loop for each kind of correction,
    // with whether it lies inside the outer rectangle.
    thread_local std::vector<DevicePos> moved;
    thread_local std::vector<uint8_t> inside;
    moved.resize(points.size());
    inside.resize(points.size());
    const auto move = [&](auto correct) {
        const DevicePoint* in = points.data();
        DevicePos* to = moved.data();
        uint8_t* at = inside.data();
        for (std::size_t i = 0, n = points.size(); i < n; ++i) {
            const DevicePos q = correct(DevicePos{double(in[i].x), double(in[i].y)});
            to[i] = q;
            at[i] = q.x >= outer.left && q.x <= outer.right && q.y >= outer.bottom && q.y <= outer.top;
        }
    };
    // True when the box of a line inside the rectangle meets no zone's box.
    const PreparedZone* const firstZone = prepared.zones.data();
    const PreparedZone* const endZone = firstZone + prepared.zones.size();
    const auto clearOfZones = [&](const Box& segment) {
        for (const PreparedZone* z = firstZone; z != endZone; ++z)
            if (Overlap(segment, z->box))
                return false;
        return true;
    };
    const GridWarp& grid = correction.warp;
    if (h && smooth)
        move([&](DevicePos q) { return table.apply(h->apply(q)); });
    else if (h && warp)
        move([&](DevicePos q) { return WarpUsable(grid, h->apply(q)); });
    else if (h)
        move([&](DevicePos q) { return h->apply(q); });
    else if (smooth)
        move([&](DevicePos q) { return table.apply(q); });
    else if (warp)
        move([&](DevicePos q) { return WarpUsable(grid, q); });
    else
        move([](DevicePos q) { return q; });

    scratch.clear();
    scratch.reserve(points.size() + points.size() / 4 + 64);
    Emitter e(scratch, outer, anchors);
    // The blanked way from where the beam stands to the first point.
    DevicePos prev = moved[0];
    {
        const DevicePos start = outer.clamp(DevicePos{double(from.x), double(from.y)});
        const DevicePos to = outer.clamp(prev);
        const double length = std::hypot(to.x - start.x, to.y - start.y);
        const int steps = std::max(1, int(std::ceil(length / std::max(1, blankStep) - 1e-9)));
        for (int k = 1; k <= steps; ++k)
            e.point(Along(start, to, double(k) / steps), DevicePoint{}, 0, false);
        if (points[0].lit())
            e.point(prev, points[0], Kept(prepared, outer, prev), true);
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const DevicePoint& colour = points[i];
        const DevicePos next = moved[i];
        const bool bothInside = inside[i - 1] & inside[i];
        if (!colour.lit()) {
            if (identity && inside[i])
                e.keep(colour);
            else
                e.dark(next);
            prev = next;
            continue;
        }
        const Box segment{std::min(prev.x, next.x), std::max(prev.x, next.x), std::min(prev.y, next.y),
                          std::max(prev.y, next.y)};
        if (bothInside && clearOfZones(segment)) {
            if (identity)
                e.keep(colour); // the common case: nothing to move, nothing to cut
            else
                e.lit(next, colour);
            prev = next;
            continue;
        }
        // The parameters along prev -> next where the kept brightness may change.
        cuts.clear();
        cuts.push_back(0);
        cuts.push_back(1);
        double t0 = 0, t1 = 1;
        if (bothInside) {
            // inside the rectangle from end to end: only the zones cut it
        } else if (!ClipToRect(prev, next, outer, t0, t1)) {
            t0 = t1 = 1; // all outside: one dark part
        } else {
            cuts.push_back(t0);
            cuts.push_back(t1);
        }
        const DevicePos d = Minus(next, prev);
        for (const PreparedZone& z : prepared.zones) {
            if (!Overlap(segment, z.box))
                continue;
            const auto& poly = z.zone->polygon;
            for (std::size_t a = 0, b = poly.size() - 1; a < poly.size(); b = a++) {
                const DevicePos edge = Minus(poly[a], poly[b]);
                const double den = Cross(d, edge);
                if (std::abs(den) < 1e-12)
                    continue;
                const DevicePos w = Minus(poly[b], prev);
                const double t = Cross(w, edge) / den, u = Cross(w, d) / den;
                if (t > 0 && t < 1 && u >= 0 && u <= 1)
                    cuts.push_back(t);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t k = 1; k < cuts.size(); ++k) {
            const double ta = cuts[k - 1], tb = cuts[k];
            if (tb - ta <= 1e-12)
                continue; // the span 0 .. 1 always leaves one part
            const DevicePos mid = Along(prev, next, (ta + tb) / 2);
            e.point(Along(prev, next, tb), colour, Kept(prepared, outer, mid), true);
        }
        prev = next;
    }
    points.swap(scratch);
}

void BlankForbidden(const std::vector<BlindZone>& zones, const DeviceRect& outer, std::vector<DevicePoint>& points)
{
    thread_local PreparedZones prepared;
    Prepare(zones, prepared);
    const Box& blanking = prepared.blanking;
    for (DevicePoint& p : points) {
        if (!p.lit())
            continue;
        const DevicePos q{double(p.x), double(p.y)};
        if (!outer.contains(q)) {
            p.r = p.g = p.b = 0;
            continue;
        }
        if (q.x <= blanking.left || q.x >= blanking.right || q.y <= blanking.bottom || q.y >= blanking.top)
            continue; // clear of every blanking zone
        for (const PreparedZone& z : prepared.zones)
            if (z.zone->dimPercent >= 100 && q.x > z.box.left && q.x < z.box.right && q.y > z.box.bottom &&
                q.y < z.box.top && InsidePolygon(z.zone->polygon, q)) {
                p.r = p.g = p.b = 0;
                break;
            }
    }
}
