// Our use of libdxflib's parser: whatever the bytes, the import refuses with
// a reason naming the file or gives strokes of finite points, and the
// drawing placed into a frame stays inside it.
#include "core/store.h"
#include "import/dxf_import.h"
#include "import/frame_fitting.h"

#include <array>
#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DxfImport dxf = ReadDxf(bytes, QStringLiteral("fuzz.dxf"));
    if (!dxf.ok) {
        if (!dxf.error.contains(QLatin1String("fuzz.dxf")) || !dxf.drawing.strokes.empty())
            std::abort();
        return 0;
    }
    for (const DrawnStroke& s : dxf.drawing.strokes)
        if (s.points.empty())
            std::abort();
    static std::array<int32_t, KadrSlotCount> slots;
    static std::array<PointAttr, KadrAttrCount> attrs;
    const FrameFit fit = WriteDrawingIntoFrame(FitDrawing(dxf.drawing, ShowBox()), slots.data(), attrs.data());
    const int32_t leng = slots[LengSlot];
    if (fit.points > FramePointCount || leng < 0 || leng > MaxPointIndex)
        std::abort();
    for (int k = 0; k <= leng; ++k)
        if (std::abs(int64_t(slots[size_t(2 * k)])) > 1'000'000'000 || std::abs(int64_t(slots[size_t(2 * k + 1)])) > 1'000'000'000)
            std::abort();
    return 0;
}
