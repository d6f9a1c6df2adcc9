#include "edit/tape_ranges.h"

#include "core/drawing_colour.h"
#include "core/store.h"
#include "edit/frame_ops.h"

#include <algorithm>

void ReverseKadrRange(int b, int f)
{
    const int64_t n = (int64_t(f) - b) / 2;
    // Only the pairs with both frames in 0 .. 999.
    const int64_t first = std::max<int64_t>({0, -int64_t(b), int64_t(f) - MaxKadrIndex});
    const int64_t last = std::min<int64_t>({n, MaxKadrIndex - int64_t(b), int64_t(f)});
    for (int64_t i = first; i <= last; ++i)
        SwapKadrs(int(b + i), int(f - i));
}

int32_t CopyKadrRange(int b, int f, int t)
{
    const int64_t count = int64_t(f) - b;
    // Only the frames whose source and target lie in 0 .. 999.
    const int64_t first = std::max<int64_t>({0, -int64_t(t), -int64_t(b)});
    const int64_t last = std::min<int64_t>({count, MaxKadrIndex - int64_t(t), MaxKadrIndex - int64_t(b)});
    for (int64_t i = first; i <= last; ++i)
        MoveKadrBlock(int(t + i), int(b + i), 1); // frame by frame: a copy onto its own source repeats it
    return ClampKadr(int64_t(t) + count);
}

void RepaintKadrRange(int64_t b, int64_t f)
{
    constexpr PointAttr BlankedBit = PackColour({0, 0, 0, true}); // the same bit in a stored word
    static_assert((StartColourWord & BlankedBit) == 0);
    const int64_t first = std::max<int64_t>(b, 0);
    const int64_t last = std::min<int64_t>(f, MaxKadrIndex);
    for (int64_t k = first; k <= last; ++k) {
        PointAttr* attrs = KadrAttr(int(k));
        for (int j = 0; j < KadrAttrCount; ++j)
            attrs[j] = (attrs[j] & BlankedBit) | DrawingAttr;
    }
}
