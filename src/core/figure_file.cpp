/*
 * Converts one frame to and from the bytes of a figure file. Both directions run the whole frame
 * through the coordinate codec and then redo the length slot in the value encoding, so that step
 * must come second.
 */
#include "core/figure_file.h"

#include "core/sample_codec.h"
#include "core/store.h"

#include <algorithm>

static_assert(FigureFileWords == KadrSlotCount);

QByteArray EncodeFigure(const int32_t* kadr)
{
    QByteArray bytes(FigureFileBytes, Qt::Uninitialized);
    EncodeCoordRun(kadr, FigureFileWords, bytes.data());
    // Widened first, since Leng + 1 would overflow at INT32_MAX.
    const int64_t count = int64_t(kadr[LengSlot]) + 1;
    PutWord(bytes.data(), LengSlot, EncodeValueSample(int32_t(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX))));
    return bytes;
}

bool DecodeFigure(const QByteArray& bytes, int32_t* kadr)
{
    if (!IsFigureFileSize(bytes.size()))
        return false;
    DecodeCoordRun(bytes.constData(), FigureFileWords, kadr);
    kadr[LengSlot] = DecodeValueSample(WordAt(bytes.constData(), LengSlot)) - 1;
    return true;
}
