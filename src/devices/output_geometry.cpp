#include "devices/output_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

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
// A polygon's edge from b to a (a = polygon[i], b = polygon[i - 1]), with
// what the crossing tests need worked out once a frame.
struct Edge {
    double ax, ay, bx, by;
    double ex, ey;  // a - b
    double slope;   // (b.x - a.x) / (b.y - a.y), 0 for a level edge (never crossed by a level ray)
};

struct PreparedZone {
    const BlindZone* zone;
    Box box;
    double kept;
    std::size_t firstEdge, edgeCount; // in PreparedZones::edges
};

struct PreparedZones {
    std::vector<PreparedZone> zones;
    std::vector<Edge> edges;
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
    out.edges.clear();
    out.blanking = NoBox;
    for (const BlindZone& z : zones)
        if (z.polygon.size() >= 3 && z.dimPercent > 0) {
            const auto& poly = z.polygon;
            out.zones.push_back({&z, BoxOf(poly), 1.0 - std::clamp(z.dimPercent, 0, 100) / 100.0, out.edges.size(),
                                 poly.size()});
            for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                const DevicePos a = poly[i], b = poly[j];
                out.edges.push_back({a.x, a.y, b.x, b.y, a.x - b.x, a.y - b.y,
                                     a.y != b.y ? (b.x - a.x) / (b.y - a.y) : 0.0});
            }
            if (z.dimPercent >= 100)
                Widen(out.blanking, out.zones.back().box);
        }
}

// The even-odd rule alone, on the edges' slopes: for the middle of a part
// between two cuts (never on an edge), and as the quick answer before the
// exact test, which differs from it only within rounding of an edge.
bool InsideAwayFromEdges(const PreparedZones& zones, const PreparedZone& z, DevicePos p)
{
    bool inside = false;
    const Edge* e = zones.edges.data() + z.firstEdge;
    for (const Edge* end = e + z.edgeCount; e != end; ++e)
        inside ^= ((e->ay > p.y) != (e->by > p.y)) & (p.x < (p.y - e->ay) * e->slope + e->ax);
    return inside;
}

double Kept(const PreparedZones& zones, const DeviceRect& outer, DevicePos p)
{
    if (!outer.contains(p))
        return 0;
    double kept = 1;
    for (const PreparedZone& z : zones.zones)
        if (p.x > z.box.left && p.x < z.box.right && p.y > z.box.bottom && p.y < z.box.top &&
            InsideAwayFromEdges(zones, z, p))
            kept = std::min(kept, z.kept);
    return kept;
}

// body(k) for k in 0 .. n - 1: in blocks of a fixed count, which the compiler
// vectorises even where it does not vectorise a loop of unknown length, then
// the rest one by one.
template <class Body>
[[gnu::always_inline]] inline void InBlocks(std::size_t n, Body body)
{
    constexpr std::size_t Block = 16;
    std::size_t k = 0;
    for (; k + Block <= n; k += Block)
        for (std::size_t j = 0; j < Block; ++j)
            body(k + j);
    for (; k < n; ++k)
        body(k);
}

// Half away from zero, as std::lround, without the call or a branch.
int Round(double v)
{
    return int(v + std::copysign(0.5, v));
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
        if (lit != lastLit_ && (masked || lastMasked_) && !out_.empty()) {
            // Where the last point stands (as rounding it again would give).
            const DevicePoint at{out_.back().x, out_.back().y, 0, 0, 0};
            for (int i = 0; i < anchors_; ++i)
                out_.push_back(at);
        }
        if (lit && kept >= 1)
            put(p, colour.r, colour.g, colour.b);
        else if (lit)
            put(p, uint8_t(Round(colour.r * kept)), uint8_t(Round(colour.g * kept)), uint8_t(Round(colour.b * kept)));
        else
            put(outer_.clamp(p), 0, 0, 0);
        lastLit_ = out_.back().lit();
        lastMasked_ = masked;
    }

    // True while the last point was cut dark: the next one goes through point().
    bool afterCut() const { return lastMasked_; }
    // A blanked point, or a lit one that needs no cut, whose place (x, y) in
    // the rectangle is rounded already: as point() would emit it while no cut
    // came just before.
    // count such points at once, in a plain loop over a region made for them.
    void placed(const int16_t* x, const int16_t* y, const DevicePoint* colours, std::size_t count)
    {
        const std::size_t first = out_.size();
        out_.resize(first + count);
        DevicePoint* const to = out_.data() + first;
        for (std::size_t k = 0; k < count; ++k)
            to[k] = DevicePoint{x[k], y[k], colours[k].r, colours[k].g, colours[k].b};
        lastLit_ = colours[count - 1].lit();
    }

private:
    [[gnu::always_inline]] void put(DevicePos p, uint8_t r, uint8_t g, uint8_t b)
    {
        const double x = p.x < -32768.0 ? -32768.0 : p.x > 32767.0 ? 32767.0 : p.x;
        const double y = p.y < -32768.0 ? -32768.0 : p.y > 32767.0 ? 32767.0 : p.y;
        out_.push_back(DevicePoint{int16_t(Round(x)), int16_t(Round(y)), r, g, b});
    }
    std::vector<DevicePoint>& out_;
    const DeviceRect& outer_;
    int anchors_;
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

void WarpTable::applyAll(float* __restrict x, float* __restrict y, std::size_t n) const
{
    constexpr float perUnit = float((Size - 1) / (2 * DeviceEdge)), last = Size - 1, edge = float(DeviceEdge);
    const Node* const nodes = points.data();
    // First, in a loop the compiler vectorises, each point's cell and where in
    // it the point lies (x and y are reused for that); then the cells' corners
    // read and blended point by point.
    thread_local std::vector<int32_t> cells;
    cells.resize(n);
    int32_t* const cell = cells.data();
    InBlocks(n, [&](std::size_t k) {
        const float u = std::min(std::max((x[k] + edge) * perUnit, 0.0f), last);
        const float v = std::min(std::max((y[k] + edge) * perUnit, 0.0f), last);
        const int32_t i = std::min(int32_t(u), int32_t(Size - 2)), j = std::min(int32_t(v), int32_t(Size - 2));
        cell[k] = j * Size + i;
        x[k] = u - float(i);
        y[k] = v - float(j);
    });
    for (std::size_t k = 0; k < n; ++k) {
        const float fu = x[k], fv = y[k];
        const Node* row = nodes + cell[k];
        const Node a = row[0], b = row[1], c = row[Size], d = row[Size + 1];
        const float bottomX = a.x + (b.x - a.x) * fu, topX = c.x + (d.x - c.x) * fu;
        const float bottomY = a.y + (b.y - a.y) * fu, topY = c.y + (d.y - c.y) * fu;
        x[k] = bottomX + (topX - bottomX) * fv;
        y[k] = bottomY + (topY - bottomY) * fv;
    }
}

void Homography::applyAll(float* __restrict x, float* __restrict y, std::size_t n) const
{
    // The terms of the device's range stay near one in single precision; the
    // products with coordinates up to 32768 keep about a hundredth of a unit.
    const float a = float(a_), b = float(b_), c = float(c_), d = float(d_), e = float(e_), f = float(f_),
                g = float(g_), h = float(h_), i = float(i_);
    InBlocks(n, [&](std::size_t k) {
        const float px = x[k], py = y[k];
        const float w = 1.0f / (g * px + h * py + i);
        x[k] = (a * px + b * py + c) * w;
        y[k] = (d * px + e * py + f) * w;
    });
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
    const std::size_t n = points.size();
    const std::optional<Homography> h = correction.corners == RestingCorners
                                            ? std::nullopt
                                            : Homography::FromCorners(correction.corners);
    const bool warp = correction.warp.active() && UsableWarp(correction.warp);
    const bool smooth = warp && correction.warp.kind == GridWarp::Kind::Smooth;
    if (smooth)
        table.prepare(correction.warp);

    thread_local PreparedZones prepared;
    Prepare(zones, prepared);
    thread_local std::vector<double> cuts;

    // Every point moved first, in plain loops over its coordinates apart, then
    // rounded to where it lands in the rectangle, with whether it lies inside.
    thread_local std::vector<float> xs, ys;
    thread_local std::vector<int16_t> placedX, placedY;
    thread_local std::vector<uint8_t> insideFlags, cutFlags;
    xs.resize(n);
    ys.resize(n);
    placedX.resize(n);
    placedY.resize(n);
    insideFlags.resize(n);
    cutFlags.resize(n);
    float* const x = xs.data();
    float* const y = ys.data();
    // Read as whole 8-byte words (X in the low 16 bits, Y above): contiguous loads the compiler vectorises.
    static_assert(sizeof(DevicePoint) == 8 && offsetof(DevicePoint, x) == 0 && offsetof(DevicePoint, y) == 2 &&
                  std::endian::native == std::endian::little);
    const auto* const source = reinterpret_cast<const unsigned char*>(points.data());
    InBlocks(n, [&](std::size_t i) {
        uint64_t word;
        std::memcpy(&word, source + 8 * i, 8);
        x[i] = float(int16_t(uint16_t(word)));
        y[i] = float(int16_t(uint16_t(word >> 16)));
    });
    if (h)
        h->applyAll(x, y, n);
    if (smooth) {
        table.applyAll(x, y, n);
    } else if (warp) {
        for (std::size_t i = 0; i < n; ++i) {
            const DevicePos q = WarpUsable(correction.warp, DevicePos{double(x[i]), double(y[i])});
            x[i] = float(q.x);
            y[i] = float(q.y);
        }
    }
    {
        const float left = float(outer.left), right = float(outer.right), bottom = float(outer.bottom),
                    top = float(outer.top);
        int16_t* const px = placedX.data();
        int16_t* const py = placedY.data();
        uint8_t* const in = insideFlags.data();
        InBlocks(n, [&](std::size_t i) {
            const float qx = x[i], qy = y[i];
            in[i] = uint8_t((qx >= left) & (qx <= right) & (qy >= bottom) & (qy <= top));
            // Rounding keeps a point clamped to whole-unit edges inside them.
            const float cx = std::min(std::max(qx, left), right), cy = std::min(std::max(qy, bottom), top);
            px[i] = int16_t(int(cx + std::copysign(0.5f, cx)));
            py[i] = int16_t(int(cy + std::copysign(0.5f, cy)));
        });
    }
    const uint8_t* const inside = insideFlags.data();
    const auto movedAt = [&](std::size_t i) { return DevicePos{double(x[i]), double(y[i])}; };

    // Which lines may need cutting: those not inside the rectangle from end to
    // end, and those whose box meets a zone's box (widened to single precision).
    uint8_t* const mayCut = cutFlags.data();
    mayCut[0] = 1;
    InBlocks(n - 1, [&](std::size_t k) { mayCut[k + 1] = uint8_t(1 - (inside[k] & inside[k + 1])); });
    for (const PreparedZone& z : prepared.zones) {
        const auto below = [](double v) {
            const float f = float(v);
            return double(f) > v ? std::nextafter(f, -HUGE_VALF) : f;
        };
        const auto above = [](double v) {
            const float f = float(v);
            return double(f) < v ? std::nextafter(f, HUGE_VALF) : f;
        };
        const float left = below(z.box.left), right = above(z.box.right), bottom = below(z.box.bottom),
                    top = above(z.box.top);
        InBlocks(n - 1, [&](std::size_t k) {
            const float x0 = std::min(x[k], x[k + 1]), x1 = std::max(x[k], x[k + 1]);
            const float y0 = std::min(y[k], y[k + 1]), y1 = std::max(y[k], y[k + 1]);
            mayCut[k + 1] |= uint8_t((x0 <= right) & (left <= x1) & (y0 <= top) & (bottom <= y1));
        });
    }
    const auto boxOf = [](DevicePos a, DevicePos b) {
        return Box{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
    };

    scratch.clear();
    scratch.reserve(n + n / 4 + 64);
    Emitter e(scratch, outer, anchors);
    // The blanked way from where the beam stands to the first point.
    {
        const DevicePos prev = movedAt(0);
        const DevicePos start = outer.clamp(DevicePos{double(from.x), double(from.y)});
        const DevicePos to = outer.clamp(prev);
        const double length = std::hypot(to.x - start.x, to.y - start.y);
        const int steps = std::max(1, int(std::ceil(length / std::max(1, blankStep) - 1e-9)));
        for (int k = 1; k <= steps; ++k)
            e.point(Along(start, to, double(k) / steps), DevicePoint{}, 0, false);
        if (points[0].lit())
            e.point(prev, points[0], Kept(prepared, outer, prev), true);
    }
    const DevicePoint* const colours = points.data();
    const int16_t* const placedAtX = placedX.data();
    const int16_t* const placedAtY = placedY.data();
    // Only lit lines are cut.
    static_assert(offsetof(DevicePoint, r) == 4 && offsetof(DevicePoint, b) == 6);
    const auto* const words = reinterpret_cast<const unsigned char*>(colours);
    InBlocks(n, [&](std::size_t k) {
        uint64_t word;
        std::memcpy(&word, words + 8 * k, 8);
        mayCut[k] &= uint8_t((word & 0x00FFFFFF00000000ull) != 0);
    });
    for (std::size_t i = 1; i < n;) {
        if (!mayCut[i]) { // the common case: a run of blanked moves and lines with nothing to cut
            if (e.afterCut()) {
                const bool lit = colours[i].lit();
                e.point(movedAt(i), colours[i], lit ? 1 : 0, lit);
                ++i;
            }
            const auto* const cut = static_cast<const uint8_t*>(std::memchr(mayCut + i, 1, n - i));
            const std::size_t end = cut ? std::size_t(cut - mayCut) : n;
            if (end > i)
                e.placed(placedAtX + i, placedAtY + i, colours + i, end - i);
            i = end;
            continue;
        }
        const std::size_t at = i++;
        const DevicePoint& colour = colours[at];
        const DevicePos prev = movedAt(at - 1), next = movedAt(at);
        const bool bothInside = inside[at - 1] & inside[at];
        // The parameters along prev -> next where the kept brightness may change.
        const Box segment = boxOf(prev, next);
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
        const Edge* const edges = prepared.edges.data();
        for (const PreparedZone& z : prepared.zones) {
            if (!Overlap(segment, z.box))
                continue;
            for (const Edge *ed = edges + z.firstEdge, *end = ed + z.edgeCount; ed != end; ++ed) {
                // prev + t d meets b + u (a - b) at 0 < t < 1, 0 <= u <= 1: compared
                // without dividing, the one division for a crossing found.
                const double den = d.x * ed->ey - d.y * ed->ex;
                if (std::abs(den) < 1e-12)
                    continue;
                const double wx = ed->bx - prev.x, wy = ed->by - prev.y;
                const double tn = wx * ed->ey - wy * ed->ex, un = wx * d.y - wy * d.x;
                const bool crosses = den > 0 ? tn > 0 && tn < den && un >= 0 && un <= den
                                             : tn < 0 && tn > den && un <= 0 && un >= den;
                if (crosses)
                    cuts.push_back(tn / den);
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
    }
    points.swap(scratch);
}

void BlankForbidden(const std::vector<BlindZone>& zones, const DeviceRect& outer, std::vector<DevicePoint>& points)
{
    // Outside the rectangle, in a loop over whole 8-byte words the compiler
    // vectorises: the colour bytes (4, 5 and 6) cleared.
    static_assert(sizeof(DevicePoint) == 8 && offsetof(DevicePoint, r) == 4 && offsetof(DevicePoint, b) == 6);
    const int32_t left = int32_t(std::ceil(std::max(outer.left, -65536.0)));
    const int32_t right = int32_t(std::floor(std::min(outer.right, 65536.0)));
    const int32_t bottom = int32_t(std::ceil(std::max(outer.bottom, -65536.0)));
    const int32_t top = int32_t(std::floor(std::min(outer.top, 65536.0)));
    auto* const words = reinterpret_cast<unsigned char*>(points.data());
    InBlocks(points.size(), [&](std::size_t k) {
        uint64_t word;
        std::memcpy(&word, words + 8 * k, 8);
        const int32_t x = int16_t(uint16_t(word)), y = int16_t(uint16_t(word >> 16));
        const bool outside = (x < left) | (x > right) | (y < bottom) | (y > top);
        word &= ~(uint64_t(outside) * 0x00FFFFFF00000000ull);
        std::memcpy(words + 8 * k, &word, 8);
    });
    thread_local PreparedZones prepared;
    Prepare(zones, prepared);
    if (prepared.blanking.left > prepared.blanking.right)
        return; // no blanking zone
    const Box& blanking = prepared.blanking;
    for (DevicePoint& p : points) {
        if (!p.lit())
            continue;
        const DevicePos q{double(p.x), double(p.y)};
        if (q.x <= blanking.left || q.x >= blanking.right || q.y <= blanking.bottom || q.y >= blanking.top)
            continue; // clear of every blanking zone
        for (const PreparedZone& z : prepared.zones)
            // The quick even-odd answer first; on an edge counts as outside, which only the exact test knows.
            if (z.zone->dimPercent >= 100 && q.x > z.box.left && q.x < z.box.right && q.y > z.box.bottom &&
                q.y < z.box.top && InsideAwayFromEdges(prepared, z, q) && InsidePolygon(z.zone->polygon, q)) {
                p.r = p.g = p.b = 0;
                break;
            }
    }
}
