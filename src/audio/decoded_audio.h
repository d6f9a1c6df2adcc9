#pragma once
// A song decoded into memory: interleaved samples between -1 and 1.
#include <cstdint>
#include <vector>

struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // frameCount() * channels, interleaved

    std::int64_t frameCount() const { return channels > 0 ? std::int64_t(samples.size()) / channels : 0; }
    double seconds() const { return sampleRate > 0 ? double(frameCount()) / sampleRate : 0.0; }
};
