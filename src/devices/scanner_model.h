#pragma once
// What the scanners really draw: each axis a second-order system (a mirror
// with a settling time and a damping, as tuned) that follows the optimised
// stream, every point held for one period of the output's point rate. The
// simulator draws the traced path; the test pattern shows on it what a too
// fast point rate does to the circle and the corners.
#include "devices/output_frame.h"

#include <span>
#include <vector>

struct ScannerTuning {
    double settlingMicros = 370; // to within 2 % of a step: the circle meets the square at 30 K
    double damping = 0.8;        // 1: critically damped; below: overshoot
    friend bool operator==(const ScannerTuning&, const ScannerTuning&) = default;
    // The undamped natural frequency, radians a second (from the 2 % settling time).
    double naturalFrequency() const;
};

// One sample of the traced path: where the beam is, with the colour it shows.
struct TracedPoint {
    double x = 0, y = 0;
    uint8_t r = 0, g = 0, b = 0;
};

// The mirrors' state: position and speed on both axes, device units (a second).
struct ScannerState {
    double x = 0, y = 0, vx = 0, vy = 0;
};

// Follows the points at pointRate from `state` (which it moves on), adding
// `samples` points per stream point (at the end of each equal part of its
// period) to `out`. Exact for the model: the same for any number of samples.
void TraceScanners(std::span<const DevicePoint> points, int pointRate, const ScannerTuning& tuning, int samples,
                   ScannerState& state, std::vector<TracedPoint>& out);
