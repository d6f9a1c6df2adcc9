#include "import/path_order.h"

#include "core/store.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
double Distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

struct Ends {
    const std::vector<StrokeEnds>& ends;
    QPointF start(const StrokeVisit& v) const { return v.reversed ? ends[size_t(v.stroke)].end : ends[size_t(v.stroke)].start; }
    QPointF end(const StrokeVisit& v) const { return v.reversed ? ends[size_t(v.stroke)].start : ends[size_t(v.stroke)].end; }
};

void Reverse(StrokeTour& tour, size_t from, size_t to) // positions from .. to, inclusive
{
    std::reverse(tour.begin() + ptrdiff_t(from), tour.begin() + ptrdiff_t(to) + 1);
    for (size_t k = from; k <= to; ++k)
        tour[k].reversed = !tour[k].reversed;
}

bool TwoOptPass(const Ends& e, StrokeTour& t)
{
    const size_t n = t.size();
    bool improved = false;
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const size_t jn = (j + 1) % n;
            if (jn == i)
                continue;
            const QPointF ei = e.end(t[i]), si1 = e.start(t[i + 1]);
            const QPointF ej = e.end(t[j]), sjn = e.start(t[jn]);
            const double delta = Distance(ei, ej) + Distance(si1, sjn) - Distance(ei, si1) - Distance(ej, sjn);
            if (delta < -1e-9) {
                Reverse(t, i + 1, j);
                improved = true;
            }
        }
    }
    return improved;
}

// Moves a run of 1 .. 3 visits to between two others, either way round.
bool RunMovePass(const Ends& e, StrokeTour& t)
{
    const size_t n = t.size();
    if (n < 4)
        return false;
    bool improved = false;
    for (size_t len = 1; len <= 3 && len + 2 <= n; ++len) {
        for (size_t a = 0; a < n; ++a) {
            // The run is positions a .. b (cyclic), between p (before) and q (after).
            const size_t b = (a + len - 1) % n, p = (a + n - 1) % n, q = (b + 1) % n;
            const StrokeVisit first = t[a], last = t[b];
            const double removed = Distance(e.end(t[p]), e.start(first)) + Distance(e.end(last), e.start(t[q])) -
                                   Distance(e.end(t[p]), e.start(t[q]));
            double best = -1e-9;
            size_t bestAt = n;
            bool bestReversed = false;
            for (size_t k = 0; k < n; ++k) {
                // Between k and k + 1, both outside the run.
                const size_t kn = (k + 1) % n;
                bool inside = false;
                for (size_t r = 0; r < len; ++r) {
                    const size_t at = (a + r) % n;
                    if (at == k || at == kn)
                        inside = true;
                }
                if (inside || k == p)
                    continue;
                const QPointF ek = e.end(t[k]), skn = e.start(t[kn]);
                const double base = Distance(ek, skn);
                const double forward = Distance(ek, e.start(first)) + Distance(e.end(last), skn) - base;
                const double backward = Distance(ek, e.end(last)) + Distance(e.start(first), skn) - base;
                if (forward - removed < best) {
                    best = forward - removed;
                    bestAt = k;
                    bestReversed = false;
                }
                if (backward - removed < best) {
                    best = backward - removed;
                    bestAt = k;
                    bestReversed = true;
                }
            }
            if (bestAt == n)
                continue;
            StrokeTour run;
            for (size_t r = 0; r < len; ++r)
                run.push_back(t[(a + r) % n]);
            const StrokeVisit after = t[bestAt];
            StrokeTour rest;
            rest.reserve(n);
            for (size_t k = 0; k < n; ++k) {
                bool inRun = false;
                for (size_t r = 0; r < len; ++r)
                    inRun = inRun || (a + r) % n == k;
                if (!inRun)
                    rest.push_back(t[k]);
            }
            if (bestReversed) {
                std::reverse(run.begin(), run.end());
                for (StrokeVisit& v : run)
                    v.reversed = !v.reversed;
            }
            const auto at = std::find(rest.begin(), rest.end(), after);
            rest.insert(at + 1, run.begin(), run.end());
            t.swap(rest);
            improved = true;
        }
    }
    return improved;
}
} // namespace

double TourTravel(const std::vector<StrokeEnds>& ends, const StrokeTour& tour)
{
    const Ends e{ends};
    double sum = 0;
    for (size_t k = 0; k < tour.size(); ++k)
        sum += Distance(e.end(tour[k]), e.start(tour[(k + 1) % tour.size()]));
    return sum;
}

StrokeTour SourceTour(int count)
{
    StrokeTour t(size_t(std::max(count, 0)));
    for (size_t k = 0; k < t.size(); ++k)
        t[k].stroke = int(k);
    return t;
}

StrokeTour GreedyTour(const std::vector<StrokeEnds>& ends)
{
    const size_t n = ends.size();
    StrokeTour t;
    if (n == 0)
        return t;
    std::vector<char> used(n, 0);
    t.push_back({0, false});
    used[0] = 1;
    QPointF at = ends[0].end;
    for (size_t step = 1; step < n; ++step) {
        double best = INFINITY;
        StrokeVisit next;
        for (size_t k = 0; k < n; ++k) {
            if (used[k])
                continue;
            const double ds = Distance(at, ends[k].start), de = Distance(at, ends[k].end);
            if (ds < best) {
                best = ds;
                next = {int(k), false};
            }
            if (de < best) {
                best = de;
                next = {int(k), true};
            }
        }
        used[size_t(next.stroke)] = 1;
        t.push_back(next);
        at = next.reversed ? ends[size_t(next.stroke)].start : ends[size_t(next.stroke)].end;
    }
    return t;
}

StrokeTour ImproveTour(const std::vector<StrokeEnds>& ends, StrokeTour tour)
{
    if (tour.size() < 2)
        return tour;
    const Ends e{ends};
    for (int round = 0; round < 100; ++round) {
        const bool a = TwoOptPass(e, tour);
        const bool b = RunMovePass(e, tour);
        if (!a && !b)
            break;
    }
    return tour;
}

StrokeTour BestTour(const std::vector<StrokeEnds>& ends)
{
    StrokeTour source = SourceTour(int(ends.size()));
    StrokeTour made = ImproveTour(ends, GreedyTour(ends));
    return TourTravel(ends, made) < TourTravel(ends, source) ? made : source;
}

std::vector<FramePath> FramePaths(const int32_t*, const PointAttr* attrs, int pointCount)
{
    std::vector<FramePath> paths;
    int k = 0;
    while (k < pointCount) {
        const bool startsLit = k == 0 && !AttrBlanked(attrs[0]);
        if (!startsLit && (AttrBlanked(attrs[k]) && (k + 1 >= pointCount || AttrBlanked(attrs[k + 1])))) {
            ++k; // travel on the way, or a blanked end
            continue;
        }
        if (!startsLit && !AttrBlanked(attrs[k])) {
            ++k; // only reached after a path ended on a lit point: never
            continue;
        }
        FramePath p{k, k};
        int j = k + 1;
        while (j < pointCount && !AttrBlanked(attrs[j]))
            ++j;
        p.last = j - 1;
        paths.push_back(p);
        k = j;
    }
    return paths;
}

PathOrderReport OptimiseFrameOrder(int32_t* slots, PointAttr* attrs)
{
    PathOrderReport report;
    const int32_t leng = slots[LengSlot];
    if (leng < 0)
        return report;
    const int count = BoundedLeng(leng) + 1;
    report.pointsBefore = report.pointsAfter = count;
    const std::vector<FramePath> paths = FramePaths(slots, attrs, count);
    report.paths = int(paths.size());
    std::vector<StrokeEnds> ends;
    ends.reserve(paths.size());
    auto point = [&](int k) { return QPointF(slots[2 * k], slots[2 * k + 1]); };
    for (const FramePath& p : paths)
        ends.push_back({point(p.first), point(p.last)});
    report.travelBefore = report.travelAfter = TourTravel(ends, SourceTour(int(ends.size())));
    if (paths.size() < 2)
        return report;
    const StrokeTour tour = BestTour(ends);
    const double after = TourTravel(ends, tour);
    if (!(after < report.travelBefore))
        return report;
    std::vector<int32_t> xy;
    std::vector<PointAttr> attr;
    xy.reserve(size_t(2 * count));
    attr.reserve(size_t(count));
    for (const StrokeVisit& v : tour) {
        const FramePath& p = paths[size_t(v.stroke)];
        const int n = p.last - p.first;
        for (int i = 0; i <= n; ++i) {
            const int src = v.reversed ? p.last - i : p.first + i;
            xy.push_back(slots[2 * src]);
            xy.push_back(slots[2 * src + 1]);
            // A segment keeps its colour: reversed, the segment into new point i
            // is the one that went into old point src + 1.
            PointColour c = DecodeAttr(attrs[v.reversed ? (i == 0 ? src : src + 1) : src]);
            c.blanked = i == 0;
            attr.push_back(EncodeAttr(c));
        }
    }
    const int written = int(attr.size());
    for (int k = 0; k < written; ++k) {
        slots[2 * k] = xy[size_t(2 * k)];
        slots[2 * k + 1] = xy[size_t(2 * k + 1)];
        attrs[k] = attr[size_t(k)];
    }
    for (int k = written; k < count; ++k) {
        slots[2 * k] = slots[2 * k + 1] = 0;
        attrs[k] = 0;
    }
    slots[LengSlot] = written - 1;
    report.travelAfter = after;
    report.changed = true;
    report.pointsAfter = written;
    return report;
}
