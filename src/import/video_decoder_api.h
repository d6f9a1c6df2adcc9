#pragma once
// The entry of the module `orv-video` (src/modules/video_decoder_module.cpp):
// FFmpeg's decoding of a video into grey pictures behind plain C types, opened
// on the first video traced (core/own_module.h), so that the editor starts
// without FFmpeg and its codecs.
#include <cstdint>

extern "C" {
enum OrvVideoOpened {
    OrvVideoOpen = 0,
    OrvVideoNotOpened = 1, // FFmpeg does not open the file
    OrvVideoNoStreams = 2,
    OrvVideoNoVideo = 3,
    OrvVideoNoDecoder = 4,
};
struct OrvVideoDecoderApi {
    int version;
    // OrvVideoOpen and a decoder in *decoder, or why not.
    int (*open)(const char* path, void** decoder);
    // The video's picture size, as its stream says.
    void (*size)(void* decoder, int* width, int* height);
    // The next picture scaled to width × height in 8-bit grey into pixels
    // (bytesPerLine apart): 1 a picture, 0 the end, -1 a picture that cannot be scaled.
    int (*next)(void* decoder, int width, int height, uint8_t* pixels, int bytesPerLine);
    void (*close)(void* decoder);
};
typedef const OrvVideoDecoderApi* (*OrvVideoDecoderEntry)(void);
}

inline constexpr int OrvVideoDecoderVersion = 1;
inline constexpr const char* OrvVideoDecoderModule = "orv-video";
inline constexpr const char* OrvVideoDecoderEntryName = "orv_video_decoder_api";
