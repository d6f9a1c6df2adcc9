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
    std::size_t caughtBeats = 1; // the beats up to the last that an onset caught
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
            caughtBeats = chain.beats.size() + 1;
        } else {
            beat = predicted;
        }
        chain.beats.push_back(beat);
    }
    // Through a gap the beats go on; after the last onset caught, nothing says so.
    chain.beats.resize(caughtBeats);
    return chain;
}

} // namespace

TempoEstimate EstimateBeatPeriod(const std::vector<WeightedOnset>& onsets, const BeatDetectionSettings& settings)
{
    if (onsets.size() < 3)
        return {};
    const double shortest = 60.0 / settings.fastestBpm;
    const double longest = 60.0 / settings.slowestBpm;
    // The stretch of the song whose onsets weigh most (the first of equals).
    std::size_t from = 0, count = 0;
    double bestWeight = -1, weight = 0;
    for (std::size_t first = 0, end = 0; first < onsets.size(); weight -= onsets[first].weight, ++first) {
        while (end < onsets.size() && onsets[end].seconds <= onsets[first].seconds + settings.tempoWindowSeconds)
            weight += onsets[end++].weight;
        if (weight > bestWeight) {
            bestWeight = weight;
            from = first;
            count = end - first;
        }
    }
    count = std::max<std::size_t>(count, std::min<std::size_t>(onsets.size() - from, 8));
    const WeightedOnset* window = onsets.data() + from;

    // Agreement at each period, 1 ms apart: every pair of onsets that far apart
    // adds the product of their weights, blurred by a few milliseconds.
    constexpr double kStep = 0.001;
    constexpr double kBlur = 0.004;
    const int steps = int(std::ceil((longest - shortest) / kStep)) + 1;
    std::vector<double> agreement(std::size_t(steps), 0.0);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j) {
            const double lag = window[j].seconds - window[i].seconds;
            if (lag > longest + 3 * kBlur)
                break;
            const double pairWeight = window[i].weight * window[j].weight;
            const int centre = int(std::lround((lag - shortest) / kStep));
            for (int k = std::max(0, centre - 12); k <= std::min(steps - 1, centre + 12); ++k) {
                const double off = (shortest + k * kStep - lag) / kBlur;
                agreement[std::size_t(k)] += pairWeight * std::exp(-0.5 * off * off);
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
    return {bestPeriod, window[0].seconds};
}

std::vector<double> TrackBeats(const std::vector<WeightedOnset>& onsets, const TempoEstimate& tempo)
{
    const double period = tempo.period;
    if (onsets.empty() || period <= 0)
        return {};
    // Backwards is forwards through the onsets mirrored in time.
    std::vector<WeightedOnset> mirrored(onsets.rbegin(), onsets.rend());
    for (WeightedOnset& onset : mirrored)
        onset.seconds = -onset.seconds;
    // Start from each onset of the first two periods of the stretch the tempo
    // came from: the start whose beats catch the loudest onsets wins (the
    // kicks, not the hats between them).
    Chain best;
    std::vector<double> bestBackwards;
    double bestScore = -1;
    const std::size_t n = onsets.size();
    for (std::size_t start = 0; start < n && onsets[start].seconds < tempo.fromSeconds + 2 * period; ++start) {
        if (onsets[start].seconds < tempo.fromSeconds)
            continue;
        Chain forwards = Track(onsets, start, period);
        Chain backwards = Track(mirrored, n - 1 - start, period);
        const double score = forwards.score + backwards.score - onsets[start].weight;
        if (score > bestScore) {
            bestScore = score;
            best = std::move(forwards);
            bestBackwards = std::move(backwards.beats);
        }
    }
    std::vector<double> beats;
    for (std::size_t i = bestBackwards.size(); i-- > 1;) // its first is the start, which forwards has
        if (-bestBackwards[i] >= 0)
            beats.push_back(-bestBackwards[i]);
    for (double beat : best.beats)
        if (beat >= 0)
            beats.push_back(beat);
    return beats;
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
