// The scanners' model on the ILDA test pattern: it matches a direct numerical
// solution of the same equations, and as the point rate rises the drawn
// circle shrinks and the square's corners round more, step by step.
#include "devices/scanner_model.h"
#include "devices/test_pattern.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using G = TestPatternGeometry;

// Three passes, the last one returned (the mirrors have settled into the pattern by then).
std::vector<TracedPoint> LastPass(int rate, const ScannerTuning& tuning, int samples)
{
    const auto& pattern = TestPatternPoints();
    ScannerState state;
    std::vector<TracedPoint> out;
    for (int pass = 0; pass < 3; ++pass) {
        out.clear();
        TraceScanners(pattern, rate, tuning, samples, state, out);
    }
    return out;
}

// x'' = w^2 (u - x) - 2 z w x' by the classical Runge-Kutta method, `steps` per point.
std::vector<TracedPoint> Direct(int rate, const ScannerTuning& tuning, int steps)
{
    const auto& pattern = TestPatternPoints();
    const double w = tuning.naturalFrequency(), z = tuning.damping, h = 1.0 / rate / steps;
    double x = 0, vx = 0, y = 0, vy = 0;
    const auto axis = [&](double& p, double& v, double u) {
        const auto f = [&](double pp, double vv) { return w * w * (u - pp) - 2 * z * w * vv; };
        const double k1p = v, k1v = f(p, v);
        const double k2p = v + h / 2 * k1v, k2v = f(p + h / 2 * k1p, v + h / 2 * k1v);
        const double k3p = v + h / 2 * k2v, k3v = f(p + h / 2 * k2p, v + h / 2 * k2v);
        const double k4p = v + h * k3v, k4v = f(p + h * k3p, v + h * k3v);
        p += h / 6 * (k1p + 2 * k2p + 2 * k3p + k4p);
        v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    };
    std::vector<TracedPoint> out;
    for (int pass = 0; pass < 3; ++pass) {
        out.clear();
        for (const DevicePoint& p : pattern) {
            for (int k = 0; k < steps; ++k) {
                axis(x, vx, p.x);
                axis(y, vy, p.y);
            }
            out.push_back(TracedPoint{x, y, p.r, p.g, p.b});
        }
    }
    return out;
}

bool Blue(const DevicePoint& p)
{
    return p.b == 255 && p.r == 0 && p.g == 0 && p.y != G::BarY;
}
bool Green(const DevicePoint& p)
{
    return p.g == 255 && p.r == 0 && p.b == 0 && p.y != G::BarY;
}

TEST(ScannerModel, MatchesADirectNumericalSolution)
{
    for (const ScannerTuning tuning : {ScannerTuning{}, ScannerTuning{300, 0.5}, ScannerTuning{900, 1.3}})
        for (const int rate : {TestPatternSlow, TestPatternFast}) {
            const auto model = LastPass(rate, tuning, 1);
            const auto direct = Direct(rate, tuning, 400);
            ASSERT_EQ(model.size(), direct.size());
            double worst = 0;
            for (std::size_t j = 0; j < model.size(); ++j)
                worst = std::max(worst, std::hypot(model[j].x - direct[j].x, model[j].y - direct[j].y));
            // Within 1 % of the pattern's size (and in fact far closer).
            EXPECT_LE(worst, 0.01 * 2 * G::Frame) << rate << " " << tuning.settlingMicros;
            EXPECT_LE(worst, 1.0) << rate << " " << tuning.settlingMicros;
        }
}

TEST(ScannerModel, AFasterPointRateShrinksTheCircleAndRoundsTheCorners)
{
    const auto& pattern = TestPatternPoints();
    double lastRadius = 1e9, lastCorner = -1;
    for (const int rate : {8000, 12000, 20000, 30000, 45000, 60000}) {
        const auto traced = LastPass(rate, ScannerTuning{}, 8);
        double radius = 0;
        int n = 0;
        double corner = 1e9; // how near the beam comes to the square's top right corner
        for (std::size_t j = 0; j < pattern.size(); ++j)
            for (int k = 0; k < 8; ++k) {
                const TracedPoint& t = traced[j * 8 + std::size_t(k)];
                if (Blue(pattern[j]) && j > 0 && Blue(pattern[j - 1])) {
                    radius += std::hypot(t.x, t.y);
                    ++n;
                }
                if (Green(pattern[j]))
                    corner = std::min(corner, std::hypot(t.x - G::Square, t.y - G::Square));
            }
        radius /= n;
        EXPECT_LT(radius, lastRadius) << rate;
        EXPECT_GT(corner, lastCorner) << rate;
        lastRadius = radius;
        lastCorner = corner;
        if (rate == TestPatternSlow)
            EXPECT_GT(radius, G::Square) << "at 12K the circle stays outside the square";
        if (rate == TestPatternFast)
            EXPECT_NEAR(radius, G::Square, 0.02 * G::Square) << "tuned for 30K: the circle meets the square";
    }
    EXPECT_LT(lastRadius, G::Square) << "at 60K the circle falls inside the square";
}

} // namespace
