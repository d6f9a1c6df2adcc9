#pragma once
// The song's shape for drawing: at each zoom level, the lowest and highest
// sample (all channels together) of every block of samples, so that drawing a
// waveform never touches the samples themselves.
#include <cstdint>
#include <vector>

struct WaveformLevel {
    int framesPerColumn = 0;     // sample frames summed into one column
    std::vector<float> minimum;  // one per column
    std::vector<float> maximum;  // one per column
};

struct WaveformSummary {
    int sampleRate = 0;
    std::int64_t frameCount = 0;
    std::vector<WaveformLevel> levels; // finest first, each coarser than the one before

    bool empty() const { return levels.empty(); }
    // The coarsest level whose columns are no wider than `framesPerPixel`, so a
    // pixel covers whole columns; the finest when the view is zoomed in further.
    const WaveformLevel* levelFor(double framesPerPixel) const
    {
        const WaveformLevel* best = levels.empty() ? nullptr : &levels.front();
        for (const WaveformLevel& level : levels)
            if (level.framesPerColumn <= framesPerPixel)
                best = &level;
        return best;
    }
};
