#include "interchange/ilda_reduce.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>

namespace {

bool SameLook(const IldaPoint& a, const IldaPoint& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.blanked == b.blanked;
}

double Distance(const IldaPoint& a, const IldaPoint& b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The squared distance of p from the segment from a to b, in ILDA units.
double SquaredDistanceToSegment(const IldaPoint& p, const IldaPoint& a, const IldaPoint& b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double px = double(p.x) - a.x, py = double(p.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

// A lit stroke: its blanked arrival run [arrival, first) and its lit points
// [first, last]; length is what it draws, from the arrival's place on.
struct Stroke {
    size_t arrival, first, last;
    double length;
};

std::vector<Stroke> StrokesOf(const std::vector<IldaPoint>& points)
{
    std::vector<Stroke> strokes;
    size_t arrival = 0;
    for (size_t i = 0; i < points.size();) {
        if (points[i].blanked) {
            ++i;
            continue;
        }
        Stroke s{arrival, i, i, 0.0};
        for (size_t from = i > 0 ? i - 1 : i; i < points.size() && !points[i].blanked; from = i++)
            s.length += Distance(points[from], points[i]);
        s.last = i - 1;
        strokes.push_back(s);
        arrival = i;
    }
    return strokes;
}

// The points that always stay: the first, the last, every stroke's last point
// and the blanked point before its first.
std::vector<uint8_t> KeptAlways(const std::vector<IldaPoint>& points)
{
    std::vector<uint8_t> kept(points.size(), 0);
    if (points.empty())
        return kept;
    kept.front() = kept.back() = 1;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].blanked)
            continue;
        if (i > 0 && points[i - 1].blanked)
            kept[i - 1] = 1;
        if (i + 1 == points.size() || points[i + 1].blanked)
            kept[i] = 1;
    }
    return kept;
}

size_t CountOf(const std::vector<uint8_t>& kept)
{
    return size_t(std::count(kept.begin(), kept.end(), uint8_t(1)));
}

// The frame without its shortest strokes and their arrivals, as few as make
// the points that always stay fit into maxPoints (at least 2); *kept gets the
// points of it that always stay.
std::vector<IldaPoint> WithoutShortestStrokes(const std::vector<IldaPoint>& points, size_t maxPoints, int* dropped,
                                              std::vector<uint8_t>* kept)
{
    const std::vector<Stroke> strokes = StrokesOf(points);
    std::vector<size_t> order(strokes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return strokes[a].length < strokes[b].length; });
    std::vector<IldaPoint> left;
    std::vector<uint8_t> gone(points.size(), 0);
    size_t count = 0;
    for (size_t always = CountOf(*kept); always > maxPoints && count < order.size(); always = CountOf(*kept)) {
        const size_t more = std::min(order.size(), count + std::max<size_t>(1, (always - maxPoints) / 2));
        for (; count < more; ++count) {
            const Stroke& s = strokes[order[count]];
            std::fill(gone.begin() + ptrdiff_t(s.arrival), gone.begin() + ptrdiff_t(s.last) + 1, uint8_t(1));
        }
        left.clear();
        for (size_t i = 0; i < points.size(); ++i)
            if (!gone[i])
                left.push_back(points[i]);
        *kept = KeptAlways(left);
    }
    *dropped = int(count);
    return left;
}

// How much a point between two kept points matters, higher first.
struct Weight {
    int tier = -1;      // 3 lit and off the segment, 2 lit where the colour changes, 1 other lit, 0 blanked
    double away = 0;    // squared distance from the segment
    size_t fromMiddle = 0;
    friend bool operator<(const Weight& a, const Weight& b)
    {
        if (a.tier != b.tier)
            return a.tier < b.tier;
        if (a.away != b.away)
            return a.away < b.away;
        return a.fromMiddle > b.fromMiddle;
    }
};

// A run of points between two kept points a and b and the point of it that
// matters most. Every point between two consecutive points that always stay
// is lit where b is lit and blanked where b is blanked.
struct Gap {
    size_t a, b, best;
    Weight weight;
    friend bool operator<(const Gap& x, const Gap& y) { return x.weight < y.weight; }
};

Gap GapOf(const std::vector<IldaPoint>& points, size_t a, size_t b)
{
    Gap gap{a, b, a, {}};
    const size_t middle = a + (b - a) / 2;
    for (size_t m = a + 1; m < b; ++m) {
        const IldaPoint& p = points[m];
        Weight w;
        w.away = SquaredDistanceToSegment(p, points[a], points[b]);
        w.fromMiddle = m > middle ? m - middle : middle - m;
        if (p.blanked)
            w.tier = 0;
        else if (w.away > 1.0)
            w.tier = 3;
        else
            w.tier = SameLook(p, points[m + 1]) ? 1 : 2;
        if (gap.weight < w) {
            gap.weight = w;
            gap.best = m;
        }
    }
    return gap;
}

} // namespace

IldaReduction ReduceIldaPoints(const std::vector<IldaPoint>& points, size_t maxPoints)
{
    IldaReduction out;
    if (points.size() <= maxPoints) {
        out.points = points;
        return out;
    }
    if (maxPoints < 2) {
        out.points.assign(points.begin(), points.begin() + ptrdiff_t(maxPoints));
        return out;
    }
    std::vector<uint8_t> kept = KeptAlways(points);
    std::vector<IldaPoint> fewer;
    if (CountOf(kept) > maxPoints)
        fewer = WithoutShortestStrokes(points, maxPoints, &out.droppedStrokes, &kept);
    const std::vector<IldaPoint>& frame = out.droppedStrokes > 0 ? fewer : points;
    size_t count = CountOf(kept);

    std::priority_queue<Gap> gaps;
    size_t previous = 0;
    for (size_t i = 1; i < frame.size(); ++i) {
        if (!kept[i])
            continue;
        if (i > previous + 1)
            gaps.push(GapOf(frame, previous, i));
        previous = i;
    }
    while (count < maxPoints && !gaps.empty()) {
        const Gap g = gaps.top();
        gaps.pop();
        kept[g.best] = 1;
        ++count;
        if (g.best > g.a + 1)
            gaps.push(GapOf(frame, g.a, g.best));
        if (g.b > g.best + 1)
            gaps.push(GapOf(frame, g.best, g.b));
    }
    out.points.reserve(count);
    for (size_t i = 0; i < frame.size(); ++i)
        if (kept[i])
            out.points.push_back(frame[i]);
    return out;
}
