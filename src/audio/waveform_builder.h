#pragma once
// Builds a song's WaveformSummary in one pass over its samples, block by
// block as a decoder delivers them, or at once from decoded samples.
#include "audio/decoded_audio.h"
#include "audio/waveform_summary.h"

#include <cstdint>

class WaveformBuilder {
public:
    // Frames per column of the finest level, and the factor from one level to
    // the next; the coarsest level has at least this many frames per column.
    static constexpr int kFinestFramesPerColumn = 32;
    static constexpr int kLevelFactor = 4;
    static constexpr int kCoarsestFramesPerColumn = 131072;

    // expectedFrames only sets memory aside; any number of frames may come.
    WaveformBuilder(int sampleRate, int channels, std::int64_t expectedFrames = 0);

    // Interleaved samples, `frames` frames of `channels` each.
    void add(const float* interleaved, std::int64_t frames);
    // The summary of everything added (a last, partial column included).
    WaveformSummary finish();

private:
    void closeColumn();

    int sampleRate_;
    int channels_;
    std::int64_t frames_ = 0;
    int inColumn_ = 0;  // frames in the finest column being filled
    float low_ = 0, high_ = 0;
    WaveformLevel finest_;
};

WaveformSummary BuildWaveformSummary(const DecodedAudio& audio);
