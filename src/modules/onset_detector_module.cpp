// The module `orv-onsets`: aubio's onset detector for the beat detection
// (audio/beat_detection.cpp), outside the editor so that it starts without
// aubio and the codec libraries aubio links.
#include "audio/onset_detector_api.h"

#include <aubio/aubio.h>

// Process() copies plain floats into aubio's buffer, so a double-precision aubio stops the build
// here.
static_assert(sizeof(smpl_t) == sizeof(float), "aubio built for single-precision samples");

#include <algorithm>

namespace {
// What the opaque handle points to. It owns the three aubio objects, and hop is the number of
// samples Process() copies per call.
struct Detector {
    aubio_onset_t* onset = nullptr;
    fvec_t* input = nullptr;
    fvec_t* found = nullptr;
    unsigned hop = 0;
};

// Also clears up after a Create() that failed halfway, hence the separate null checks.
void Destroy(void* handle)
{
    auto* d = static_cast<Detector*>(handle);
    if (!d)
        return;
    if (d->onset)
        del_aubio_onset(d->onset);
    if (d->input)
        del_fvec(d->input);
    if (d->found)
        del_fvec(d->found);
    delete d;
}

void* Create(const char* method, unsigned window, unsigned hop, unsigned sampleRate)
{
    auto* d = new Detector;
    d->hop = hop;
    d->onset = new_aubio_onset(method, window, hop, sampleRate);
    d->input = new_fvec(hop);
    d->found = new_fvec(1);
    if (!d->onset || !d->input || !d->found) {
        Destroy(d);
        return nullptr;
    }
    return d;
}

void SetThreshold(void* handle, float threshold)
{
    aubio_onset_set_threshold(static_cast<Detector*>(handle)->onset, threshold);
}

void SetShortestGap(void* handle, float seconds)
{
    aubio_onset_set_minioi_s(static_cast<Detector*>(handle)->onset, seconds);
}

// The caller must supply exactly the hop samples given to Create(), in song order, because aubio
// counts time by the hops it has seen.
int Process(void* handle, const float* hop)
{
    auto* d = static_cast<Detector*>(handle);
    std::copy_n(hop, d->hop, d->input->data);
    aubio_onset_do(d->onset, d->input, d->found);
    return d->found->data[0] != 0;
}

int64_t LastOnset(void* handle)
{
    // A position in samples from the start: 22050 at a rate of 44100 is half a second.
    return int64_t(aubio_onset_get_last(static_cast<Detector*>(handle)->onset));
}

const OrvOnsetDetectorApi Api{OrvOnsetDetectorVersion, Create, SetThreshold, SetShortestGap, Process, LastOnset, Destroy};
} // namespace

// C linkage keeps the symbol's name unmangled, so it can be looked up by that name in the loaded
// module.
extern "C" __attribute__((visibility("default"))) const OrvOnsetDetectorApi* orv_onset_detector_api()
{
    return &Api;
}
