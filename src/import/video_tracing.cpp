/*
 * Decodes a video picture by picture through a separately loaded module and turns each into one
 * frame of the show. A picture is scaled down, traced, fitted through a box shared by the whole
 * video, and its strokes are ordered. Finished frames wait in memory, and the store is written in
 * one loop at the end, which a cancel or a failure returns before reaching. The decoder is closed
 * on every way out once it has been opened.
 */
#include "import/video_tracing.h"

#include "core/own_module.h"
#include "core/store.h"
#include "import/frame_fitting.h"
#include "import/path_order.h"
#include "import/video_decoder_api.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {
// Pictures are traced at most this wide or high: more pixels only cost time.
constexpr int TraceSide = 640;

// One finished frame held outside the store, with arrays of the sizes that the final loop copies
// over a store frame.
struct KeptFrame {
    std::array<int32_t, KadrSlotCount> slots{};
    std::array<PointAttr, KadrAttrCount> attrs{};
};

// The context here has to equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds no
// translation.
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
    // Clamped before the comparison, so that the count and the final writes work from the same
    // range.
    first = ClampKadr(first);
    last = ClampKadr(last);
    if (last < first) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: пустой диапазон кадров")).arg(name);
        return out;
    }
    const int wanted = last - first + 1;
    QString why;
    const auto entry = reinterpret_cast<OrvVideoDecoderEntry>(
        OwnModuleEntry(OrvVideoDecoderModule, OrvVideoDecoderEntryName, &why));
    const OrvVideoDecoderApi* ffmpeg = entry ? entry() : nullptr;
    // The version is compared before any function pointer of the table is called, since another
    // version may lay the table out differently.
    if (!ffmpeg || ffmpeg->version != OrvVideoDecoderVersion) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: видео не читается: %2"))
                        .arg(name, why.isEmpty() ? Tr(QT_TRANSLATE_NOOP("VideoTracing", "модуль видео другой версии")) : why);
        return out;
    }
    void* opened = nullptr;
    // Each refusal returns before the owner below exists, so close is only called on a decoder
    // from a successful open.
    switch (ffmpeg->open(QFile::encodeName(path).constData(), &opened)) {
    case OrvVideoOpen:
        break;
    case OrvVideoNoStreams:
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: в файле нет понятных потоков")).arg(name);
        return out;
    case OrvVideoNoVideo:
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: в файле нет видео")).arg(name);
        return out;
    case OrvVideoNoDecoder:
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: FFmpeg не декодирует это видео")).arg(name);
        return out;
    default:
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: FFmpeg не открывает файл")).arg(name);
        return out;
    }
    const std::unique_ptr<void, void (*)(void*)> decoder(opened, ffmpeg->close);
    int width = 0, height = 0;
    ffmpeg->size(decoder.get(), &width, &height);
    // The product is taken in 64 bits so that a huge size cannot overflow int. Refusing zero sizes
    // here also keeps the division below defined.
    if (qint64(width) * height > TracePixelLimit || width <= 0 || height <= 0) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: кадр видео %2 × %3 точек")).arg(name).arg(width).arg(height);
        return out;
    }
    // Never enlarges: 1280 × 720 becomes 640 × 360, and 320 × 240 stays. A very flat 6400 × 4
    // would round down to a height of 0, which is raised to 1.
    const double scale = std::min(1.0, double(TraceSide) / std::max(width, height));
    const int w = std::max(1, int(width * scale)), h = std::max(1, int(height * scale));
    std::vector<KeptFrame> kept;
    kept.reserve(size_t(wanted));
    // One placement for the whole video: the picture's box into the show's.
    const QRectF box(0, 0, w, h);
    Drawing frameBox;
    // Two opposite corners are enough to span the box. It goes in as the first stroke, which is
    // the one erased after fitting.
    frameBox.strokes.push_back(DrawnStroke{{box.topLeft(), box.bottomRight()}, StartColour});
    QImage image(w, h, QImage::Format_Grayscale8); // the tracing looks at the luminance only
    bool failed = false;
    while (int(kept.size()) < wanted) {
        // The stride is passed separately because QImage pads its rows to 4 bytes: a width of 638
        // has rows of 640.
        const int got = ffmpeg->next(decoder.get(), w, h, image.bits(), int(image.bytesPerLine()));
        // Running out of pictures early is no failure: a shorter video fills only as many frames
        // as it has.
        if (got == 0)
            break;
        const TraceResult traced = got > 0 ? TraceImage(image, options) : TraceResult{};
        if (!traced.ok) {
            failed = true;
            break;
        }
        // The frame box and the drawing fitted together, then the box left out.
        Drawing both = frameBox;
        both.append(traced.drawing);
        Drawing placed = FitDrawing(both, ShowBox(0.95e9));
        placed.strokes.erase(placed.strokes.begin());
        KeptFrame& k = kept.emplace_back();
        WriteDrawingIntoFrame(placed, k.slots.data(), k.attrs.data());
        OptimiseFrameOrder(k.slots.data(), k.attrs.data());
        ++out.videoFrames;
        // Asked once the frame is kept, so a false after the very last one still cancels the whole
        // import.
        if (progress && !progress(int(kept.size()), wanted)) {
            out.cancelled = true;
            break;
        }
    }
    if (out.cancelled)
        return out;
    if (failed || kept.empty()) {
        out.error = Tr(QT_TRANSLATE_NOOP("VideoTracing", "%1: ни один кадр видео не обведён")).arg(name);
        return out;
    }
    // At most `wanted` frames were kept, so first + i stays within last.
    for (size_t i = 0; i < kept.size(); ++i) {
        std::copy(kept[i].slots.begin(), kept[i].slots.end(), Kadr(first + int(i)));
        std::copy(kept[i].attrs.begin(), kept[i].attrs.end(), KadrAttr(first + int(i)));
    }
    out.frames = int(kept.size());
    out.ok = true;
    return out;
}
