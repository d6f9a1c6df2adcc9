// The ILDA reader and the mapping into the store, called directly (no window):
// whatever the bytes, Open's road (frames straight into the store) and the
// model's road agree, a refusal has its reason and the check of the first
// header never refuses what the whole read takes (and refuses as it does), every
// frame written fits the store, and the frames the store then holds come back
// unchanged through the writer and the reader.
#include "core/store.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool SameNotes(const IldaFile& a, const IldaFile& b)
{
    if (a.quirks.size() != b.quirks.size() || a.frameCount != b.frameCount || a.mixedFormats != b.mixedFormats)
        return false;
    for (size_t i = 0; i < a.quirks.size(); ++i)
        if (a.quirks[i].quirk != b.quirks[i].quirk || a.quirks[i].count != b.quirks[i].count
            || a.quirks[i].firstOffset != b.quirks[i].firstOffset)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    IldaFile model;
    const IldaRead result = ReadIlda(bytes, &model);
    IldaFile direct;
    IldaStoreLoad load;
    if (ReadIldaIntoStore(bytes, Tape, TapeAttr, &direct, &load) != result || !SameNotes(model, direct))
        std::abort();
    IldaRefusal early;
    const IldaRead start = CheckIldaStart(bytes.left(IldaStartBytes), bytes.size(), &early);
    if (start != IldaRead::Loaded
        && (start != result || early.kind != model.refusal.kind || early.offset != model.refusal.offset
            || early.needed != model.refusal.needed))
        std::abort();
    if (result != IldaRead::Loaded) {
        if (!model.frames.empty() || load.frames != 0 || model.refusal.kind == IldaRefusalKind::None
            || direct.refusal.kind != model.refusal.kind || IldaRefusalReason(model.refusal).isEmpty())
            std::abort();
        return 0;
    }
    if (model.refusal.kind != IldaRefusalKind::None)
        std::abort();
    if (model.frames.empty() || int(model.frames.size()) != model.frameCount)
        std::abort();
    if (load.frames < 1 || load.frames != int(std::min<size_t>(model.frames.size(), KadrCount)))
        std::abort();
    for (int k = 0; k < load.frames; ++k) {
        if (KadrLeng(k) < 0 || KadrLeng(k) > MaxPointIndex)
            std::abort();
        const std::vector<IldaPoint>& points = model.frames[size_t(k)].points;
        if (points.size() <= size_t(FramePointCount)) {
            if (KadrLeng(k) + 1 != int(points.size()))
                std::abort();
            for (size_t j = 0; j < points.size(); ++j)
                if (Kadr(k)[2 * j] != IldaToShowX(points[j].x) || Kadr(k)[2 * j + 1] != IldaToShowY(points[j].y)
                    || DecodeAttr(KadrAttr(k)[j]) != PointColour{points[j].r, points[j].g, points[j].b, points[j].blanked})
                    std::abort();
        }
    }

    const std::vector<IldaFrame> frames = StoreToIlda(Tape, TapeAttr, load.frames - 1);
    IldaFile back;
    if (ReadIlda(WriteIlda(frames, IldaFormat::True2D, QStringLiteral("fuzz")), &back) != IldaRead::Loaded
        || back.frames.size() != frames.size())
        std::abort();
    for (size_t k = 0; k < frames.size(); ++k)
        if (back.frames[k].points != frames[k].points)
            std::abort();
    return 0;
}
