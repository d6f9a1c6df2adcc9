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
PointAttr TapeAttr[TapeAttrCount];
PointAttr UndoAttr[TapeAttrCount];
PointAttr MadeAttr[BufferAttrCount];
PointAttr JobAttr[BufferAttrCount];
PointAttr UsbAttr[BufferAttrCount];
PointAttr ClipboardAttr[BufferAttrCount];
int32_t CurrentKadr = 0;
int32_t LastKadr = 0;

void TapeToMade(int k)
{
    std::memcpy(MadeBuffer, Kadr(ClampKadr(k)), KadrSlotCount * sizeof(int32_t));
    std::memcpy(MadeAttr, KadrAttr(ClampKadr(k)), KadrAttrCount * sizeof(PointAttr));
}

void MadeToTape()
{
    std::memcpy(Kadr(ClampKadr(CurrentKadr)), MadeBuffer, KadrSlotCount * sizeof(int32_t));
    std::memcpy(KadrAttr(ClampKadr(CurrentKadr)), MadeAttr, KadrAttrCount * sizeof(PointAttr));
}

void ClearStoreAtStartUp()
{
    std::fill(std::begin(Tape), std::end(Tape), 0);
    std::fill(MadeBuffer, MadeBuffer + KadrSlotCount, 0);
    std::fill(std::begin(TapeAttr), std::end(TapeAttr), 0);
    std::fill(MadeAttr, MadeAttr + KadrAttrCount, 0);
}

void ClearFramesForNew()
{
    std::fill(Tape + SettingsSlotCount, std::end(Tape), 0);
    std::fill(std::begin(TapeAttr), std::end(TapeAttr), 0);
}

void ClearBeyondLastKadr()
{
    const int first = KadrBase(ClampKadr(int64_t(LastKadr) + 1));
    if (LastKadr >= MaxKadrIndex) {
        std::fill(Tape + KadrBase(KadrCount), std::end(Tape), 0);
    } else {
        std::fill(Tape + first, std::end(Tape), 0);
        std::fill(KadrAttr(ClampKadr(int64_t(LastKadr) + 1)), std::end(TapeAttr), 0);
    }
}

void ResetStore()
{
    std::fill(std::begin(Tape), std::end(Tape), 0);
    std::fill(std::begin(UndoTape), std::end(UndoTape), 0);
    std::fill(std::begin(MadeBuffer), std::end(MadeBuffer), 0);
    std::fill(std::begin(JobBuffer), std::end(JobBuffer), 0);
    std::fill(std::begin(UsbBuffer), std::end(UsbBuffer), 0);
    std::fill(std::begin(KadrClipboard), std::end(KadrClipboard), 0);
    for (PointAttr* attrs : {TapeAttr, UndoAttr})
        std::fill_n(attrs, TapeAttrCount, 0);
    for (PointAttr* attrs : {MadeAttr, JobAttr, UsbAttr, ClipboardAttr})
        std::fill_n(attrs, BufferAttrCount, 0);
    CurrentKadr = 0;
    LastKadr = 0;
}
