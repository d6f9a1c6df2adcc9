#pragma once
// A bar/beat grid over the song: a tempo, the time of the first beat and the
// beats of a bar. Times are seconds from the start of the song.
#include <cmath>

struct BeatGrid {
    static constexpr double MinBpm = 20.0;
    static constexpr double MaxBpm = 400.0;

    double bpm = 120.0;
    double firstBeat = 0.0;
    int beatsPerBar = 4;

    double secondsPerBeat() const { return 60.0 / bpm; }
    // Beats from the first beat to t (negative before it).
    double beatsAt(double t) const { return (t - firstBeat) / secondsPerBeat(); }
    double timeOfBeat(double beat) const { return firstBeat + beat * secondsPerBeat(); }
    // The beat nearest to t.
    double snap(double t) const { return timeOfBeat(std::round(beatsAt(t))); }
    bool valid() const
    {
        return std::isfinite(bpm) && bpm >= MinBpm && bpm <= MaxBpm && std::isfinite(firstBeat) && beatsPerBar >= 1
               && beatsPerBar <= 32;
    }
    bool operator==(const BeatGrid&) const = default;
};
