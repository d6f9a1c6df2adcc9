#include "audio/beat_tracking.h"

#include <algorithm>
#include <cmath>

namespace {

// How far from its predicted time an onset may be and still be the beat, as a
// share of the period: a hat half way between two kicks is well outside.
constexpr double kCatchShare = 0.2;
// How much of a beat's surprise the period takes on: quick enough to follow a
// tempo that moves, slow enough that one late onset does not throw it.
constexpr double kPeriodFollowing = 0.3;
// Beyond the last onset the tracker stops after half a period.
constexpr double kPastTheEndShare = 0.5;

struct Chain {
    std::vector<double> beats;
    double score = 0;
};

Chain Track(const std::vector<WeightedOnset>& onsets, std::size_t start, double period)
{
    Chain chain;
    double beat = onsets[start].seconds;
    chain.beats.push_back(beat);
    chain.score = onsets[start].weight;
    double lastCaught = beat;
    int sinceCaught = 0;
    std::size_t next = start + 1;
    const double end = onsets.back().seconds + kPastTheEndShare * period;
    while (beat + period <= end) {
        const double predicted = beat + period;
        ++sinceCaught;
        // The onset nearest the prediction within reach, loud ones counting closer.
        while (next < onsets.size() && onsets[next].seconds < predicted - kCatchShare * period)
            ++next;
        std::size_t best = onsets.size();
        double bestFit = 0;
        for (std::size_t i = next; i < onsets.size() && onsets[i].seconds <= predicted + kCatchShare * period; ++i) {
            const double off = std::abs(onsets[i].seconds - predicted) / (kCatchShare * period);
            const double fit = onsets[i].weight * (1.0 - 0.5 * off * off);
            if (fit > bestFit) {
                bestFit = fit;
                best = i;
            }
        }
        if (best < onsets.size()) {
            beat = onsets[best].seconds;
            chain.score += onsets[best].weight;
            const double interval = (beat - lastCaught) / sinceCaught;
            period += kPeriodFollowing * (interval - period);
            lastCaught = beat;
            sinceCaught = 0;
            next = best + 1;
        } else {
            beat = predicted;
        }
        chain.beats.push_back(beat);
    }
    return chain;
}

} // namespace

double EstimateBeatPeriod(const std::vector<WeightedOnset>& onsets, const BeatDetectionSettings& settings)
{
    if (onsets.size() < 3)
        return 0;
    const double shortest = 60.0 / settings.fastestBpm;
    const double longest = 60.0 / settings.slowestBpm;
    const double until = onsets.front().seconds + settings.tempoFromFirstSeconds;
    std::size_t count = 0;
    while (count < onsets.size() && onsets[count].seconds <= until)
        ++count;
    count = std::max<std::size_t>(count, std::min<std::size_t>(onsets.size(), 8));

    // Agreement at each period, 1 ms apart: every pair of onsets that far apart
    // adds the product of their weights, blurred by a few milliseconds.
    constexpr double kStep = 0.001;
    constexpr double kBlur = 0.004;
    const int steps = int(std::ceil((longest - shortest) / kStep)) + 1;
    std::vector<double> agreement(std::size_t(steps), 0.0);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j) {
            const double lag = onsets[j].seconds - onsets[i].seconds;
            if (lag > longest + 3 * kBlur)
                break;
            const double weight = onsets[i].weight * onsets[j].weight;
            const int centre = int(std::lround((lag - shortest) / kStep));
            for (int k = std::max(0, centre - 12); k <= std::min(steps - 1, centre + 12); ++k) {
                const double off = (shortest + k * kStep - lag) / kBlur;
                agreement[std::size_t(k)] += weight * std::exp(-0.5 * off * off);
            }
        }
    // Periods twice or half as long agree as well: prefer the likeliest tempo.
    double bestScore = 0;
    double bestPeriod = 0;
    for (int k = 0; k < steps; ++k) {
        const double period = shortest + k * kStep;
        const double octaves = std::log2(period * settings.likeliestBpm / 60.0);
        const double score = agreement[std::size_t(k)] * std::exp(-0.5 * octaves * octaves);
        if (score > bestScore) {
            bestScore = score;
            bestPeriod = period;
        }
    }
    return bestPeriod;
}

std::vector<double> TrackBeats(const std::vector<WeightedOnset>& onsets, double period)
{
    if (onsets.empty() || period <= 0)
        return {};
    // Start from each onset of the first two periods: the start whose beats
    // catch the loudest onsets wins (the kicks, not the hats between them).
    Chain best;
    const double startsUntil = onsets.front().seconds + 2 * period;
    for (std::size_t start = 0; start < onsets.size() && onsets[start].seconds < startsUntil; ++start) {
        Chain chain = Track(onsets, start, period);
        if (chain.score > best.score)
            best = std::move(chain);
    }
    // A beat before the winning start, caught by an onset there, joins it.
    for (;;) {
        const double first = best.beats.front();
        const double predicted = first - period;
        auto near = std::min_element(onsets.begin(), onsets.end(), [&](const WeightedOnset& a, const WeightedOnset& b) {
            return std::abs(a.seconds - predicted) < std::abs(b.seconds - predicted);
        });
        if (std::abs(near->seconds - predicted) > kCatchShare * period || near->seconds >= first)
            break;
        best.beats.insert(best.beats.begin(), near->seconds);
    }
    return best.beats;
}

double FittedTempo(const std::vector<double>& beats, std::size_t from, std::size_t to)
{
    to = std::min(to, beats.size());
    if (to < from + 2)
        return 0;
    const double n = double(to - from);
    double meanIndex = 0, meanTime = 0;
    for (std::size_t i = from; i < to; ++i) {
        meanIndex += double(i);
        meanTime += beats[i];
    }
    meanIndex /= n;
    meanTime /= n;
    double covariance = 0, variance = 0;
    for (std::size_t i = from; i < to; ++i) {
        covariance += (double(i) - meanIndex) * (beats[i] - meanTime);
        variance += (double(i) - meanIndex) * (double(i) - meanIndex);
    }
    const double period = covariance / variance;
    return period > 0 ? 60.0 / period : 0;
}
