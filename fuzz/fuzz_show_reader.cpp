// The show reader below the window: the size check and the word decoder on the
// input bytes, decoded into a buffer exactly as long as the words the check
// allows (AddressSanitizer stops any write past them). The 16 MB tape is never
// cleared, so a run takes microseconds instead of the window's milliseconds.
#include "core/sample_codec.h"
#include "core/show_file.h"
#include "core/store.h"
#include "reader_checks.h"

#include <QByteArray>

#include <cstring>
#include <memory>

namespace {

void CheckLayout(qint64 byteCount, const ShowLayout& layout)
{
    const qint64 fileWords = byteCount / 2;
    if (fileWords < ShowMinWords) {
        FUZZ_CHECK(layout.result == ShowDecode::TooShort && layout.words == 0);
        return;
    }
    FUZZ_CHECK((layout.result == ShowDecode::Truncated) == (fileWords > ShowMaxWords));
    FUZZ_CHECK(layout.words >= ShowMinWords && layout.words <= ShowMaxWords && layout.words <= fileWords);
    FUZZ_CHECK(layout.words <= TapeSlotCount);
    FUZZ_CHECK(layout.lastKadr >= 0 && layout.lastKadr <= MaxKadrIndex);
    // Every whole frame, and nothing more, counts up to the last frame.
    FUZZ_CHECK(KadrBase(layout.lastKadr + 1) <= layout.words);
    FUZZ_CHECK(layout.words < KadrBase(layout.lastKadr + 2));
}

std::unique_ptr<int32_t[]> Decode(const QByteArray& bytes, const ShowLayout& layout)
{
    auto slots = std::make_unique<int32_t[]>(size_t(layout.words));
    DecodeShowWords(bytes.constData(), layout, slots.get());
    return slots;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The size arithmetic for any length a file may have, from the first 8 bytes.
    if (size >= 8) {
        uint64_t n = 0;
        std::memcpy(&n, data, 8);
        const qint64 byteCount = qint64(n >> 1); // 0 .. 2^63 - 1
        CheckLayout(byteCount, CheckShow(byteCount));
    }

    const ShowLayout layout = CheckShow(qint64(size));
    CheckLayout(qint64(size), layout);
    if (layout.result == ShowDecode::TooShort)
        return 0;

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto slots = Decode(bytes, layout);
    for (int j = 0; j < layout.words; ++j) {
        // The head and the Leng of each whole frame hold values, every other word a coordinate.
        const bool lengOfWholeFrame =
            j >= ShowHeadWords && (j - ShowHeadWords) % KadrSlotCount == LengSlot && j <= KadrBase(layout.lastKadr) + LengSlot;
        const bool valueWord = j < ShowHeadWords || lengOfWholeFrame;
        const uint16_t w = InputWord(data, j);
        FUZZ_CHECK(slots[j] == (valueWord ? DecodeValueSample(w) : DecodeCoordSample(w)));
    }

    // What the program writes from these frames reads back as the same frames.
    const QByteArray saved = EncodeShow(slots.get(), layout.lastKadr);
    FUZZ_CHECK(saved.size() == ShowFileSize(layout.lastKadr));
    const ShowLayout savedLayout = CheckShow(saved.size());
    FUZZ_CHECK(savedLayout.result == ShowDecode::Loaded && savedLayout.lastKadr == layout.lastKadr);
    const auto again = Decode(saved, savedLayout);
    FUZZ_CHECK(EncodeShow(again.get(), layout.lastKadr) == saved);
    return 0;
}
