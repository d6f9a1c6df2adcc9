#include "devices/optimiser.h"

#include "devices/test_pattern.h"

#include <algorithm>
#include <cmath>

namespace {

using Rect = DeviceRect;

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    bool lit() const { return r || g || b; }
};

// Builds the stream: positions with the colour each point is meant to have.
class Builder {
public:
    Builder(const OptimiserSettings& s, std::vector<DevicePoint>& out) : s_(s), out_(out) {}

    void start(DevicePos p) { pos_ = p; }
    void emit(DevicePos p, Colour c)
    {
        DevicePoint d;
        d.x = int16_t(std::lround(std::clamp(p.x, -32768.0, 32767.0)));
        d.y = int16_t(std::lround(std::clamp(p.y, -32768.0, 32767.0)));
        d.r = c.r;
        d.g = c.g;
        d.b = c.b;
        out_.push_back(d);
        pos_ = p;
        lit_ = c.lit();
        colour_ = c;
    }
    void anchors()
    {
        for (int i = 0; i < s_.anchorPoints; ++i)
            emit(pos_, Colour{});
    }
    // A blanked move that emits nothing when it ends on the device unit it
    // starts from (the way into a frame).
    void travel(DevicePos p)
    {
        if (std::lround(p.x) != std::lround(pos_.x) || std::lround(p.y) != std::lround(pos_.y))
            move(p, Colour{});
        else
            pos_ = p;
    }
    // Moves from the current position to p in steps no longer than the limit:
    // at least one point, at p. Anchors come first where the beam switches.
    void move(DevicePos p, Colour c)
    {
        const bool lit = c.lit();
        if (lit != lit_)
            anchors(); // lit -> dark: off before the mirrors move; dark -> lit: settled before it comes on
        const double dx = p.x - pos_.x, dy = p.y - pos_.y;
        const double length = std::hypot(dx, dy);
        const double limit = lit ? s_.litStep : s_.blankStep;
        const int steps = std::max(1, int(std::ceil(length / limit - 1e-9)));
        const DevicePos from = pos_;
        for (int k = 1; k < steps; ++k)
            emit(DevicePos{from.x + dx * k / steps, from.y + dy * k / steps}, c);
        emit(p, c);
        if (!lit)
            haveLitDirection_ = false;
        else if (length > 0) {
            litDirection_ = DevicePos{dx / length, dy / length};
            haveLitDirection_ = true;
        }
    }
    // Dwell at the current point before a lit move towards next that turns away
    // from the lit move that came here.
    void dwellBefore(DevicePos next)
    {
        if (!lit_ || !haveLitDirection_)
            return;
        const double dx = next.x - pos_.x, dy = next.y - pos_.y;
        const double length = std::hypot(dx, dy);
        if (length == 0)
            return;
        const double cosine = std::clamp((litDirection_.x * dx + litDirection_.y * dy) / length, -1.0, 1.0);
        const int n = DwellPoints(s_, std::acos(cosine) * 180.0 / M_PI);
        const Colour corner = colour_;
        for (int i = 0; i < n; ++i)
            emit(pos_, corner);
    }
    DevicePos pos() const { return pos_; }
    bool lit() const { return lit_; }

private:
    const OptimiserSettings& s_;
    std::vector<DevicePoint>& out_;
    DevicePos pos_{};
    bool lit_ = false;
    Colour colour_{};
    DevicePos litDirection_{};
    bool haveLitDirection_ = false;
};

} // namespace

OptimiserSettings Normalised(OptimiserSettings s)
{
    s.pointRate = std::clamp(s.pointRate, 1000, 100000);
    s.scanSizePercent = std::clamp(s.scanSizePercent, 1, 100);
    s.zoneLeft = std::clamp(s.zoneLeft, -32768, 32767);
    s.zoneRight = std::clamp(s.zoneRight, -32768, 32767);
    s.zoneBottom = std::clamp(s.zoneBottom, -32768, 32767);
    s.zoneTop = std::clamp(s.zoneTop, -32768, 32767);
    if (s.zoneLeft > s.zoneRight)
        std::swap(s.zoneLeft, s.zoneRight);
    if (s.zoneBottom > s.zoneTop)
        std::swap(s.zoneBottom, s.zoneTop);
    s.brightnessPercent = std::clamp(s.brightnessPercent, 0, 100);
    s.colourDelay = std::clamp(s.colourDelay, 0, 100);
    // Steps of at least 64 units keep the longest pass (2045 random points) near 3 million points.
    s.litStep = std::clamp(s.litStep, 64, 65535);
    s.blankStep = std::clamp(s.blankStep, 64, 65535);
    s.anchorPoints = std::clamp(s.anchorPoints, 1, 100);
    s.dwellMicros180 = std::clamp(s.dwellMicros180, 0, 10000);
    s.cornerDegrees = std::clamp(s.cornerDegrees, 0, 180);
    if (s.area.left > s.area.right)
        std::swap(s.area.left, s.area.right);
    if (s.area.top > s.area.bottom)
        std::swap(s.area.top, s.area.bottom);
    if (s.area.left == s.area.right || s.area.top == s.area.bottom)
        s.area = ShowArea{};
    if (!UsableCorners(s.correction.corners))
        s.correction.corners = RestingCorners;
    if (!s.correction.warp.nodes.empty() && !UsableWarp(s.correction.warp))
        s.correction.warp = GridWarp{};
    std::erase_if(s.blindZones, [](const BlindZone& z) {
        return z.polygon.size() < 3 || std::any_of(z.polygon.begin(), z.polygon.end(), [](DevicePos p) {
                   return !std::isfinite(p.x) || !std::isfinite(p.y);
               });
    });
    for (BlindZone& z : s.blindZones)
        z.dimPercent = std::clamp(z.dimPercent, 0, 100);
    s.testPatternRate = TestPatternRate(s.testPatternRate);
    s.scanner.settlingMicros = std::isfinite(s.scanner.settlingMicros) ? std::clamp(s.scanner.settlingMicros, 20.0, 5000.0) : 370;
    s.scanner.damping = std::isfinite(s.scanner.damping) ? std::clamp(s.scanner.damping, 0.1, 3.0) : 0.8;
    if (s.testPattern)
        s.pointRate = s.testPatternRate;
    return s;
}

int DwellPoints(const OptimiserSettings& s, double turnDegrees)
{
    if (turnDegrees <= s.cornerDegrees)
        return 0;
    const double at180 = double(s.dwellMicros180) * s.pointRate / 1e6;
    return int(std::lround(at180 * std::min(turnDegrees, 180.0) / 180.0));
}

uint32_t DurationMicros(const OptimiserSettings& s, std::size_t n)
{
    return uint32_t((uint64_t(n) * 1000000u + uint64_t(s.pointRate) / 2) / uint64_t(s.pointRate));
}

DevicePos ToDevice(const OptimiserSettings& s, int32_t x, int32_t y)
{
    const double scale = 32767.0 / StoreUnitsAtEdge * s.scanSizePercent / 100.0;
    // The store's Y grows downwards on the views; ILDA's Y grows upwards.
    if (s.area.whole)
        return {x * scale, -double(y) * scale};
    // The area's centre to the output's, its half width and height to the edge.
    const double cx = (double(s.area.left) + s.area.right) / 2, cy = (double(s.area.top) + s.area.bottom) / 2;
    const double sx = StoreUnitsAtEdge / ((double(s.area.right) - s.area.left) / 2);
    const double sy = StoreUnitsAtEdge / ((double(s.area.bottom) - s.area.top) / 2);
    return {(x - cx) * sx * scale, -(y - cy) * sy * scale};
}

void Optimise(const OutputFrame& frame, const OptimiserSettings& settings, DevicePoint from, OptimisedFrame& out)
{
    const OptimiserSettings s = Normalised(settings);
    const Rect outer{double(s.zoneLeft), double(s.zoneRight), double(s.zoneBottom), double(s.zoneTop)};
    // A corrected picture is cut at the safety zone after the correction; before
    // it, only at the device's range.
    if (s.testPattern) {
        // Point for point; only the safety zone and the blind zones act on it.
        out.points = TestPatternPoints();
        CorrectAndMask(OutputCorrection{}, s.blindZones, outer, s.anchorPoints, s.blankStep, from, out.points,
                       out.scratch, out.warpTable);
        BlankForbidden(s.blindZones, outer, out.points);
        out.durationMicros = DurationMicros(s, out.points.size());
        return;
    }
    const bool corrected = s.correction.active();
    const bool masked = corrected || !s.blindZones.empty();
    const Rect zone = corrected ? Rect{} : outer;
    out.points.clear();
    Builder b(s, out.points);
    const int n = std::clamp(frame.count, 0, OutputFramePoints);
    const auto posOf = [&](int j) { return ToDevice(s, frame.xy[2 * j], frame.xy[2 * j + 1]); };
    if (corrected && n > 0) {
        // The way from the beam's (corrected) position is made after the correction.
        b.start(zone.clamp(posOf(0)));
        b.emit(zone.clamp(posOf(0)), Colour{});
    } else {
        b.start(outer.clamp(DevicePos{double(from.x), double(from.y)}));
    }
    if (n > 0) {
        const auto colourOf = [&](int j) {
            const PointColour c = DecodeAttr(frame.attr[j]);
            if (c.blanked)
                return Colour{};
            const auto scaled = [&](uint8_t v) { return uint8_t((v * s.brightnessPercent + 50) / 100); };
            return Colour{scaled(c.r), scaled(c.g), scaled(c.b)};
        };
        // Blanked to the first point, which shows in its own colour.
        DevicePos prev = posOf(0);
        b.travel(zone.clamp(prev));
        if (const Colour c0 = colourOf(0); c0.lit() && zone.contains(prev))
            b.move(prev, c0);
        for (int j = 1; j < n; ++j) {
            const DevicePos next = posOf(j);
            const Colour c = colourOf(j); // a point's colour is that of the line to it
            double t0 = 0, t1 = 1;
            if (!c.lit() || !ClipToRect(prev, next, zone, t0, t1)) {
                b.move(zone.clamp(next), Colour{});
            } else {
                const DevicePos in{prev.x + (next.x - prev.x) * t0, prev.y + (next.y - prev.y) * t0};
                const DevicePos outPos{prev.x + (next.x - prev.x) * t1, prev.y + (next.y - prev.y) * t1};
                if (t0 > 0)
                    b.move(in, Colour{}); // the lit part starts at the zone's edge
                b.dwellBefore(outPos);
                b.move(outPos, c);
                if (t1 < 1)
                    b.move(zone.clamp(next), Colour{}); // and ends there
            }
            prev = next;
        }
    }
    if (b.lit())
        b.anchors(); // the beam ends off
    if (out.points.empty())
        b.anchors(); // nothing to draw: blanked points where the beam stands
    if (masked && n > 0)
        CorrectAndMask(s.correction, s.blindZones, outer, s.anchorPoints, s.blankStep, from, out.points, out.scratch,
                       out.warpTable);
    // Colours come colourDelay points after their positions; the first ones are
    // dark, and as many blanked points at the end carry the last colours, so that
    // the stream still ends with its blanked anchors.
    if (s.colourDelay > 0) {
        auto& p = out.points;
        const DevicePoint last{p.back().x, p.back().y, 0, 0, 0};
        p.insert(p.end(), std::size_t(s.colourDelay), last);
        for (std::size_t j = p.size(); j-- > 0;) {
            if (j >= std::size_t(s.colourDelay)) {
                p[j].r = p[j - s.colourDelay].r;
                p[j].g = p[j - s.colourDelay].g;
                p[j].b = p[j - s.colourDelay].b;
            } else {
                p[j].r = p[j].g = p[j].b = 0;
            }
        }
    }
    if (masked)
        BlankForbidden(s.blindZones, outer, out.points);
    out.durationMicros = DurationMicros(s, out.points.size());
}
