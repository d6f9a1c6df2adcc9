/*
 * Reorders the lit paths of a frame so that the blanked travel between them gets shorter.
 * OptimiseFrameOrder() splits the frame with FramePaths(), takes the two ends of each path and
 * asks BestTour() for an order, then rewrites the points if that order is better. BestTour()
 * builds a GreedyTour(), has ImproveTour() refine it and compares the result with the source
 * order. A tour is a ring: the way from the last path back to the first counts, as the frame is
 * shown over and over. Each path occurs in a tour exactly once and may run backwards.
 */
#include "import/path_order.h"

#include "core/store.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// A move must gain at least this (a show unit, a billionth of the picture's
// half width): smaller gains are the rounding of the sums, and taking them
// could go round in circles.
constexpr double MinGain = 1.0;

double Distance(QPointF a, QPointF b)
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy);
}

// Gives the points where a visit begins and finishes, swapped when it is reversed. It holds a
// reference, so the list must outlive it.
struct Ends {
    const std::vector<StrokeEnds>& ends;
    QPointF start(const StrokeVisit& v) const { return v.reversed ? ends[size_t(v.stroke)].end : ends[size_t(v.stroke)].start; }
    QPointF end(const StrokeVisit& v) const { return v.reversed ? ends[size_t(v.stroke)].start : ends[size_t(v.stroke)].end; }
};

// The tour under improvement: visits by position, each path's position, and
// for every path end its nearest other ends (moves are looked for only there).
class Improver {
public:
    // Needs a tour that names each path once and is not empty, since m - 1 below would wrap round
    // at 0. Comparing all pairs of ends makes the time grow with the square of the number of
    // paths.
    Improver(const std::vector<StrokeEnds>& ends, StrokeTour tour) : ends_(ends), t_(std::move(tour))
    {
        const size_t n = t_.size();
        pos_.resize(n);
        for (size_t k = 0; k < n; ++k)
            pos_[size_t(t_[k].stroke)] = k;
        // Ends 2s (start) and 2s + 1 (end) of path s.
        const size_t m = 2 * n;
        // With 3 paths there are 6 ends, so each has just 5 others to list.
        const size_t near = std::min<size_t>(Near, m - 1);
        near_.assign(m * near, 0);
        nearCount_ = near;
        std::vector<std::pair<double, uint32_t>> d(m);
        for (size_t i = 0; i < m; ++i) {
            // The end itself is put infinitely far away, so it sorts last and stays out of its own
            // list. The other end of the same path may be in it.
            for (size_t j = 0; j < m; ++j)
                d[j] = {j == i ? INFINITY : Distance(point(i), point(j)), uint32_t(j)};
            std::partial_sort(d.begin(), d.begin() + ptrdiff_t(near), d.end());
            for (size_t k = 0; k < near; ++k)
                near_[i * near + k] = d[k].second;
        }
    }

    StrokeTour run()
    {
        // A move of one kind can open the way for the other, so both repeat until neither finds a
        // gain. The limit bounds the time on large frames.
        for (int round = 0; round < 1000; ++round) {
            const bool a = twoOpt();
            const bool b = runMoves();
            if (!a && !b)
                break;
        }
        return t_;
    }

private:
    static constexpr size_t Near = 10;
    QPointF point(size_t endId) const
    {
        const StrokeEnds& e = ends_[endId / 2];
        return endId % 2 ? e.end : e.start;
    }
    // Path 3 has the ends 6 and 7. Forward it begins at 6, reversed at 7, and endId() gives the
    // other one.
    size_t startId(const StrokeVisit& v) const { return 2 * size_t(v.stroke) + (v.reversed ? 1 : 0); }
    size_t endId(const StrokeVisit& v) const { return 2 * size_t(v.stroke) + (v.reversed ? 0 : 1); }
    QPointF start(size_t p) const { return point(startId(t_[p])); }
    QPointF end(size_t p) const { return point(endId(t_[p])); }
    size_t next(size_t p) const { return p + 1 == t_.size() ? 0 : p + 1; }
    size_t prev(size_t p) const { return p == 0 ? t_.size() - 1 : p - 1; }

    void reverse(size_t from, size_t to) // positions from .. to, inclusive
    {
        // Order and directions turn round together, so the links inside the piece keep their
        // length and only the two at its edges change. pos_ has to follow, as the searches find
        // paths through it.
        std::reverse(t_.begin() + ptrdiff_t(from), t_.begin() + ptrdiff_t(to) + 1);
        for (size_t k = from; k <= to; ++k) {
            t_[k].reversed = !t_[k].reversed;
            pos_[size_t(t_[k].stroke)] = k;
        }
    }

    // Replaces edges after positions a and b by end(a)-end(b) and start(a+1)-start(b+1).
    bool tryTwoOpt(size_t a, size_t b)
    {
        if (a == b)
            return false;
        // reverse() works on an ascending range, so the smaller position comes first. Swapping
        // does not change the move, as both links are treated alike.
        if (a > b)
            std::swap(a, b);
        const size_t bn = next(b);
        // When b is the last position and a the first, the two links meet at visit a and there is
        // nothing to gain.
        if (bn == a || a + 1 > b)
            return false;
        // New links less old ones. For a = 1 and b = 4 the links 1-2 and 4-5 give way to 1-4 and
        // 2-5, and visits 2 to 4 are turned round.
        const double delta = Distance(end(a), end(b)) + Distance(start(a + 1), start(bn)) -
                             Distance(end(a), start(a + 1)) - Distance(end(b), start(bn));
        if (!(delta < -MinGain))
            return false;
        reverse(a + 1, b);
        return true;
    }

    bool twoOpt()
    {
        bool improved = false;
        const size_t n = t_.size();
        for (size_t i = 0; i < n; ++i) {
            bool moved = true;
            for (int guard = 0; moved && guard < 8; ++guard) {
                moved = false;
                // Read anew after each move, because reverse() may have put another visit at i or
                // behind it. The guard stops after 8 moves at one place, and the next round goes
                // on from there.
                const size_t u = endId(t_[i]), v = startId(t_[next(i)]);
                for (size_t k = 0; k < nearCount_ && !moved; ++k) {
                    const size_t q = near_[u * nearCount_ + k];
                    const size_t p = pos_[q / 2];
                    // The new link joins two finishing ends, so a near end that its path begins
                    // with is of no use here.
                    if (endId(t_[p]) == q)
                        moved = tryTwoOpt(i, p);
                }
                for (size_t k = 0; k < nearCount_ && !moved; ++k) {
                    const size_t q = near_[v * nearCount_ + k];
                    const size_t p = pos_[q / 2];
                    if (startId(t_[p]) == q)
                        moved = tryTwoOpt(i, prev(p));
                }
                improved = improved || moved;
            }
        }
        return improved;
    }

    // Moves the run of len visits from position a to after position k, reversed or not.
    void moveRun(size_t a, size_t len, size_t k, bool reversed)
    {
        const size_t n = t_.size();
        StrokeTour run, rest;
        run.reserve(len);
        rest.reserve(n);
        // The run may pass the end of the list: with 6 visits, a = 5 and len = 2 take positions 5
        // and 0.
        for (size_t r = 0; r < len; ++r)
            run.push_back(t_[(a + r) % n]);
        if (reversed) {
            std::reverse(run.begin(), run.end());
            for (StrokeVisit& v : run)
                v.reversed = !v.reversed;
        }
        // Kept by value because the positions shift while rest is filled; it is unique, as each
        // path occurs once.
        const StrokeVisit after = t_[k];
        for (size_t p = 0; p < n; ++p)
            if ((p + n - a) % n >= len) {
                rest.push_back(t_[p]);
                if (t_[p] == after)
                    rest.insert(rest.end(), run.begin(), run.end());
            }
        t_.swap(rest);
        for (size_t p = 0; p < n; ++p)
            pos_[size_t(t_[p].stroke)] = p;
    }

    // Tries to put each run of one to three visits somewhere else in the ring, turned round if
    // that is shorter. The best place found is taken, unlike in twoOpt(), which takes the first
    // gain.
    bool runMoves()
    {
        const size_t n = t_.size();
        if (n < 4)
            return false;
        bool improved = false;
        // At least two visits must stay outside the run, so that there is a link to put it into.
        for (size_t len = 1; len <= 3 && len + 2 <= n; ++len) {
            for (size_t a = 0; a < n; ++a) {
                const size_t b = (a + len - 1) % n, p = prev(a), q = next(b);
                const QPointF first = start(a), last = end(b);
                // What is saved by taking the run out and joining its neighbours p and q directly.
                const double removed = Distance(end(p), first) + Distance(last, start(q)) - Distance(end(p), start(q));
                // Starting at -MinGain makes a place win only if it gains more than that; bestAt =
                // n means none was found.
                double best = -MinGain;
                size_t bestAt = n;
                bool bestReversed = false;
                auto consider = [&](size_t k) {
                    const size_t kn = next(k);
                    // Links that touch the run vanish when it is taken out, and k == p is where it
                    // already stands.
                    if ((k + n - a) % n < len || (kn + n - a) % n < len || k == p)
                        return;
                    const QPointF ek = end(k), skn = start(kn);
                    const double base = Distance(ek, skn);
                    // The change in length for the whole move, negative when it is shorter.
                    // Forward, the run's first point follows k; backward, its last point does.
                    const double forward = Distance(ek, first) + Distance(last, skn) - base - removed;
                    const double backward = Distance(ek, last) + Distance(first, skn) - base - removed;
                    if (forward < best) {
                        best = forward;
                        bestAt = k;
                        bestReversed = false;
                    }
                    if (backward < best) {
                        best = backward;
                        bestAt = k;
                        bestReversed = true;
                    }
                };
                // A good new place has a link close to one end of the run, so only the neighbours
                // of these two ends are looked at.
                for (size_t endOfRun : {startId(t_[a]), endId(t_[b])})
                    for (size_t k = 0; k < nearCount_; ++k) {
                        const size_t e = near_[endOfRun * nearCount_ + k];
                        const size_t at = pos_[e / 2];
                        // If the near end finishes its path, the run goes after that path; if it
                        // begins it, the run goes before, which is after prev(at).
                        consider(endId(t_[at]) == e ? at : prev(at));
                    }
                if (bestAt == n)
                    continue;
                moveRun(a, len, bestAt, bestReversed);
                improved = true;
            }
        }
        return improved;
    }

    const std::vector<StrokeEnds>& ends_;
    StrokeTour t_;
    std::vector<size_t> pos_;
    std::vector<uint32_t> near_;
    size_t nearCount_ = 0;
};
} // namespace

// The modulo closes the ring: for a single path the sum is the way from its end back to its start.
// An empty tour gives 0.
double TourTravel(const std::vector<StrokeEnds>& ends, const StrokeTour& tour)
{
    const Ends e{ends};
    double sum = 0;
    for (size_t k = 0; k < tour.size(); ++k)
        sum += Distance(e.end(tour[k]), e.start(tour[(k + 1) % tour.size()]));
    return sum;
}

namespace {
// Two paths: the only choice is whether one of them runs backwards.
StrokeTour BetterOfTwo(const std::vector<StrokeEnds>& ends, StrokeTour tour)
{
    // In a ring of two the order makes no difference and turning both gives the same length, so
    // flipping one covers all choices.
    StrokeTour flipped = tour;
    flipped[1].reversed = !flipped[1].reversed;
    return TourTravel(ends, flipped) + MinGain < TourTravel(ends, tour) ? flipped : tour;
}
} // namespace

StrokeTour SourceTour(int count)
{
    // A negative count gives an empty tour instead of a huge size.
    StrokeTour t(size_t(std::max(count, 0)));
    for (size_t k = 0; k < t.size(); ++k)
        t[k].stroke = int(k);
    return t;
}

// Starts with path 0 as it stands and goes on to the nearest free end each time, running a path
// backwards when its end is nearer than its start. On equal distances the earlier path wins, and
// its start before its end.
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
    // The improver needs three paths or more; one path or none has nothing to choose.
    if (tour.size() < 3)
        return tour.size() == 2 ? BetterOfTwo(ends, tour) : tour;
    return Improver(ends, std::move(tour)).run();
}

StrokeTour BestTour(const std::vector<StrokeEnds>& ends)
{
    StrokeTour source = SourceTour(int(ends.size()));
    StrokeTour made = ImproveTour(ends, GreedyTour(ends));
    // On equal travel the source order stays, so a frame is not rewritten for nothing.
    return TourTravel(ends, made) < TourTravel(ends, source) ? made : source;
}

// A lit point means that the segment into it is drawn, so a path is a blanked point and the lit
// ones after it. With b for blanked and L for lit, b b L L b L gives the paths 1 .. 3 and 4 .. 5.
// A frame that begins lit has its first path at point 0.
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
    // The slot holds the index of the last point, not the count; a negative one is an empty frame,
    // which has returned above.
    const int count = BoundedLeng(leng) + 1;
    report.pointsBefore = report.pointsAfter = count;
    const std::vector<FramePath> paths = FramePaths(slots, attrs, count);
    report.paths = int(paths.size());
    std::vector<StrokeEnds> ends;
    ends.reserve(paths.size());
    auto point = [&](int k) { return QPointF(slots[2 * k], slots[2 * k + 1]); };
    for (const FramePath& p : paths)
        ends.push_back({point(p.first), point(p.last)});
    // Both values are set at once, so the early returns below report an unchanged travel.
    report.travelBefore = report.travelAfter = TourTravel(ends, SourceTour(int(ends.size())));
    if (paths.size() < 2)
        return report;
    const StrokeTour tour = BestTour(ends);
    const double after = TourTravel(ends, tour);
    // Nothing has been written up to here, so a frame that cannot be bettered keeps its points,
    // blanked travel included.
    if (!(after < report.travelBefore))
        return report;
    // The new order is gathered aside, because the old points are still being read while it is
    // made.
    std::vector<int32_t> xy;
    std::vector<PointAttr> attr;
    xy.reserve(size_t(2 * count));
    attr.reserve(size_t(count));
    for (const StrokeVisit& v : tour) {
        const FramePath& p = paths[size_t(v.stroke)];
        const int n = p.last - p.first;
        for (int i = 0; i <= n; ++i) {
            // Reversed, a path 4 .. 6 is read as 6, 5, 4: new point 1 is old point 5 with the
            // colour of 6, and new point 2 is old point 4 with the colour of 5.
            const int src = v.reversed ? p.last - i : p.first + i;
            xy.push_back(slots[2 * src]);
            xy.push_back(slots[2 * src + 1]);
            // A segment keeps its colour: reversed, the segment into new point i
            // is the one that went into old point src + 1.
            PointColour c = DecodeAttr(attrs[v.reversed ? (i == 0 ? src : src + 1) : src]);
            // Each path is reached dark, even one that began the frame lit, since another path may
            // now come before it.
            c.blanked = i == 0;
            attr.push_back(EncodeAttr(c));
        }
    }
    // Not more than count, as the paths do not overlap and blanked points between them have been
    // left out.
    const int written = int(attr.size());
    for (int k = 0; k < written; ++k) {
        slots[2 * k] = xy[size_t(2 * k)];
        slots[2 * k + 1] = xy[size_t(2 * k + 1)];
        attrs[k] = attr[size_t(k)];
    }
    // Clears the points left over behind the shortened frame.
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
