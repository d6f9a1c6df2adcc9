// Our use of Qt SVG's parser and renderer: whatever the bytes, the import
// either refuses with a reason or gives strokes of finite points, and the
// drawing placed into a frame stays inside it (at most 2045 points, Leng in
// 0 .. 2044, every coordinate within the picture, zeros past the points).
#include "core/store.h"
#include "import/frame_fitting.h"
#include "import/svg_import.h"

#include <QGuiApplication>

#include <array>
#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SvgImport svg = ReadSvg(bytes);
    if (!svg.ok) {
        if (svg.error.isEmpty() || !svg.drawing.strokes.empty())
            std::abort();
        return 0;
    }
    static std::array<int32_t, KadrSlotCount> slots;
    static std::array<PointAttr, KadrAttrCount> attrs;
    const FrameFit fit = WriteDrawingIntoFrame(FitDrawing(svg.drawing, ShowBox()), slots.data(), attrs.data());
    const int32_t leng = slots[LengSlot];
    if (fit.points > FramePointCount || leng < 0 || leng > MaxPointIndex || (fit.points > 0 && leng != fit.points - 1))
        std::abort();
    for (int k = 0; k <= leng; ++k)
        if (std::abs(int64_t(slots[size_t(2 * k)])) > 1'000'000'000 || std::abs(int64_t(slots[size_t(2 * k + 1)])) > 1'000'000'000)
            std::abort();
    for (int s = 2 * (leng + 1); s < LengSlot; ++s)
        if (slots[size_t(s)] != 0)
            std::abort();
    return 0;
}
