#pragma once
// From onsets to beats: the tempo the onsets agree on, then a tracker that
// follows it through them. No audio here, only times and weights.
#include "audio/beat_detection.h"

#include <vector>

struct WeightedOnset {
    double seconds = 0;
    double weight = 0; // how loud, in the lows most of all
};

// The beat period (seconds) the onsets of the first `settings.tempoFromFirstSeconds`
// agree on most; 0 with fewer than three onsets.
double EstimateBeatPeriod(const std::vector<WeightedOnset>& onsets, const BeatDetectionSettings& settings);

// Beats from `period` on, each on an onset where one is near, between them where not.
std::vector<double> TrackBeats(const std::vector<WeightedOnset>& onsets, double period);

// The tempo (BPM) of beats [from, to): the slope of their times fitted to a line.
double FittedTempo(const std::vector<double>& beats, std::size_t from, std::size_t to);
