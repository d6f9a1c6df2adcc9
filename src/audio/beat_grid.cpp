/*
 * Turns a tempo, or a sorted list of beat markers, into beat and bar positions for snapping and
 * drawing. If any markers exist they are the beats and the tempo is ignored; otherwise beats sit
 * at whole multiples of the period from the first beat, in both directions. Marker edits keep the
 * list ascending, which the binary searches in lookup, snapping and line listing rely on. Both
 * snapping and line listing test the grid's validity first, so the arithmetic after that can count
 * on a positive period and bar length.
 */
#include "audio/beat_grid.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds towards minus infinity where plain division rounds towards zero, so beats before the
// first one fall in negative bars: -1 over 4 gives -1, not 0. Expects b above 0.
int FloorDiv(long long a, int b)
{
    long long q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return int(q);
}

bool UsableTime(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0;
}

} // namespace

BeatGrid BeatGrid::FromAnalysis(const BeatAnalysis& analysis, int beatsPerBar)
{
    BeatGrid grid;
    grid.beatsPerBar = std::clamp(beatsPerBar, 1, kLongestBar);
    // A tempo out of range, such as the 0 of a song without beats, leaves the default 120.
    if (analysis.bpm >= kSlowestBpm && analysis.bpm <= kFastestBpm)
        grid.bpm = analysis.bpm;
    for (double beat : analysis.beats)
        if (UsableTime(beat))
            grid.markers.push_back(beat);
    std::sort(grid.markers.begin(), grid.markers.end());
    // The earliest beat becomes the downbeat, so bars count from marker 0.
    if (!grid.markers.empty())
        grid.firstBeatSeconds = grid.markers.front();
    return grid;
}

bool BeatGrid::valid() const
{
    return std::isfinite(bpm) && bpm >= kSlowestBpm && bpm <= kFastestBpm && UsableTime(firstBeatSeconds) &&
           beatsPerBar >= 1 && beatsPerBar <= kLongestBar && std::all_of(markers.begin(), markers.end(), UsableTime) &&
           std::is_sorted(markers.begin(), markers.end());
}

std::optional<std::size_t> BeatGrid::addMarker(double seconds)
{
    if (!UsableTime(seconds))
        return std::nullopt;
    // A time equal to an existing marker goes after it; duplicates are kept.
    const auto at = std::upper_bound(markers.begin(), markers.end(), seconds);
    const auto inserted = markers.insert(at, seconds);
    return std::size_t(inserted - markers.begin());
}

std::optional<std::size_t> BeatGrid::moveMarker(std::size_t index, double seconds)
{
    // Both checks come before the erase, so a refused move leaves the markers untouched.
    if (index >= markers.size() || !UsableTime(seconds))
        return std::nullopt;
    markers.erase(markers.begin() + std::ptrdiff_t(index));
    return addMarker(seconds);
}

bool BeatGrid::removeMarker(std::size_t index)
{
    if (index >= markers.size())
        return false;
    markers.erase(markers.begin() + std::ptrdiff_t(index));
    return true;
}

std::optional<std::size_t> BeatGrid::nearestMarker(double seconds) const
{
    if (markers.empty() || std::isnan(seconds))
        return std::nullopt;
    const auto after = std::size_t(std::lower_bound(markers.begin(), markers.end(), seconds) - markers.begin());
    if (after == markers.size())
        return after - 1;
    // Halfway between two markers, the earlier wins.
    if (after > 0 && seconds - markers[after - 1] <= markers[after] - seconds)
        return after - 1;
    return after;
}

std::size_t BeatGrid::downbeatMarker() const
{
    // Looked up afresh on each call, so editing markers can change which one starts the bar.
    return nearestMarker(firstBeatSeconds).value_or(0);
}

BeatGrid::Line BeatGrid::lineAt(long long beat, double seconds) const
{
    const int bar = FloorDiv(beat, beatsPerBar);
    // Beat -1 in a bar of 4 is bar -1, beat 3.
    return Line{seconds, bar, int(beat - (long long)bar * beatsPerBar)};
}

double BeatGrid::snap(double seconds, SnapTo to) const
{
    if (!valid() || !std::isfinite(seconds))
        return seconds;
    const int step = to == SnapTo::Bar ? beatsPerBar : 1;
    if (!markers.empty()) {
        // The markers are the beats; a bar line every beatsPerBar of them from the downbeat.
        const auto downbeat = (long long)downbeatMarker();
        const std::size_t nearest = *nearestMarker(seconds);
        double best = markers[nearest];
        if (step > 1) {
            const long long offset = (long long)nearest - downbeat;
            // The last bar line at or before the nearest marker, possibly off the list: with
            // downbeat 2, bars of 4 and nearest 1, it is -2, so only candidate 2 remains.
            const long long below = downbeat + (long long)FloorDiv(offset, step) * step;
            best = -1;
            for (long long candidate : {below, below + step, below - step})
                if (candidate >= 0 && candidate < (long long)markers.size() &&
                    (best < 0 || std::abs(markers[std::size_t(candidate)] - seconds) < std::abs(best - seconds)))
                    best = markers[std::size_t(candidate)];
            if (best < 0)
                best = markers[std::size_t(downbeat)];
        }
        return best;
    }
    const double period = beatSeconds() * step;
    double k = std::round((seconds - firstBeatSeconds) / period);
    double snapped = firstBeatSeconds + k * period;
    // Takes the first line not below 0 instead: first beat 0.3, period 0.5 and time 0 round to
    // -0.2, which becomes 0.3.
    if (snapped < 0)
        snapped = firstBeatSeconds + std::ceil(-firstBeatSeconds / period) * period;
    return snapped;
}

std::vector<BeatGrid::Line> BeatGrid::lines(double fromSeconds, double toSeconds) const
{
    std::vector<Line> result;
    if (!valid() || !std::isfinite(fromSeconds) || !std::isfinite(toSeconds) || toSeconds < fromSeconds)
        return result;
    fromSeconds = std::max(fromSeconds, 0.0);
    if (!markers.empty()) {
        const auto downbeat = (long long)downbeatMarker();
        auto i = std::size_t(std::lower_bound(markers.begin(), markers.end(), fromSeconds) - markers.begin());
        // Markers before the downbeat get negative beat numbers.
        for (; i < markers.size() && markers[i] <= toSeconds && result.size() < kMostLines; ++i)
            result.push_back(lineAt((long long)i - downbeat, markers[i]));
        return result;
    }
    const double period = beatSeconds();
    const double firstK = std::ceil((fromSeconds - firstBeatSeconds) / period);
    // Bounds the value before its conversion to an integer.
    if (!std::isfinite(firstK) || std::abs(firstK) > 1e12)
        return result;
    for (auto k = (long long)firstK; result.size() < kMostLines; ++k) {
        const double seconds = firstBeatSeconds + double(k) * period;
        if (seconds > toSeconds)
            break;
        if (seconds >= 0)
            result.push_back(lineAt(k, seconds));
    }
    return result;
}
