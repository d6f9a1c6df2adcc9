#pragma once
// Onsets, beats and the tempo of a song.
//
// Onsets come from two of aubio's onset detectors: the high-frequency-content
// method on 256-sample windows every 128 samples (aubio's own defaults miss most
// clicks of a metronome) for clicks, hats and snares, and the energy method on
// the sound below 200 Hz, at an eighth of the sample rate, for kicks that the
// highs of a hat or of noise hide from the first. Each onset is moved to the
// rise of the sound it was found in. The
// beats are ours: the tempo is the beat period whose onsets agree most (onsets
// weighted by their low-frequency loudness, so a kick outweighs a hat), near
// 120 BPM among periods that agree as well, in the loudest 12 seconds of the
// song; then a tracker walks that period through the onsets from there, forwards
// and backwards, following a tempo that moves, from the start that gathers the
// loudest onsets.
#include "audio/audio_progress.h"
#include "audio/decoded_audio.h"

#include <QString>

#include <string>
#include <vector>

struct BeatDetectionSettings {
    std::string onsetMethod = "hfc";
    int windowSize = 256;       // samples of each analysis window
    int hopSize = 128;          // samples from one window to the next
    double threshold = 0.3;     // aubio's peak-picking threshold
    double lowsThreshold = 1.5; // the same for the lows: noise there is no kick
    double shortestGapSeconds = 0.05; // onsets closer than this are one
    double slowestBpm = 60;
    double fastestBpm = 200;
    double likeliestBpm = 120;  // of tempi that fit the onsets equally, the one nearest this
    double tempoWindowSeconds = 12; // the tempo to start from is taken from the loudest this much of the song
};

struct BeatAnalysis {
    double bpm = 0;               // the song's mean tempo, 0 when no beat was found
    std::vector<double> onsets;   // seconds, ascending
    std::vector<double> beats;    // seconds, ascending

    // The tempo around `seconds`, from the few beats either side; bpm when
    // there are too few.
    double tempoAt(double seconds) const;
    bool operator==(const BeatAnalysis&) const = default;
};

struct DetectedBeats {
    AudioOutcome outcome = AudioOutcome::Failed;
    BeatAnalysis analysis;
    QString message; // when Failed
};

// Runs on the caller's thread (see AudioJob for the background); reports the
// share of the song analysed and stops at a cancel.
DetectedBeats DetectBeats(const DecodedAudio& audio, const AudioProgress& progress = {},
                          const BeatDetectionSettings& settings = {});
