#include "devices/scanner_model.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Matrix = std::array<double, 4>; // row by row

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
            a[2] * b[1] + a[3] * b[3]};
}

// exp(A h) for the axis x'' = w^2 (u - x) - 2 z w x', on the error e = x - u and
// its speed: scaling and squaring of the Taylor series (any damping).
Matrix Transition(double w, double z, double h)
{
    const Matrix a{0, h, -w * w * h, -2 * z * w * h};
    const double norm = std::max(std::abs(a[0]) + std::abs(a[2]), std::abs(a[1]) + std::abs(a[3]));
    int squarings = 0;
    double scale = 1;
    while (norm * scale > 0.25) {
        scale /= 2;
        ++squarings;
    }
    const Matrix s{a[0] * scale, a[1] * scale, a[2] * scale, a[3] * scale};
    Matrix result{1, 0, 0, 1}, term{1, 0, 0, 1};
    for (int k = 1; k <= 14; ++k) {
        term = Multiply(term, s);
        for (double& t : term)
            t /= k;
        for (int i = 0; i < 4; ++i)
            result[std::size_t(i)] += term[std::size_t(i)];
    }
    for (int k = 0; k < squarings; ++k)
        result = Multiply(result, result);
    return result;
}

} // namespace

double ScannerTuning::naturalFrequency() const
{
    // The 2 % settling time of a second-order system: about 4 / (damping * w).
    const double ts = std::max(settlingMicros, 1.0) * 1e-6;
    return 4.0 / (std::clamp(damping, 0.05, 5.0) * ts);
}

void TraceScanners(std::span<const DevicePoint> points, int pointRate, const ScannerTuning& tuning, int samples,
                   ScannerState& state, std::vector<TracedPoint>& out)
{
    samples = std::clamp(samples, 1, 64);
    const double period = 1.0 / std::clamp(pointRate, 1000, 100000);
    const double w = tuning.naturalFrequency(), z = std::clamp(tuning.damping, 0.05, 5.0);
    const Matrix step = Transition(w, z, period / samples);
    out.reserve(out.size() + points.size() * std::size_t(samples));
    for (const DevicePoint& p : points) {
        for (int k = 0; k < samples; ++k) {
            const double ex = state.x - p.x, ey = state.y - p.y;
            const double nx = step[0] * ex + step[1] * state.vx, nvx = step[2] * ex + step[3] * state.vx;
            const double ny = step[0] * ey + step[1] * state.vy, nvy = step[2] * ey + step[3] * state.vy;
            state = {p.x + nx, p.y + ny, nvx, nvy};
            out.push_back(TracedPoint{state.x, state.y, p.r, p.g, p.b});
        }
    }
}
