#include "edit/morphing.h"

#include "core/store.h"

#include <cstring>

namespace {
constexpr int MorphSlotCount = 2 * TransformPointCount; // slots 0 .. 4081
}

bool Morfing(int a, int b)
{
    a = ClampKadr(a);
    b = ClampKadr(b);
    const int64_t span = int64_t(b) - a;
    if (span < 2)
        return false;
    const int32_t* from = Kadr(a);
    const int32_t* to = Kadr(b);
    const int32_t len = from[LengSlot];

    // Per coordinate the signed amount added per frame, as an unsigned 32-bit
    // value so that the sums wrap. It is |step| <= 2^32 - 1 with a sign.
    uint32_t perFrame[MorphSlotCount];
    for (int s = 0; s < MorphSlotCount; ++s) {
        const int64_t c = from[s];
        const int64_t d = to[s];
        const int64_t diff = d > c ? d - c : c - d;
        int64_t step = diff / span;
        if (2 * step <= span)
            step = (s % 2 == 0) ? 1 : 0;
        const uint32_t u = static_cast<uint32_t>(step);
        perFrame[s] = c < d ? u : 0u - u;
    }
    for (int64_t n = 1; n < span; ++n) {
        int32_t* frame = Kadr(int(a + n));
        const uint32_t un = static_cast<uint32_t>(n);
        for (int s = 0; s < MorphSlotCount; ++s)
            frame[s] = static_cast<int32_t>(static_cast<uint32_t>(from[s]) + un * perFrame[s]);
        frame[LengSlot] = len;
    }
    return true;
}

void FlattenKadr(int from, int to, FlattenKind kind)
{
    int32_t* source = Kadr(ClampKadr(from));
    int32_t* target = Kadr(ClampKadr(to));
    switch (kind) {
    case FlattenKind::Horizontal:
    case FlattenKind::Vertical: {
        if (source != target)
            std::memcpy(target, source, KadrSlotCount * sizeof(int32_t));
        const int first = kind == FlattenKind::Horizontal ? 1 : 0;
        for (int p = 0; p < TransformPointCount; ++p)
            target[2 * p + first] = 0;
        break;
    }
    case FlattenKind::Point:
        if (source != target)
            std::memcpy(target + MorphSlotCount, source + MorphSlotCount,
                        (KadrSlotCount - MorphSlotCount) * sizeof(int32_t));
        std::memset(target, 0, MorphSlotCount * sizeof(int32_t));
        break;
    }
}
