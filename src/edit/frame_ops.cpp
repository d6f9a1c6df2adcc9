#include "edit/frame_ops.h"

#include "core/store.h"

#include <algorithm>
#include <cstring>

namespace {
bool SnapshotTaken = false;

constexpr bool InStore(int k) { return k >= 0 && k <= MaxKadrIndex; }
} // namespace

void SnapshotFramesToUndo()
{
    std::memcpy(UndoTape, Tape + SettingsSlotCount, sizeof UndoTape);
    SnapshotTaken = true;
}

void RestoreFramesFromUndo()
{
    std::memcpy(Tape + SettingsSlotCount, UndoTape, sizeof UndoTape);
}

bool UndoSnapshotTaken() { return SnapshotTaken; }

void ResetFrameOps() { SnapshotTaken = false; }

bool KadrToClipboard(int k)
{
    if (!InStore(k))
        return false;
    std::memcpy(KadrClipboard, Kadr(k), ClipboardSlotCount * sizeof(int32_t));
    return true;
}

bool ClipboardToKadr(int k)
{
    if (!InStore(k))
        return false;
    std::memcpy(Kadr(k), KadrClipboard, ClipboardSlotCount * sizeof(int32_t));
    return true;
}

bool ClearKadrPoints(int k)
{
    if (!InStore(k))
        return false;
    std::fill_n(Kadr(k), ClearedSlotCount, 0);
    return true;
}

void MoveKadrsUp(int from, int last)
{
    from = std::max(from, 0);
    last = std::min(last, MaxKadrIndex - 1); // frame MaxKadrIndex has nowhere to go
    if (from > last)
        return;
    // One overlapping block move: the same result as moving frame by frame, highest first.
    std::memmove(Kadr(from + 1), Kadr(from), size_t(last - from + 1) * KadrSlotCount * sizeof(int32_t));
}

void MoveKadrsDown(int from, int last)
{
    from = std::max(from, 0);
    if (from > last || from > MaxKadrIndex)
        return;
    const int lastSource = std::min(last + 1, MaxKadrIndex);
    if (lastSource > from)
        std::memmove(Kadr(from), Kadr(from + 1), size_t(lastSource - from) * KadrSlotCount * sizeof(int32_t));
    if (last + 1 > MaxKadrIndex) // nothing above the last frame of the store
        std::fill_n(Kadr(MaxKadrIndex), KadrSlotCount, 0);
}
