#include "core/store.h"

#include "core/lasting_owners.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <sys/mman.h>
#include <unistd.h>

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

namespace {

// Zeros a piece smaller than a page, writing only when it holds something else.
void ZeroPiece(unsigned char* first, size_t bytes)
{
    static const unsigned char zeros[4096] = {};
    while (bytes > 0) {
        const size_t n = std::min(bytes, sizeof zeros);
        if (std::memcmp(first, zeros, n) != 0)
            std::memset(first, 0, n);
        first += n;
        bytes -= n;
    }
}

// Zeros a zero-initialised global array without writing its zero pages. The
// whole pages inside it are handed back to the system, after which they read as
// zero again (their initial content) and cost no memory until written; a page
// the process never wrote is not even looked at. Only the partial pages at both
// ends, shared with other variables, are compared and written where needed.
void ZeroGlobal(void* array, size_t bytes)
{
    auto* first = static_cast<unsigned char*>(array);
    unsigned char* const end = first + bytes;
#ifdef __linux__
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    auto* pagesBegin = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(first) + page - 1) & ~(page - 1));
    auto* pagesEnd = reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(end) & ~(page - 1));
    if (pagesBegin < pagesEnd && madvise(pagesBegin, size_t(pagesEnd - pagesBegin), MADV_DONTNEED) == 0) {
        ZeroPiece(first, size_t(pagesBegin - first));
        ZeroPiece(pagesEnd, size_t(end - pagesEnd));
        return;
    }
#endif
    ZeroPiece(first, size_t(end - first));
}

} // namespace

void ClearStoreAtStartUp()
{
    // The process starts with the store zeroed: clearing it must not write (and
    // so allocate) its 24 MB of zero pages.
    ZeroGlobal(Tape, sizeof Tape);
    ZeroGlobal(TapeAttr, sizeof TapeAttr);
    std::fill(MadeBuffer, MadeBuffer + KadrSlotCount, 0);
    std::fill(MadeAttr, MadeAttr + KadrAttrCount, 0);
}

void ClearTapeFrom(int64_t slot)
{
    const int64_t first = std::clamp<int64_t>(slot, 0, TapeSlotCount);
    ZeroGlobal(Tape + first, sizeof(int32_t) * size_t(TapeSlotCount - first));
}

void SetTapeAttrsFrom(int64_t k, PointAttr attr)
{
    PointAttr* const first = TapeAttr + KadrAttrCount * std::clamp<int64_t>(k, 0, KadrCount);
    if (attr == 0)
        ZeroGlobal(first, sizeof(PointAttr) * size_t(std::end(TapeAttr) - first));
    else
        std::fill(first, std::end(TapeAttr), attr);
}

void ClearFramesForNew()
{
    ClearTapeFrom(SettingsSlotCount);
    SetTapeAttrsFrom(0, 0);
}

void ClearBeyondLastKadr()
{
    if (LastKadr >= MaxKadrIndex) {
        ClearTapeFrom(KadrBase(KadrCount));
    } else {
        const int next = ClampKadr(int64_t(LastKadr) + 1);
        ClearTapeFrom(KadrBase(next));
        SetTapeAttrsFrom(next, 0);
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

namespace {
const LastingOwner registered("store", ResetStore, ResetStage::Store);
} // namespace
