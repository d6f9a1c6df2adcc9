#include "audio/ltc_reader.h"

#include <ltc.h>

#include <algorithm>
#include <cmath>

LtcReader::LtcReader(int sampleRate, double fps)
    : decoder_(ltc_decoder_create(int(std::lround(sampleRate / fps)), 32)), fps_(fps), scratch_(4096)
{
}

LtcReader::~LtcReader()
{
    ltc_decoder_free(decoder_);
}

void LtcReader::write(const float* samples, uint32_t count, uint32_t frameTime)
{
    if (!started_) {
        streamBase_ = frameTime;
        started_ = true;
    }
    // A gap in the periods (the client was off the graph): the stream begins again here.
    if (uint32_t(streamBase_ + uint32_t(stream_)) != frameTime)
        streamBase_ = uint32_t(frameTime - uint32_t(stream_));
    // The decoder takes a writable buffer; it gets a copy of the period.
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min<uint32_t>(count - done, uint32_t(scratch_.size()));
        std::copy_n(samples + done, n, scratch_.begin());
        ltc_decoder_write_float(decoder_, scratch_.data(), n, stream_);
        stream_ += n;
        done += n;
    }
}

bool LtcReader::next(TimecodeReading& r)
{
    LTCFrameExt frame;
    if (ltc_decoder_read(decoder_, &frame) <= 0)
        return false;
    SMPTETimecode time;
    ltc_frame_to_time(&time, &frame.ltc, 0);
    const int nominal = int(std::lround(fps_));
    double frames = time.frame;
    if (frame.ltc.dfbit && nominal == 30) {
        // Drop-frame: two frame numbers skipped each minute but every tenth.
        const int minutes = 60 * time.hours + time.mins;
        frames -= 2.0 * (minutes - minutes / 10);
    }
    r.seconds = 3600.0 * time.hours + 60.0 * time.mins + time.secs + frames / fps_;
    r.frameTime = uint32_t(streamBase_ + uint32_t(frame.off_start));
    return true;
}
