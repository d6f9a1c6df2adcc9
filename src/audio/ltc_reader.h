#pragma once
// SMPTE LTC read from audio samples (libltc's decoder): each decoded frame
// becomes a reading, the frame's time at the server frame its first bit
// began. Real-time safe: no allocation after construction.
#include <cstdint>
#include <vector>

typedef struct LTCDecoder LTCDecoder;

struct TimecodeReading {
    uint32_t frameTime; // the server frame where the timecode frame began
    double seconds;     // its time (hours, minutes, seconds and frames)
};

class LtcReader {
public:
    // `fps`: the timecode's frame rate (24, 25, 29.97 or 30); the decoder
    // starts from the samples per frame at normal speed.
    LtcReader(int sampleRate, double fps);
    ~LtcReader();
    LtcReader(const LtcReader&) = delete;
    LtcReader& operator=(const LtcReader&) = delete;

    // Samples of one period that began at server frame `frameTime`.
    void write(const float* samples, uint32_t count, uint32_t frameTime);
    // The next decoded frame; false when none waits.
    bool next(TimecodeReading& r);
    double fps() const { return fps_; }

private:
    LTCDecoder* decoder_;
    double fps_;
    std::vector<float> scratch_;
    int64_t stream_ = 0;        // samples written so far
    uint32_t streamBase_ = 0;   // the server frame of stream sample 0
    bool started_ = false;
};
