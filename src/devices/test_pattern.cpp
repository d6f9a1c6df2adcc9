#include "devices/test_pattern.h"

#include "devices/optimiser.h"

#include <cmath>
#include <cstdlib>

namespace {

using G = TestPatternGeometry;

struct Pen {
    std::vector<DevicePoint>& out;
    void at(int x, int y, uint8_t r, uint8_t g, uint8_t b) { out.push_back(DevicePoint{int16_t(x), int16_t(y), r, g, b}); }
    // A blanked jump: off where it is, on the way, settled where it lands.
    void jump(int x, int y)
    {
        if (!out.empty())
            at(out.back().x, out.back().y, 0, 0, 0);
        at(x, y, 0, 0, 0);
        at(x, y, 0, 0, 0);
    }
};

std::vector<DevicePoint> Make()
{
    std::vector<DevicePoint> p;
    Pen pen{p};
    // The white frame, corner to corner anticlockwise from the bottom left, in even steps.
    const int f = G::Frame;
    const int corners[5][2] = {{-f, -f}, {f, -f}, {f, f}, {-f, f}, {-f, -f}};
    pen.jump(-f, -f);
    for (int side = 0; side < 4; ++side)
        for (int k = 1; k <= G::FrameSidePoints; ++k) {
            const int x = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * k / G::FrameSidePoints;
            const int y = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * k / G::FrameSidePoints;
            pen.at(x, y, 255, 255, 255);
        }
    // The two lines crossing at the centre, each a single lit jump from corner to corner.
    pen.at(f, f, 255, 255, 255);
    pen.jump(f, -f);
    pen.at(-f, f, 255, 255, 255);
    // The green square: a few points held at each corner, none along the
    // sides, so that too fast scanners round the corners.
    const int s = G::Square;
    pen.jump(-s, -s);
    const int square[4][2] = {{s, -s}, {s, s}, {-s, s}, {-s, -s}};
    for (const auto& c : square)
        for (int k = 0; k < G::SquareCornerPoints; ++k)
            pen.at(c[0], c[1], 0, 255, 0);
    // The blue circle just outside it, from the right, anticlockwise, closed.
    pen.jump(G::Circle, 0);
    for (int k = 1; k <= G::CirclePoints; ++k) {
        const double a = 2 * M_PI * k / G::CirclePoints;
        pen.at(int(std::lround(G::Circle * std::cos(a))), int(std::lround(G::Circle * std::sin(a))), 0, 0, 255);
    }
    // The bars: red, green, blue and white, side by side below the square.
    const uint8_t bars[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const int first = -2 * G::BarLength;
    pen.jump(first, G::BarY);
    for (int b = 0; b < 4; ++b) {
        const int x0 = first + b * G::BarLength;
        for (int k = 1; k <= 4; ++k)
            pen.at(x0 + G::BarLength * k / 4, G::BarY, bars[b][0], bars[b][1], bars[b][2]);
    }
    pen.jump(-f, -f); // ready for the next pass
    return p;
}

} // namespace

const std::vector<DevicePoint>& TestPatternPoints()
{
    static const std::vector<DevicePoint> points = Make();
    return points;
}

int TestPatternRate(int rate)
{
    return std::abs(rate - TestPatternSlow) <= std::abs(rate - TestPatternFast) ? TestPatternSlow : TestPatternFast;
}

void TestPatternFrame(OutputFrame& frame)
{
    const auto& points = TestPatternPoints();
    frame.count = int(std::min<std::size_t>(points.size(), OutputFramePoints));
    for (int j = 0; j < frame.count; ++j) {
        const DevicePoint& d = points[std::size_t(j)];
        frame.xy[2 * j] = int32_t(std::lround(d.x / DeviceEdge * StoreUnitsAtEdge));
        frame.xy[2 * j + 1] = int32_t(std::lround(-d.y / DeviceEdge * StoreUnitsAtEdge));
        frame.attr[j] = EncodeAttr(PointColour{d.r, d.g, d.b, !d.lit()});
    }
}
