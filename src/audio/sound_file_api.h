#pragma once
// The entry of the module `orv-sound` (src/modules/sound_file_module.cpp):
// libsndfile's reading of a song into floats behind plain C types, opened on
// the first song read (core/own_module.h), so that the editor starts without
// libsndfile and the FLAC, Vorbis, Opus and MP3 libraries it links.
#include <cstdint>

extern "C" {
struct OrvSoundFileFacts {
    int64_t frames;
    int sampleRate;
    int channels;
    int mayHoldNonNumbers; // samples stored as floats or doubles: NaN and infinities can be there
};
struct OrvSoundFileApi {
    int version;
    // A file open for reading and its facts, or nullptr and *why (valid until the next call).
    void* (*open)(const char* path, OrvSoundFileFacts* facts, const char** why);
    // Up to `frames` frames as floats between -1 and 1, interleaved; 0 at the end.
    int64_t (*read)(void* file, float* samples, int64_t frames);
    // What went wrong while reading; nullptr when nothing did.
    const char* (*error)(void* file);
    void (*close)(void* file);
};
typedef const OrvSoundFileApi* (*OrvSoundFileEntry)(void);
}

inline constexpr int OrvSoundFileVersion = 1;
inline constexpr const char* OrvSoundFileModule = "orv-sound";
inline constexpr const char* OrvSoundFileEntryName = "orv_sound_file_api";
