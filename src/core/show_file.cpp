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
    for (int k = 0; k <= last; ++k) {
        const int slot = KadrBase(k) + LengSlot;
        PutWord(out, slot, EncodeValueSample(tape[slot]));
    }
    return bytes;
}

ShowDecode DecodeShow(const QByteArray& bytes, int32_t* tape, int32_t* lastKadr)
{
    const qint64 fileWords = bytes.size() / 2;
    if (fileWords < ShowMinWords)
        return ShowDecode::TooShort;
    const bool truncated = fileWords > ShowMaxWords;
    const int words = int(std::min<qint64>(fileWords, ShowMaxWords));

    std::fill(tape, tape + TapeSlotCount, 0);
    const char* in = bytes.constData();
    DecodeValueRun(in, ShowHeadWords, tape);
    DecodeCoordRun(in + 2 * ShowHeadWords, words - ShowHeadWords, tape + ShowHeadWords);
    const int last = (words - ShowHeadWords) / KadrSlotCount - 1;
    for (int k = 0; k <= last; ++k) {
        const int slot = KadrBase(k) + LengSlot;
        tape[slot] = DecodeValueSample(WordAt(in, slot));
    }
    *lastKadr = last;
    return truncated ? ShowDecode::Truncated : ShowDecode::Loaded;
}
