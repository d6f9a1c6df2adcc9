#pragma once
// What a waveform view draws: the lowest and highest sample under each pixel
// column, taken from the coarsest summary level that fits the zoom, or from
// the samples themselves when the view is zoomed in past the finest level.
#include "audio/decoded_audio.h"
#include "audio/waveform_summary.h"

#include <vector>

struct WaveformPixels {
    std::vector<float> minimum; // one per pixel
    std::vector<float> maximum; // one per pixel
    std::vector<bool> sound;    // false for a pixel before the start or past the end of the song
};

// Pixel p covers frames [firstFrame + p * framesPerPixel, firstFrame + (p + 1) * framesPerPixel).
// A pixel gets the extremes of every summary column it touches (so a peak
// never falls between two pixels), or of its own frames when `samples` is
// given and the zoom is finer than the finest level. Pixels no sound reaches
// are 0 and marked so; a zoom that is no positive number gives no pixels.
WaveformPixels PixelsOf(const WaveformSummary& summary, double firstFrame, double framesPerPixel, int pixels,
                        const DecodedAudio* samples = nullptr);
