// The figure reader below the window: DecodeFigure on the input bytes into a
// frame buffer of exactly 4096 slots, then that frame into the store's working
// buffer and the current frame, as the insert command does.
#include "core/figure_file.h"
#include "core/sample_codec.h"
#include "core/store.h"
#include "reader_checks.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    auto frame = std::make_unique<int32_t[]>(KadrSlotCount);
    std::fill(frame.get(), frame.get() + KadrSlotCount, 0x5a5a5a5a);

    const bool accepted = DecodeFigure(bytes, frame.get());
    FUZZ_CHECK(accepted == (size == 8192 || size == 8193));
    if (!accepted) {
        // A refused file leaves the frame untouched.
        FUZZ_CHECK(std::all_of(frame.get(), frame.get() + KadrSlotCount, [](int32_t v) { return v == 0x5a5a5a5a; }));
        return 0;
    }
    for (int j = 0; j < KadrSlotCount; ++j) {
        const uint16_t w = InputWord(data, j);
        FUZZ_CHECK(frame[j] == (j == LengSlot ? DecodeValueSample(w) - 1 : DecodeCoordSample(w)));
    }

    // A saved figure reads back as itself.
    const QByteArray saved = EncodeFigure(frame.get());
    FUZZ_CHECK(saved.size() == FigureFileBytes);
    auto again = std::make_unique<int32_t[]>(KadrSlotCount);
    FUZZ_CHECK(DecodeFigure(saved, again.get()));
    FUZZ_CHECK(EncodeFigure(again.get()) == saved);

    // Into the store: the frame lands in the current frame only, whatever its Leng says.
    CurrentKadr = int32_t(data[0] % (MaxKadrIndex + 1));
    std::memcpy(MadeBuffer, frame.get(), sizeof(int32_t) * KadrSlotCount);
    MadeToTape();
    FUZZ_CHECK(std::memcmp(Kadr(CurrentKadr), frame.get(), sizeof(int32_t) * KadrSlotCount) == 0);
    // Every walk over the frame stops inside it (a negative Leng walks no point).
    FUZZ_CHECK(BoundedLeng(KadrLeng(CurrentKadr)) <= MaxPointIndex);
    return 0;
}
