#pragma once
// A tempo from key presses: the user taps along, each tap's time comes in,
// and the tempo is the mean of the gaps, each gap counted as the whole number
// of beats it spans, so that a missed tap (a gap of two beats) does not halve
// it and a stray double tap is left out.
#include <cstddef>
#include <optional>
#include <vector>

class TapTempo {
public:
    static constexpr double kRestartSeconds = 3.0; // a longer pause begins a new tempo
    static constexpr std::size_t kRememberedTaps = 16;

    // Taps in order of time; one earlier than the last begins anew.
    void tap(double seconds);
    void reset() { taps_.clear(); }

    std::size_t taps() const { return taps_.size(); }
    // 0 until two taps.
    double bpm() const;
    // The last tap, where a tapped grid puts a beat.
    std::optional<double> lastTap() const;

private:
    std::vector<double> taps_;
};
