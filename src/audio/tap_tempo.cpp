#include "audio/tap_tempo.h"

#include <algorithm>
#include <cmath>

namespace {

// A gap that is a whole number of beats within this share of one is counted.
constexpr double kKeptShare = 0.2;

} // namespace

void TapTempo::tap(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    if (!taps_.empty() && (seconds <= taps_.back() || seconds - taps_.back() > kRestartSeconds))
        taps_.clear();
    taps_.push_back(seconds);
    if (taps_.size() > kRememberedTaps)
        taps_.erase(taps_.begin());
}

std::optional<double> TapTempo::lastTap() const
{
    if (taps_.empty())
        return std::nullopt;
    return taps_.back();
}

double TapTempo::bpm() const
{
    if (taps_.size() < 2)
        return 0;
    std::vector<double> gaps;
    for (std::size_t i = 1; i < taps_.size(); ++i)
        gaps.push_back(taps_[i] - taps_[i - 1]);
    std::vector<double> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double beat = sorted[sorted.size() / 2];

    // A tap less than half a beat after the one before is a stray one: left out.
    double seconds = 0, beats = 0;
    double kept = taps_.front();
    for (std::size_t i = 1; i < taps_.size(); ++i) {
        const double gap = taps_[i] - kept;
        const double spans = std::round(gap / beat);
        if (spans < 1)
            continue;
        if (std::abs(gap / spans - beat) <= kKeptShare * beat) {
            seconds += gap;
            beats += spans;
        }
        kept = taps_[i];
    }
    return beats > 0 ? 60.0 * beats / seconds : 0;
}
