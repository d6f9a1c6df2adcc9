#pragma once
// The bar and beat grid under a song: a tempo and a first beat (typed, tapped
// or detected), and the beat markers detected or placed by the user, which,
// when there are any, are the beats. Plain data: a timeline keeps it in its
// project and makes its edits undoable by keeping copies.
#include "audio/beat_detection.h"

#include <cstddef>
#include <optional>
#include <vector>

struct BeatGrid {
    static constexpr double kSlowestBpm = 1;
    static constexpr double kFastestBpm = 999;
    static constexpr int kLongestBar = 32; // beats

    double bpm = 120;
    double firstBeatSeconds = 0; // a bar begins here
    int beatsPerBar = 4;
    std::vector<double> markers; // seconds, ascending, none below 0

    // Tempo and first beat from a detection, its beats as the markers.
    static BeatGrid FromAnalysis(const BeatAnalysis& analysis, int beatsPerBar = 4);

    // A tempo, bar and markers that make sense (what a project file reader
    // checks before it takes a grid).
    bool valid() const;
    double beatSeconds() const { return 60.0 / bpm; }

    // Markers: the index each one ends at, kept in order; nothing for a time
    // below 0 or not a number, or an index that names no marker.
    std::optional<std::size_t> addMarker(double seconds);
    std::optional<std::size_t> moveMarker(std::size_t index, double seconds);
    bool removeMarker(std::size_t index);
    std::optional<std::size_t> nearestMarker(double seconds) const;

    enum class SnapTo { Beat, Bar };
    // The beat (or bar line) nearest `seconds`, never below 0; `seconds` as
    // it is when the grid is not valid.
    double snap(double seconds, SnapTo to = SnapTo::Beat) const;

    struct Line {
        double seconds = 0;
        int bar = 0;        // counted from the bar at the first beat, which is 0
        int beatInBar = 0;  // 0 on a bar line
        bool operator==(const Line&) const = default;
    };
    // The beats in [fromSeconds, toSeconds], for drawing; at most kMostLines.
    static constexpr std::size_t kMostLines = 100000;
    std::vector<Line> lines(double fromSeconds, double toSeconds) const;

    bool operator==(const BeatGrid&) const = default;

private:
    // The marker a bar begins at: the one nearest the first beat.
    std::size_t downbeatMarker() const;
    Line lineAt(long long beat, double seconds) const;
};
