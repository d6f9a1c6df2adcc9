#include "edit/tape_ranges.h"

#include "core/store.h"

#include <algorithm>
#include <cstring>

void ReverseKadrRange(int b, int f)
{
    const int64_t n = (int64_t(f) - b) / 2;
    // Only the pairs with both frames in 0 .. 999.
    const int64_t first = std::max<int64_t>({0, -int64_t(b), int64_t(f) - MaxKadrIndex});
    const int64_t last = std::min<int64_t>({n, MaxKadrIndex - int64_t(b), int64_t(f)});
    for (int64_t i = first; i <= last; ++i) {
        int32_t* lo = Kadr(int(b + i));
        int32_t* hi = Kadr(int(f - i));
        if (lo != hi)
            std::swap_ranges(lo, lo + KadrSlotCount, hi);
    }
}

int32_t CopyKadrRange(int b, int f, int t)
{
    const int64_t count = int64_t(f) - b;
    // Only the frames whose source and target lie in 0 .. 999.
    const int64_t first = std::max<int64_t>({0, -int64_t(t), -int64_t(b)});
    const int64_t last = std::min<int64_t>({count, MaxKadrIndex - int64_t(t), MaxKadrIndex - int64_t(b)});
    for (int64_t i = first; i <= last; ++i)
        std::memmove(Kadr(int(t + i)), Kadr(int(b + i)), KadrSlotCount * sizeof(int32_t));
    return ClampKadr(int64_t(t) + count);
}
