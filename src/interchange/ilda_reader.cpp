/*
 * Turns the bytes of an ILDA file into an IldaFile in memory, and judges from the first bytes
 * alone whether such a read can succeed. ilda_reading::Reader walks the sections and calls the
 * sink here for each complete frame; both write to the same IldaFile, the sink its frames, the
 * Reader its palette, quirks and counts. The Reader also runs CheckIldaStart before its walk, so
 * an early check and the whole read give the same refusal.
 */
#include "interchange/ilda_reader.h"

#include "interchange/ilda_reader_core.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Puts a point down in two stores where the layout allows: a point written
// field by field and read again at once (by the store) stalls on every point.
void Put(IldaPoint& p, int16_t x, int16_t y, int16_t z, IldaColour c, bool blanked)
{
    // The packed store fits only this layout: coordinates in bytes 0 to 5, r, g and b in 6 to 8,
    // blanked in 9. Another byte order or padding takes the plain assignment.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && sizeof(IldaPoint) == 10 && offsetof(IldaPoint, r) == 6
                  && offsetof(IldaPoint, b) == 8 && offsetof(IldaPoint, blanked) == 9) {
        // Each coordinate goes through uint16_t first: a negative one widened directly would set
        // all the higher bits, so x = -1 would spoil y, z, r and g.
        const uint64_t head = uint64_t(uint16_t(x)) | uint64_t(uint16_t(y)) << 16 | uint64_t(uint16_t(z)) << 32
            | uint64_t(c.r) << 48 | uint64_t(c.g) << 56;
        const uint16_t tail = uint16_t(c.b | (blanked ? 1 : 0) << 8);
        std::memcpy(reinterpret_cast<char*>(&p), &head, 8);
        std::memcpy(reinterpret_cast<char*>(&p) + 8, &tail, 2);
    } else {
        p = {x, y, z, c.r, c.g, c.b, blanked};
    }
}

// Keeps every frame in the file.
class ModelSink {
public:
    explicit ModelSink(IldaFile* file) : file_(file) {}
    struct Frame {
        IldaPoint* points;
        template <class Walk> void run(Walk walk) const
        {
            IldaPoint* const out = points;
            walk([out](int i, int16_t x, int16_t y, int16_t z, IldaColour c, bool blanked) { Put(out[i], x, y, z, c, blanked); });
        }
    };
    Frame beginFrame(IldaFormat format, QByteArray name, QByteArray company, int records)
    {
        IldaFrame& f = file_->frames.emplace_back();
        f.format = format;
        f.name = std::move(name);
        f.company = std::move(company);
        // The buffer gets its full size before its address is handed out, since run writes by
        // index and never grows it.
        f.points.resize(size_t(records));
        return {f.points.data()};
    }
    void endFrame() {}

private:
    IldaFile* file_;
};

} // namespace

IldaRead ReadIlda(const QByteArray& bytes, IldaFile* file)
{
    *file = IldaFile{};
    // The file must be cleared by now: the Reader takes frameCount == 0 as no frame read yet, and
    // a leftover palette would colour indexed frames.
    ModelSink sink(file);
    return ilda_reading::Reader<ModelSink>(bytes, file, sink).run();
}

IldaRead CheckIldaStart(const QByteArray& head, qint64 fileSize, IldaRefusal* refusal)
{
    using namespace ilda_reading;
    const auto refuse = [&](IldaRefusalKind kind, int format, int records, qint64 needed) {
        *refusal = {kind, 0, kind == IldaRefusalKind::Empty ? 0 : 1, format, records, needed, fileSize};
        return kind == IldaRefusalKind::Empty || kind == IldaRefusalKind::NoSignature ? IldaRead::NotIlda
                                                                                       : IldaRead::FirstFrameCutShort;
    };
    if (head.isEmpty())
        return refuse(IldaRefusalKind::Empty, -1, 0, 0);
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    if (head.size() < 4 || std::memcmp(h, Signature, 4) != 0)
        return refuse(IldaRefusalKind::NoSignature, -1, 0, 4);
    // Stands before the size check because a table with the 16-byte header can be complete in
    // under 32 bytes: with 2 colours it takes 16 + 3 * 2 = 22.
    if (head.size() >= 8 && h[7] == 3) // either layout of a colour table: the whole read tells
        return IldaRead::Loaded;
    if (fileSize < HeaderBytes)
        return refuse(IldaRefusalKind::HeaderCutShort, head.size() >= 8 ? h[7] : -1, 0, HeaderBytes);
    if (head.size() < HeaderBytes)
        return IldaRead::Loaded;
    const int records = U16(h + 24);
    const qint64 needed = HeaderBytes + qint64(records) * RecordBytes(h[7]);
    // Format 0 with 1000 records needs 32 + 1000 * 8 = 8032 bytes, so a file of 8031 is refused.
    // No records or a format of unknown size refuses nothing here, as a later section may still
    // hold a frame.
    if (records > 0 && RecordBytes(h[7]) > 0 && needed > fileSize)
        return refuse(IldaRefusalKind::SectionCutShort, h[7], records, needed);
    return IldaRead::Loaded;
}

QString IldaRefusalReason(const IldaRefusal& r)
{
    switch (r.kind) {
    case IldaRefusalKind::None: break;
    case IldaRefusalKind::Empty: return QCoreApplication::translate("IldaReader", "файл пуст");
    case IldaRefusalKind::NoSignature: return QCoreApplication::translate("IldaReader", "в байте 0 нет подписи «ILDA», с которой начинается файл ILDA");
    case IldaRefusalKind::HeaderCutShort:
        return QCoreApplication::translate("IldaReader", "раздел %1 в байте %2: заголовок обрывается (нужно 32 байта, осталось %3)")
            .arg(r.section)
            .arg(r.offset)
            .arg(r.size - r.offset);
    case IldaRefusalKind::SectionCutShort:
        return QCoreApplication::translate("IldaReader", "раздел %1 в байте %2 (формат %3): %4 записей требуют %5 байт, осталось %6")
            .arg(r.section)
            .arg(r.offset)
            .arg(r.format)
            .arg(r.records)
            .arg(r.needed)
            .arg(r.size - r.offset);
    case IldaRefusalKind::NoFrames:
        return QCoreApplication::translate("IldaReader", "в файле нет ни одного кадра (разделов: %1, до байта %2)").arg(r.section).arg(r.offset);
    }
    return {};
}

const char* IldaReadName(IldaRead result)
{
    switch (result) {
    case IldaRead::Loaded: return "loaded";
    case IldaRead::NotIlda: return "not-ilda";
    case IldaRead::FirstFrameCutShort: return "first-frame-cut-short";
    case IldaRead::NoFrames: return "no-frames";
    }
    return "unknown";
}
