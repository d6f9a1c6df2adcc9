/*
 * Maps the tape to show file bytes and back. Both directions convert the head as values and all
 * frame slots as coordinates in one run, then redo each whole frame's Leng as a value. Decoding
 * first derives a layout from the byte count alone, and that layout bounds every later read and
 * write.
 */
#include "core/show_file.h"

#include "core/sample_codec.h"
#include "core/store.h"

#include <algorithm>

static_assert(ShowMaxWords <= TapeSlotCount);

qint64 ShowFileSize(int lastKadr)
{
    return 2 * (qint64(ShowHeadWords) + qint64(KadrSlotCount) * (ClampKadr(lastKadr) + 1));
}

QByteArray EncodeShow(const int32_t* tape, int lastKadr)
{
    const int last = ClampKadr(lastKadr);
    const int words = ShowHeadWords + KadrSlotCount * (last + 1);
    QByteArray bytes(2 * qsizetype(words), Qt::Uninitialized);
    char* out = bytes.data();
    EncodeValueRun(tape, ShowHeadWords, out);
    EncodeCoordRun(tape + ShowHeadWords, words - ShowHeadWords, out + 2 * ShowHeadWords);
    // The coordinate run has already written these words wrongly: a Leng of 100 became 32768 (100
    // / 65536 is 0) and is now replaced by 32868.
    for (int k = 0; k <= last; ++k) {
        const int slot = KadrBase(k) + LengSlot;
        PutWord(out, slot, EncodeValueSample(tape[slot]));
    }
    return bytes;
}

ShowLayout CheckShow(qint64 byteCount)
{
    const qint64 fileWords = byteCount / 2;
    if (fileWords < ShowMinWords)
        return {};
    ShowLayout layout;
    layout.result = fileWords > ShowMaxWords ? ShowDecode::Truncated : ShowDecode::Loaded;
    layout.words = int(std::min<qint64>(fileWords, ShowMaxWords));
    // Whole frames only: 10,000 words give 9744 / 4096 = 2 frames, so lastKadr is 1 and the other
    // 1552 words land in frame 2.
    layout.lastKadr = (layout.words - ShowHeadWords) / KadrSlotCount - 1;
    return layout;
}

void DecodeShowWords(const char* in, const ShowLayout& layout, int32_t* slots)
{
    if (layout.result == ShowDecode::TooShort)
        return;
    DecodeValueRun(in, ShowHeadWords, slots);
    DecodeCoordRun(in + 2 * ShowHeadWords, layout.words - ShowHeadWords, slots + ShowHeadWords);
    for (int k = 0; k <= layout.lastKadr; ++k) {
        const int slot = KadrBase(k) + LengSlot;
        // Read again from the input, because the slot now holds the Leng times 65536.
        slots[slot] = DecodeValueSample(WordAt(in, slot));
    }
}

ShowDecode DecodeShow(const QByteArray& bytes, int32_t* tape, int32_t* lastKadr)
{
    const ShowLayout layout = CheckShow(bytes.size());
    if (layout.result == ShowDecode::TooShort)
        return ShowDecode::TooShort;
    // Every slot the file does not hold is cleared; the others are decoded. In
    // the store the clear writes only what a show before left there.
    if (tape == Tape)
        ClearTapeFrom(layout.words);
    else
        std::fill(tape + layout.words, tape + TapeSlotCount, 0);
    DecodeShowWords(bytes.constData(), layout, tape);
    *lastKadr = layout.lastKadr;
    return layout.result;
}
