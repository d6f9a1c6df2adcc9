#include "import/video_tracing.h"

#include "core/store.h"
#include "import/frame_fitting.h"
#include "import/path_order.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {
// Pictures are traced at most this wide or high: more pixels only cost time.
constexpr int TraceSide = 640;

struct KeptFrame {
    std::array<int32_t, KadrSlotCount> slots{};
    std::array<PointAttr, KadrAttrCount> attrs{};
};

QString Tr(const char* text)
{
    return QCoreApplication::translate("VideoTracing", text);
}
} // namespace

VideoImport TraceVideoIntoFrames(const QString& path, int first, int last, const TraceOptions& options,
                                 const std::function<bool(int, int)>& progress)
{
    VideoImport out;
    const QString name = QFileInfo(path).fileName();
    first = ClampKadr(first);
    last = ClampKadr(last);
    if (last < first) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: пустой диапазон кадров")).arg(name);
        return out;
    }
    const int wanted = last - first + 1;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: FFmpeg не открывает файл")).arg(name);
        return out;
    }
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> formatGuard(&format, avformat_close_input);
    if (avformat_find_stream_info(format, nullptr) < 0) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: в файле нет понятных потоков")).arg(name);
        return out;
    }
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: в файле нет видео")).arg(name);
        return out;
    }
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> decoderGuard(&decoder, avcodec_free_context);
    if (!decoder || avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: FFmpeg не декодирует это видео")).arg(name);
        return out;
    }
    if (qint64(decoder->width) * decoder->height > TracePixelLimit || decoder->width <= 0 || decoder->height <= 0) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: кадр видео %2 × %3 точек")).arg(name).arg(decoder->width).arg(decoder->height);
        return out;
    }
    const double scale = std::min(1.0, double(TraceSide) / std::max(decoder->width, decoder->height));
    const int w = std::max(1, int(decoder->width * scale)), h = std::max(1, int(decoder->height * scale));
    SwsContext* sws = nullptr;
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    std::vector<KeptFrame> kept;
    kept.reserve(size_t(wanted));
    // One placement for the whole video: the picture's box into the show's.
    const QRectF box(0, 0, w, h);
    Drawing frameBox;
    frameBox.strokes.push_back(DrawnStroke{{box.topLeft(), box.bottomRight()}, StartColour});
    auto traceOne = [&]() -> bool {
        sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_GRAY8,
                                   SWS_AREA, nullptr, nullptr, nullptr);
        if (!sws)
            return false;
        QImage image(w, h, QImage::Format_Grayscale8); // the tracing looks at the luminance only
        uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
        int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        const TraceResult traced = TraceImage(image, options);
        if (!traced.ok)
            return false;
        // The frame box and the drawing fitted together, then the box left out.
        Drawing both = frameBox;
        both.append(traced.drawing);
        Drawing placed = FitDrawing(both, ShowBox(0.95e9));
        placed.strokes.erase(placed.strokes.begin());
        KeptFrame& k = kept.emplace_back();
        WriteDrawingIntoFrame(placed, k.slots.data(), k.attrs.data());
        OptimiseFrameOrder(k.slots.data(), k.attrs.data());
        ++out.videoFrames;
        return true;
    };
    bool failed = false;
    auto drain = [&] {
        while (int(kept.size()) < wanted && avcodec_receive_frame(decoder, frame.get()) == 0) {
            if (!traceOne()) {
                failed = true;
                return;
            }
            if (progress && !progress(int(kept.size()), wanted)) {
                out.cancelled = true;
                return;
            }
        }
    };
    while (int(kept.size()) < wanted && !failed && !out.cancelled && av_read_frame(format, packet.get()) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder, packet.get()) >= 0)
            drain();
        av_packet_unref(packet.get());
    }
    if (!failed && !out.cancelled && int(kept.size()) < wanted) {
        avcodec_send_packet(decoder, nullptr); // the frames the decoder still holds
        drain();
    }
    sws_freeContext(sws);
    if (out.cancelled)
        return out;
    if (failed || kept.empty()) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: ни один кадр видео не обведён")).arg(name);
        return out;
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        std::copy(kept[i].slots.begin(), kept[i].slots.end(), Kadr(first + int(i)));
        std::copy(kept[i].attrs.begin(), kept[i].attrs.end(), KadrAttr(first + int(i)));
    }
    out.frames = int(kept.size());
    out.ok = true;
    return out;
}
