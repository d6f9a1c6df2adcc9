// The module `orv-video`: FFmpeg's demuxing, decoding and scaling of a video
// into grey pictures for the tracing (import/video_tracing.cpp), outside the
// editor so that it starts without FFmpeg and the codec libraries it links.
#include "import/video_decoder_api.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {
// The state behind the opaque handle. Open() fills it step by step, and a member still null was
// not reached.
struct Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool flushed = false; // the end of the file reached: the decoder gives what it still holds
};

void Close(void* handle)
{
    auto* d = static_cast<Decoder*>(handle);
    if (!d)
        return;
    // These FFmpeg calls accept null members, so Close() fits a failure at any stage of Open().
    sws_freeContext(d->sws);
    av_frame_free(&d->frame);
    av_packet_free(&d->packet);
    avcodec_free_context(&d->codec);
    avformat_close_input(&d->format);
    delete d;
}

int Open(const char* path, void** handle)
{
    *handle = nullptr;
    auto* d = new Decoder;
    // On failure FFmpeg frees the context itself and sets the pointer to null, so Close() does not
    // free it twice.
    if (avformat_open_input(&d->format, path, nullptr, nullptr) < 0) {
        Close(d);
        return OrvVideoNotOpened;
    }
    if (avformat_find_stream_info(d->format, nullptr) < 0) {
        Close(d);
        return OrvVideoNoStreams;
    }
    const AVCodec* codec = nullptr;
    // The two -1 leave the choice of stream to FFmpeg, which also finds the decoder for it.
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (d->stream < 0 || !codec) {
        Close(d);
        return OrvVideoNoVideo;
    }
    d->codec = avcodec_alloc_context3(codec);
    d->packet = av_packet_alloc();
    d->frame = av_frame_alloc();
    // The stream's parameters must be in the context before avcodec_open2, since the decoder is
    // set up from them.
    if (!d->codec || !d->packet || !d->frame ||
        avcodec_parameters_to_context(d->codec, d->format->streams[d->stream]->codecpar) < 0 ||
        avcodec_open2(d->codec, codec, nullptr) < 0) {
        Close(d);
        return OrvVideoNoDecoder;
    }
    *handle = d;
    return OrvVideoOpen;
}

void Size(void* handle, int* width, int* height)
{
    const auto* d = static_cast<Decoder*>(handle);
    *width = d->codec->width;
    *height = d->codec->height;
}

// Gives the next picture scaled to width by height: 1 with a picture, 0 at the end, -1 when no
// scaler can be made. pixels must hold height rows of bytesPerLine bytes.
int Next(void* handle, int width, int height, uint8_t* pixels, int bytesPerLine)
{
    auto* d = static_cast<Decoder*>(handle);
    for (;;) {
        // Asked before any packet is read, because one packet may yield several pictures and a
        // full decoder takes no more input until they are fetched.
        if (avcodec_receive_frame(d->codec, d->frame) == 0) {
            // The scaler is reused while sizes and format stay the same and rebuilt when they
            // change in mid-file.
            d->sws = sws_getCachedContext(d->sws, d->frame->width, d->frame->height, AVPixelFormat(d->frame->format),
                                          width, height, AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr, nullptr);
            if (!d->sws)
                return -1;
            // Grey has a single plane, so the other three stay empty.
            uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
            int dstStride[4] = {bytesPerLine, 0, 0, 0};
            sws_scale(d->sws, d->frame->data, d->frame->linesize, 0, d->frame->height, dst, dstStride);
            return 1;
        }
        // The decoder has been told of the end and has nothing left; further calls return 0 as
        // well.
        if (d->flushed)
            return 0;
        // More of the file until the decoder has a picture; at its end, what it still holds.
        bool sent = false;
        // Goes on past packets of other streams, such as sound, and past packets the decoder
        // refuses.
        while (!sent) {
            if (av_read_frame(d->format, d->packet) < 0) {
                // A null packet switches the decoder to giving out what it still holds. The
                // flushed flag keeps this from being sent twice.
                avcodec_send_packet(d->codec, nullptr);
                d->flushed = true;
                break;
            }
            if (d->packet->stream_index == d->stream)
                sent = avcodec_send_packet(d->codec, d->packet) >= 0;
            // Needed for skipped packets too: each successful read brings a new reference to its
            // data.
            av_packet_unref(d->packet);
        }
    }
}

const OrvVideoDecoderApi Api{OrvVideoDecoderVersion, Open, Size, Next, Close};
} // namespace

extern "C" __attribute__((visibility("default"))) const OrvVideoDecoderApi* orv_video_decoder_api()
{
    return &Api;
}
