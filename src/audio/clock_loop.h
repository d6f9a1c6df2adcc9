#pragma once
// A loop region as every show clock applies it: a position that ran past the
// region's end comes back into it, as often as it went round.
#include <cmath>

struct ClockLoop {
    double from = 0.0, to = 0.0; // to <= from: no loop
    bool active() const { return to > from; }
    // The looped position for a position that ran on from `start`: a run that
    // began before the end of the region wraps, one that began after it does not.
    double apply(double start, double position) const
    {
        if (!active() || start >= to || position < to)
            return position;
        return from + std::fmod(position - from, to - from);
    }
};
