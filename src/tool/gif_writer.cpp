/*
 * Encodes an animated GIF into memory through giflib, and ranks colours for its palette. The calls
 * go in order: begin once, addFrame for each picture, then finish, after which the bytes are
 * complete. An open `file_` marks the time between begin and finish, and the later calls return
 * false without it. giflib hands its output to a callback that appends to `bytes_`, so the writer
 * must stay in place while the file is open.
 */
#include "tool/gif_writer.h"

#include <QCoreApplication>
#include <gif_lib.h>

#include <algorithm>
#include <vector>

namespace {

// UserData is the `bytes_` address given to EGifOpen. Returning the full length tells giflib that
// everything was taken.
int AppendToByteArray(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

} // namespace

AnimatedGifWriter::~AnimatedGifWriter()
{
    // Reached with an open file when finish was not called, as after a failed frame; closing it
    // frees giflib's memory.
    if (file_) {
        int code = 0;
        EGifCloseFile(file_, &code);
    }
}

bool AnimatedGifWriter::fail(int code)
{
    error_ = QString::fromUtf8(GifErrorString(code));
    return false;
}

bool AnimatedGifWriter::begin(int width, int height, const QVector<QRgb>& palette, int delayCs)
{
    if (palette.isEmpty() || palette.size() > 256 || width <= 0 || height <= 0) {
        error_ = QCoreApplication::translate("OrvTool", "палитра не из 1 … 256 цветов или пустая картинка");
        return false;
    }
    int code = 0;
    bytes_.clear();
    file_ = EGifOpen(&bytes_, AppendToByteArray, &code);
    if (!file_)
        return fail(code);
    // Chooses GIF89a, which the extensions below need; it has to be set before the screen
    // descriptor, which writes the header.
    EGifSetGifVersion(file_, true);
    // A GIF palette holds a power of two of colours.
    int bits = 1;
    // Five colours take 3 bits, so the map has 8 entries and the last three are filled with black.
    // A single colour still takes 1 bit and two entries.
    while ((1 << bits) < palette.size())
        ++bits;
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map)
        return fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    const int put = EGifPutScreenDesc(file_, width, height, bits, 0, map);
    // giflib keeps its own copy of the map, so ours is freed before the result is looked at, on
    // success and failure alike.
    GifFreeMapObject(map);
    if (put == GIF_ERROR)
        return fail(file_->Error);
    // Loop for ever: the application extension every viewer reads.
    const GifByteType loop[3] = {1, 0, 0};
    // The block's name is 11 bytes long. In `loop`, 1 is the sub-block's number and the two zeros
    // are a 16-bit repeat count, where 0 means without end.
    if (EGifPutExtensionLeader(file_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
        || EGifPutExtensionBlock(file_, 11, "NETSCAPE2.0") == GIF_ERROR
        || EGifPutExtensionBlock(file_, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(file_) == GIF_ERROR)
        return fail(file_->Error);
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = std::clamp(delayCs, 0, 65535);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    // Packed once into four bytes and written again before every frame, so all frames share one
    // delay.
    EGifGCBToExtension(&control, control_);
    width_ = width;
    height_ = height;
    return true;
}

bool AnimatedGifWriter::addFrame(const QImage& indexed)
{
    if (!file_)
        return false;
    if (indexed.width() != width_ || indexed.height() != height_ || indexed.format() != QImage::Format_Indexed8) {
        error_ = QCoreApplication::translate("OrvTool", "кадр другого размера или вида");
        return false;
    }
    // The control extension applies to the image that follows it, so this order matters. The null
    // map makes the frame use the global palette.
    if (EGifPutExtension(file_, GRAPHICS_EXT_FUNC_CODE, 4, control_) == GIF_ERROR
        || EGifPutImageDesc(file_, 0, 0, width_, height_, false, nullptr) == GIF_ERROR)
        return fail(file_->Error);
    for (int y = 0; y < height_; ++y) {
        // giflib takes a non-const row but does not change it.
        auto* row = const_cast<GifPixelType*>(reinterpret_cast<const GifPixelType*>(indexed.constScanLine(y)));
        if (EGifPutLine(file_, row, width_) == GIF_ERROR)
            return fail(file_->Error);
    }
    return true;
}

bool AnimatedGifWriter::finish()
{
    if (!file_)
        return false;
    int code = 0;
    GifFileType* file = file_;
    // Cleared before closing, so the destructor cannot close the same handle again, even if
    // closing fails.
    file_ = nullptr;
    if (EGifCloseFile(file, &code) == GIF_ERROR)
        return fail(code);
    return true;
}

QVector<QRgb> GifPaletteByUse(std::map<QRgb, long long> uses)
{
    uses.erase(qRgb(0, 0, 0));
    std::vector<std::pair<long long, QRgb>> byUse;
    // Counts are negated so that an ascending sort puts the most used first: blue used 40 times
    // and red 10 become -40 and -10, giving black, blue, red. Equal counts go by colour value.
    for (const auto& [colour, count] : uses)
        byUse.emplace_back(-count, colour);
    std::sort(byUse.begin(), byUse.end());
    QVector<QRgb> palette{qRgb(0, 0, 0)};
    for (const auto& [count, colour] : byUse) {
        if (palette.size() == 256)
            break;
        palette.append(colour);
    }
    return palette;
}
