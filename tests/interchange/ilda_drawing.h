#pragma once
// What an ILDA frame draws, for the tests of the reduction: frames of dots and
// strokes, the dots and strokes counted in a frame, and a small rasteriser that
// draws the lit segments at a picture size so that two drawings can be
// compared pixel by pixel (a Hausdorff distance on the pixels).
#include "interchange/ilda_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

// A point of a drawing in the picture's units: ±1 at its edges, Y up.
struct DrawnPoint {
    double x, y;
    bool lit;
};

inline std::vector<DrawnPoint> DrawingOf(const std::vector<IldaPoint>& points)
{
    std::vector<DrawnPoint> out;
    out.reserve(points.size());
    for (const IldaPoint& p : points)
        out.push_back({p.x / 32767.0, p.y / 32767.0, !p.blanked});
    return out;
}

// The lit pixels of a drawing at size × size: every segment into a lit point,
// sampled finer than a pixel (a lit point after a blanked one at its place is a dot).
class Raster {
public:
    Raster(const std::vector<DrawnPoint>& points, int size) : size_(size), on_(size_t(size) * size_t(size), false)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            if (!points[i].lit)
                continue;
            const DrawnPoint& from = points[i > 0 ? i - 1 : i];
            const DrawnPoint& to = points[i];
            const double pixels = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) * size / 2;
            const int steps = int(std::ceil(pixels * 4)) + 1;
            for (int s = 0; s <= steps; ++s) {
                const double t = double(s) / steps;
                set(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y));
            }
        }
    }
    bool at(int px, int py) const
    {
        return px >= 0 && py >= 0 && px < size_ && py < size_ && on_[size_t(py) * size_t(size_) + size_t(px)];
    }
    int count() const { return int(std::count(on_.begin(), on_.end(), true)); }
    int size() const { return size_; }

    // The largest distance in pixels (along either axis) from a lit pixel of this
    // drawing to the nearest lit pixel of the other; limit + 1 for anything further.
    int farthestFrom(const Raster& other, int limit) const
    {
        int farthest = 0;
        for (int py = 0; py < size_; ++py)
            for (int px = 0; px < size_; ++px) {
                if (!at(px, py))
                    continue;
                int d = 0;
                while (d <= limit && !other.near(px, py, d))
                    ++d;
                farthest = std::max(farthest, d);
            }
        return farthest;
    }

private:
    void set(double x, double y)
    {
        const int px = std::clamp(int(std::floor((x + 1) * size_ / 2)), 0, size_ - 1);
        const int py = std::clamp(int(std::floor((1 - y) * size_ / 2)), 0, size_ - 1);
        on_[size_t(py) * size_t(size_) + size_t(px)] = true;
    }
    bool near(int px, int py, int d) const
    {
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx)
                if (at(px + dx, py + dy))
                    return true;
        return false;
    }
    int size_;
    std::vector<bool> on_;
};

// The Hausdorff distance of two drawings' lit pixels at size × size, at most limit + 1.
inline int PixelDistance(const std::vector<DrawnPoint>& a, const std::vector<DrawnPoint>& b, int size, int limit = 4)
{
    const Raster ra(a, size), rb(b, size);
    return std::max(ra.farthestFrom(rb, limit), rb.farthestFrom(ra, limit));
}

// The dots of a drawing: a blanked point followed by lit points all at its place,
// then a blanked point or the end.
inline int DotCount(const std::vector<DrawnPoint>& points)
{
    int dots = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        if (!points[i].lit || points[i - 1].lit)
            continue;
        size_t j = i;
        while (j < points.size() && points[j].lit && points[j].x == points[i - 1].x && points[j].y == points[i - 1].y)
            ++j;
        if (j == points.size() || !points[j].lit)
            ++dots;
    }
    return dots;
}

// The lit strokes of a drawing: each run of lit points, by the place it starts
// from (the blanked point before it).
inline std::vector<std::pair<double, double>> StrokeStarts(const std::vector<DrawnPoint>& points)
{
    std::vector<std::pair<double, double>> starts;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].lit && (i == 0 || !points[i - 1].lit))
            starts.emplace_back(points[i > 0 ? i - 1 : i].x, points[i > 0 ? i - 1 : i].y);
    return starts;
}

// Frames of the kinds that real files hold.
namespace ilda_frames {

inline IldaPoint Lit(double x, double y, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255)
{
    return {int16_t(std::lround(x)), int16_t(std::lround(y)), 0, r, g, b, false};
}
inline IldaPoint Dark(double x, double y)
{
    return {int16_t(std::lround(x)), int16_t(std::lround(y)), 0, 0, 0, 0, true};
}

// A circle of n lit points, radius r, entered by a blanked point at its start.
inline void AddCircle(std::vector<IldaPoint>& out, int n, double r, double cx = 0, double cy = 0)
{
    out.push_back(Dark(cx + r, cy));
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * i / n;
        out.push_back(Lit(cx + r * std::cos(a), cy + r * std::sin(a), 0, 255, uint8_t(i * 255 / n)));
    }
}

// A dot: a blanked arrival, then lit points at its place.
inline void AddDot(std::vector<IldaPoint>& out, double x, double y, int litPoints)
{
    out.push_back(Dark(x, y));
    for (int i = 0; i < litPoints; ++i)
        out.push_back(Lit(x, y, 255, 0, 0));
}

// The length of stroke i of Strokes: up to 2000 strokes of lengths 5 units apart.
inline double StrokeLength(int i)
{
    return 100 + 5 * ((i * 613) % 2000);
}

// count straight strokes of litPoints lit points each, of the lengths
// StrokeLength gives, spread over the picture; each is entered by one blanked
// point at its start.
inline std::vector<IldaPoint> Strokes(int count, int litPoints)
{
    std::vector<IldaPoint> out;
    for (int i = 0; i < count; ++i) {
        const double length = StrokeLength(i);
        const double a = i * 0.7;
        const double x = -22000 + (i * 7919) % 44000, y = -22000 + (i * 104729) % 44000;
        const double dx = length * std::cos(a), dy = length * std::sin(a);
        out.push_back(Dark(x, y));
        for (int j = 0; j < litPoints; ++j) {
            const double t = double(j + 1) / litPoints;
            out.push_back(Lit(x + t * dx, y + t * dy, uint8_t(i), 255, 0));
        }
    }
    return out;
}

} // namespace ilda_frames
