#include "core/store.h"

#include <algorithm>
#include <cstring>
#include <iterator>

int32_t Tape[TapeSlotCount];
int32_t UndoTape[UndoSlotCount];
int32_t MadeBuffer[BufferSlotCount];
int32_t JobBuffer[BufferSlotCount];
int32_t UsbBuffer[BufferSlotCount];
int32_t KadrClipboard[BufferSlotCount];
int32_t CurrentKadr = 0;
int32_t LastKadr = 0;

void TapeToMade(int k)
{
    std::memcpy(MadeBuffer, Kadr(ClampKadr(k)), KadrSlotCount * sizeof(int32_t));
}

void MadeToTape()
{
    std::memcpy(Kadr(ClampKadr(CurrentKadr)), MadeBuffer, KadrSlotCount * sizeof(int32_t));
}

void ClearStoreAtStartUp()
{
    std::fill(std::begin(Tape), std::end(Tape), 0);
    std::fill(MadeBuffer, MadeBuffer + KadrSlotCount, 0);
}

void ClearFramesForNew()
{
    std::fill(Tape + SettingsSlotCount, std::end(Tape), 0);
}

void ClearBeyondLastKadr()
{
    const int first = KadrBase(ClampKadr(int64_t(LastKadr) + 1));
    if (LastKadr >= MaxKadrIndex)
        std::fill(Tape + KadrBase(KadrCount), std::end(Tape), 0);
    else
        std::fill(Tape + first, std::end(Tape), 0);
}

void ResetStore()
{
    std::fill(std::begin(Tape), std::end(Tape), 0);
    std::fill(std::begin(UndoTape), std::end(UndoTape), 0);
    std::fill(std::begin(MadeBuffer), std::end(MadeBuffer), 0);
    std::fill(std::begin(JobBuffer), std::end(JobBuffer), 0);
    std::fill(std::begin(UsbBuffer), std::end(UsbBuffer), 0);
    std::fill(std::begin(KadrClipboard), std::end(KadrClipboard), 0);
    CurrentKadr = 0;
    LastKadr = 0;
}
