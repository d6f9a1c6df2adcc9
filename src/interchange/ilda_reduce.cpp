#include "interchange/ilda_reduce.h"

#include <algorithm>

namespace {

bool SamePlace(const IldaPoint& a, const IldaPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

bool SameLook(const IldaPoint& a, const IldaPoint& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.blanked == b.blanked;
}

// Whether p lies within one unit of the segment from a to b.
bool OnSegment(const IldaPoint& p, const IldaPoint& a, const IldaPoint& b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double px = double(p.x) - a.x, py = double(p.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? (px * dx + py * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey <= 1.0;
}

// A point that stands at its predecessor's place draws nothing: the segment
// after it takes the colour of the point it leads to either way.
std::vector<IldaPoint> DropRepeats(const std::vector<IldaPoint>& in)
{
    std::vector<IldaPoint> out;
    out.reserve(in.size());
    for (const IldaPoint& p : in)
        if (out.empty() || !SamePlace(p, out.back()))
            out.push_back(p);
    return out;
}

// A run of points from a kept point K to a point N may go when every point of
// the run lies within one unit of the segment K - N and looks as N does (the
// segments of the run then draw as K - N does). Runs stay short so that the
// check stays linear in the frame.
std::vector<IldaPoint> DropStraight(const std::vector<IldaPoint>& in)
{
    constexpr size_t MaxRun = 64;
    if (in.size() < 3)
        return in;
    std::vector<IldaPoint> out;
    out.reserve(in.size());
    out.push_back(in[0]);
    size_t kept = 0;
    for (size_t i = 1; i + 1 < in.size(); ++i) {
        const IldaPoint& next = in[i + 1];
        bool drop = i - kept <= MaxRun;
        for (size_t j = kept + 1; drop && j <= i; ++j)
            drop = SameLook(in[j], next) && OnSegment(in[j], in[kept], next);
        if (!drop) {
            out.push_back(in[i]);
            kept = i;
        }
    }
    out.push_back(in.back());
    return out;
}

// Keeps maxPoints points evenly spread over the frame, the first and the last
// among them. A kept point after dropped blanked points is blanked, so that no
// jump of the beam turns into a lit line.
std::vector<IldaPoint> DropEvenly(const std::vector<IldaPoint>& in, size_t maxPoints)
{
    if (in.size() <= maxPoints || maxPoints == 0)
        return in;
    std::vector<IldaPoint> out;
    out.reserve(maxPoints);
    size_t previous = 0;
    for (size_t i = 0; i < maxPoints; ++i) {
        const size_t at = maxPoints == 1 ? 0 : size_t((uint64_t(i) * (in.size() - 1)) / (maxPoints - 1));
        IldaPoint p = in[at];
        for (size_t j = previous + 1; j < at && !p.blanked; ++j)
            p.blanked = in[j].blanked;
        out.push_back(p);
        previous = at;
    }
    return out;
}

} // namespace

std::vector<IldaPoint> ReduceIldaPoints(const std::vector<IldaPoint>& points, size_t maxPoints)
{
    if (points.size() <= maxPoints)
        return points;
    std::vector<IldaPoint> out = DropRepeats(points);
    if (out.size() > maxPoints)
        out = DropStraight(out);
    return DropEvenly(out, maxPoints);
}
