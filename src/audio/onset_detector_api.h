#pragma once
// The entry of the module `orv-onsets` (src/modules/onset_detector_module.cpp):
// aubio's onset detector behind plain C types, opened on first use
// (core/own_module.h) so that the editor starts without aubio and the FFmpeg
// libraries it links.
#include <cstdint>

extern "C" {
struct OrvOnsetDetectorApi {
    int version;
    // A detector of `method` over windows of `window` samples every `hop`;
    // nullptr when aubio refuses them.
    void* (*create)(const char* method, unsigned window, unsigned hop, unsigned sampleRate);
    void (*setThreshold)(void* detector, float threshold);
    void (*setShortestGap)(void* detector, float seconds);
    // One hop of samples; non-zero when an onset was found in it.
    int (*process)(void* detector, const float* hop);
    // The sample position of the last onset found.
    int64_t (*lastOnset)(void* detector);
    void (*destroy)(void* detector);
};
typedef const OrvOnsetDetectorApi* (*OrvOnsetDetectorEntry)(void);
}

inline constexpr int OrvOnsetDetectorVersion = 1;
inline constexpr const char* OrvOnsetDetectorModule = "orv-onsets";
inline constexpr const char* OrvOnsetDetectorEntryName = "orv_onset_detector_api";
