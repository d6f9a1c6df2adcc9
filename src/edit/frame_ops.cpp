/*
 * Copies, clears, swaps and shifts whole frames in the store, treating each frame's attributes
 * along with its slots so that colours stay with their points. MoveKadrsUp and MoveKadrsDown clamp
 * their range and hand the run to MoveKadrBlock, which counts on frames lying one after another in
 * memory. LastKadr is not changed here.
 */
#include "edit/frame_ops.h"

#include "core/drawing_colour.h"
#include "core/store.h"

#include <algorithm>
#include <cstring>

static_assert(KadrAttrCount <= BufferAttrCount, "a frame's attributes fit the clipboard");

namespace {
constexpr bool InStore(int k) { return k >= 0 && k <= MaxKadrIndex; }
} // namespace

bool KadrToClipboard(int k)
{
    if (!InStore(k))
        return false;
    std::memcpy(KadrClipboard, Kadr(k), ClipboardSlotCount * sizeof(int32_t));
    std::memcpy(ClipboardAttr, KadrAttr(k), KadrAttrCount * sizeof(PointAttr));
    return true;
}

bool ClipboardToKadr(int k)
{
    if (!InStore(k))
        return false;
    std::memcpy(Kadr(k), KadrClipboard, ClipboardSlotCount * sizeof(int32_t));
    std::memcpy(KadrAttr(k), ClipboardAttr, KadrAttrCount * sizeof(PointAttr));
    return true;
}

bool ClearKadrPoints(int k)
{
    if (!InStore(k))
        return false;
    std::fill_n(Kadr(k), ClearedSlotCount, 0);
    LightInDrawingColour(KadrAttr(k), FramePointCount);
    return true;
}

void MoveKadrBlock(int to, int from, int count)
{
    // Only the frames whose source and target both lie in the store.
    const int skip = std::max({0, -to, -from});
    // With to = -2, from = 0 and count = 5, skip is 2 and frames 2 .. 4 land on 0 .. 2. A skip
    // larger than count makes count negative, which the test below catches.
    to += skip;
    from += skip;
    count = std::min({count - skip, KadrCount - to, KadrCount - from});
    if (count <= 0 || to == from)
        return;
    // A shift by one frame overlaps source and target, which memcpy does not allow.
    std::memmove(Kadr(to), Kadr(from), size_t(count) * KadrSlotCount * sizeof(int32_t));
    std::memmove(KadrAttr(to), KadrAttr(from), size_t(count) * KadrAttrCount * sizeof(PointAttr));
}

void SwapKadrs(int a, int b)
{
    if (!InStore(a) || !InStore(b) || a == b)
        return;
    std::swap_ranges(Kadr(a), Kadr(a) + KadrSlotCount, Kadr(b));
    std::swap_ranges(KadrAttr(a), KadrAttr(a) + KadrAttrCount, KadrAttr(b));
}

void MoveKadrsUp(int from, int last)
{
    from = std::max(from, 0);
    last = std::min(last, MaxKadrIndex - 1); // frame MaxKadrIndex has nowhere to go
    if (from > last)
        return;
    // One overlapping block move: the same result as moving frame by frame, highest first.
    MoveKadrBlock(from + 1, from, last - from + 1);
}

void MoveKadrsDown(int from, int last)
{
    from = std::max(from, 0);
    if (from > last || from > MaxKadrIndex)
        return;
    // Frame last + 1 is the highest source. With last = MaxKadrIndex there is no such frame, so
    // the move ends at MaxKadrIndex, and that frame is emptied below.
    const int lastSource = std::min(last + 1, MaxKadrIndex);
    if (lastSource > from)
        MoveKadrBlock(from, from + 1, lastSource - from);
    if (last + 1 > MaxKadrIndex) { // nothing above the last frame of the store
        std::fill_n(Kadr(MaxKadrIndex), KadrSlotCount, 0);
        std::fill_n(KadrAttr(MaxKadrIndex), KadrAttrCount, EncodeAttr(StartColour));
    }
}
