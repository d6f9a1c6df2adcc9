// Our Hershey font reader (.jhf): whatever the bytes, it gives a font or says
// why not; a font's records hold coordinates a character can encode, every
// glyph's points are finite, and a text drawn in the font and placed into a
// frame stays inside it (at most 2045 points, every coordinate in the picture).
#include "core/store.h"
#include "import/frame_fitting.h"
#include "import/hershey_font.h"
#include "import/text_drawing.h"

#include <array>
#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<HersheyFont> font = HersheyFont::parse(bytes, QStringLiteral("fuzz.jhf"), &error);
    if (!font) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (font->records().empty())
        std::abort();
    for (const HersheyGlyphRecord& r : font->records())
        for (const auto& stroke : r.strokes)
            for (const QPoint& p : stroke)
                if (std::abs(p.x()) > 255 || std::abs(p.y()) > 255)
                    std::abort();
    for (char32_t c : {U' ', U'A', U'z', U'~', U'Ж', U'я', U'\0', char32_t(0x10FFFF)})
        if (const std::optional<Glyph> g = font->glyph(c)) {
            if (!std::isfinite(g->advance))
                std::abort();
            for (const Polyline& line : g->strokes)
                for (const QPointF& p : line)
                    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                        std::abort();
        }
    TextStyle style;
    style.size = 4e8;
    const TextDrawing text = DrawText(QStringLiteral("Laser ЛАЗЕР\n~{|}"), *font, style);
    static std::array<int32_t, KadrSlotCount> slots;
    static std::array<PointAttr, KadrAttrCount> attrs;
    const FrameFit fit = WriteDrawingIntoFrame(text.drawing, slots.data(), attrs.data());
    const int32_t leng = slots[LengSlot];
    if (fit.points > FramePointCount || leng < 0 || leng > MaxPointIndex)
        std::abort();
    for (int k = 0; k <= leng; ++k)
        if (std::abs(int64_t(slots[size_t(2 * k)])) > 1'000'000'000 || std::abs(int64_t(slots[size_t(2 * k + 1)])) > 1'000'000'000)
            std::abort();
    return 0;
}
