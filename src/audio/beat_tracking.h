#pragma once
// From onsets to beats: the tempo the onsets agree on, then a tracker that
// follows it through them. No audio here, only times and weights.
#include "audio/beat_detection.h"

#include <vector>

struct WeightedOnset {
    double seconds = 0;
    double weight = 0; // how loud, in the lows most of all
};

struct TempoEstimate {
    double period = 0;      // seconds a beat; 0 with fewer than three onsets
    double fromSeconds = 0; // where the stretch of song it was found in begins
};

// The beat period the onsets of the loudest `settings.tempoWindowSeconds` of
// the song agree on most.
TempoEstimate EstimateBeatPeriod(const std::vector<WeightedOnset>& onsets, const BeatDetectionSettings& settings);

// Beats from that stretch forwards and backwards, each on an onset where one
// is near, between them where not; none below 0.
std::vector<double> TrackBeats(const std::vector<WeightedOnset>& onsets, const TempoEstimate& tempo);

// The tempo (BPM) of beats [from, to): the slope of their times fitted to a line.
double FittedTempo(const std::vector<double>& beats, std::size_t from, std::size_t to);
