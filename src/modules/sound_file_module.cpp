// The module `orv-sound`: libsndfile's reading of a song (audio/audio_file.cpp),
// outside the editor so that it starts without libsndfile and the codec
// libraries it links.
#include "audio/sound_file_api.h"

#include <sndfile.h>

namespace {
void* Open(const char* path, OrvSoundFileFacts* facts, const char** why)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file) {
        *why = sf_strerror(nullptr);
        return nullptr;
    }
    // Floats between -1 and 1 whatever the file holds; integers are scaled.
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    *facts = OrvSoundFileFacts{int64_t(info.frames), info.samplerate, info.channels,
                               encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE};
    return file;
}

int64_t Read(void* file, float* samples, int64_t frames)
{
    const sf_count_t got = sf_readf_float(static_cast<SNDFILE*>(file), samples, sf_count_t(frames));
    return got > 0 ? int64_t(got) : 0;
}

const char* Error(void* file)
{
    auto* f = static_cast<SNDFILE*>(file);
    return sf_error(f) == SF_ERR_NO_ERROR ? nullptr : sf_strerror(f);
}

void Close(void* file)
{
    sf_close(static_cast<SNDFILE*>(file));
}

const OrvSoundFileApi Api{OrvSoundFileVersion, Open, Read, Error, Close};
} // namespace

extern "C" __attribute__((visibility("default"))) const OrvSoundFileApi* orv_sound_file_api()
{
    return &Api;
}
