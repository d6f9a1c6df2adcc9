#include "interchange/ilda_reader.h"

#include "interchange/ilda_palette.h"

#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr qint64 HeaderBytes = 32;
constexpr char Signature[4] = {'I', 'L', 'D', 'A'};

// Bytes of one record of a section format; 0 for a format the reader cannot size.
int RecordBytes(int format)
{
    switch (format) {
    case 0: return 8;  // X, Y, Z, status word (last, blanked, colour index)
    case 1: return 6;  // X, Y, status word
    case 2: return 3;  // R, G, B
    case 3: return 3;  // a colour per point, read past
    case 4: return 10; // X, Y, Z, status byte, B, G, R
    case 5: return 8;  // X, Y, status byte, B, G, R
    default: return 0;
    }
}

int16_t I16(const uchar* p)
{
    return qFromBigEndian<qint16>(p);
}

uint16_t U16(const uchar* p)
{
    return qFromBigEndian<quint16>(p);
}

// Puts a point down in two stores where the layout allows: a point written
// field by field and read again at once (by the store) stalls on every point.
void Put(IldaPoint& p, int16_t x, int16_t y, int16_t z, IldaColour c, bool blanked)
{
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && sizeof(IldaPoint) == 10 && offsetof(IldaPoint, r) == 6
                  && offsetof(IldaPoint, b) == 8 && offsetof(IldaPoint, blanked) == 9) {
        const uint64_t head = uint64_t(uint16_t(x)) | uint64_t(uint16_t(y)) << 16 | uint64_t(uint16_t(z)) << 32
            | uint64_t(c.r) << 48 | uint64_t(c.g) << 56;
        const uint16_t tail = uint16_t(c.b | (blanked ? 1 : 0) << 8);
        std::memcpy(reinterpret_cast<char*>(&p), &head, 8);
        std::memcpy(reinterpret_cast<char*>(&p) + 8, &tail, 2);
    } else {
        p = {x, y, z, c.r, c.g, c.b, blanked};
    }
}

QByteArray Field(const uchar* p)
{
    const auto* c = reinterpret_cast<const char*>(p);
    return QByteArray(c, qsizetype(strnlen(c, 8)));
}

class Reader {
public:
    Reader(const QByteArray& bytes, IldaFile* file, const IldaFrameSink* sink)
        : d_(reinterpret_cast<const uchar*>(bytes.constData())), size_(bytes.size()), file_(file), sink_(sink)
    {
    }

    IldaRead run()
    {
        if (size_ < 4 || std::memcmp(d_, Signature, 4) != 0)
            return IldaRead::NotIlda;
        qint64 pos = 0;
        bool ended = false, cut = false;
        while (pos < size_) {
            if (size_ - pos < 4 || std::memcmp(d_ + pos, Signature, 4) != 0) {
                file_->note(IldaQuirk::TrailingBytes, pos);
                pos = next(pos);
                continue;
            }
            if (size_ - pos < HeaderBytes) {
                if (file_->frameCount == 0)
                    return IldaRead::FirstFrameCutShort;
                file_->note(IldaQuirk::CutShort, pos);
                cut = true;
                break;
            }
            const uchar* h = d_ + pos;
            if (h[4] || h[5] || h[6] || h[31])
                file_->note(IldaQuirk::ReservedHeaderBytes, pos);
            const int format = h[7];
            const int records = U16(h + 24);
            if (records == 0) { // the end header
                ended = true;
                if (pos + HeaderBytes < size_)
                    file_->note(IldaQuirk::TrailingBytes, pos + HeaderBytes);
                break;
            }
            const int recordBytes = RecordBytes(format);
            if (recordBytes == 0) {
                file_->note(IldaQuirk::UnknownSection, pos);
                pos = next(pos + 4);
                continue;
            }
            const qint64 end = pos + HeaderBytes + qint64(records) * recordBytes;
            if (end > size_) {
                if (file_->frameCount == 0)
                    return IldaRead::FirstFrameCutShort;
                file_->note(IldaQuirk::CutShort, pos);
                cut = true;
                break;
            }
            const uchar* r = h + HeaderBytes;
            if (format == 2) {
                file_->palette.resize(size_t(records));
                for (int i = 0; i < records; ++i, r += 3)
                    file_->palette[size_t(i)] = {r[0], r[1], r[2]};
            } else if (format == 3) {
                file_->note(IldaQuirk::ColourTableSkipped, pos);
            } else {
                readFrame(pos, format, records);
            }
            pos = end;
        }
        if (file_->frameCount == 0)
            return IldaRead::NoFrames;
        if (!ended && !cut)
            file_->note(IldaQuirk::NoEndHeader, size_);
        for (const auto& [offset, total] : totals_)
            if (total != file_->frameCount)
                file_->note(IldaQuirk::WrongTotalFrames, offset);
        return IldaRead::Loaded;
    }

private:
    // The next "ILDA" at or after from, or the end of the bytes.
    qint64 next(qint64 from) const
    {
        for (qint64 i = from; i + 4 <= size_; ++i) {
            const void* hit = std::memchr(d_ + i, 'I', size_t(size_ - i));
            if (!hit)
                break;
            i = static_cast<const uchar*>(hit) - d_;
            if (i + 4 <= size_ && std::memcmp(d_ + i, Signature, 4) == 0)
                return i;
        }
        return size_;
    }

    void readFrame(qint64 pos, int format, int records)
    {
        const uchar* h = d_ + pos;
        if (file_->frameCount == 0 && U16(h + 26) == 1)
            file_->note(IldaQuirk::FrameNumbersFromOne, pos);
        totals_.emplace_back(pos, U16(h + 28));
        if (file_->frameCount == 0)
            file_->firstFormat = IldaFormat(format);
        else if (IldaFormat(format) != file_->firstFormat)
            file_->mixedFormats = true;
        ++file_->frameCount;

        // Kept in the file, or handed to the sink in one buffer used again for each frame.
        IldaFrame& frame = sink_ ? buffer_ : file_->frames.emplace_back();
        frame.points.clear();
        frame.format = IldaFormat(format);
        frame.name = Field(h + 8);
        frame.company = Field(h + 16);
        frame.points.resize(size_t(records));
        switch (format) {
        case 0: readRecords<true, true>(frame, h + HeaderBytes, records); break;
        case 1: readRecords<false, true>(frame, h + HeaderBytes, records); break;
        case 4: readRecords<true, false>(frame, h + HeaderBytes, records); break;
        default: readRecords<false, false>(frame, h + HeaderBytes, records); break;
        }
        if (std::all_of(frame.points.begin(), frame.points.end(), [](const IldaPoint& p) { return p.blanked; }))
            file_->note(IldaQuirk::AllBlankFrame, pos);
        if (sink_)
            (*sink_)(frame);
    }

    // The records of one frame, whose bytes are known to be in the file.
    template <bool ThreeD, bool Indexed> void readRecords(IldaFrame& frame, const uchar* r, int records)
    {
        constexpr int Bytes = 4 + (ThreeD ? 2 : 0) + (Indexed ? 2 : 4);
        IldaPoint* out = frame.points.data();
        for (int i = 0; i < records; ++i, r += Bytes) {
            const int16_t x = I16(r), y = I16(r + 2);
            const uchar* s = r + 4;
            int16_t z = 0;
            if constexpr (ThreeD) {
                z = I16(s);
                s += 2;
            }
            const int status = s[0];
            IldaColour c;
            if constexpr (Indexed) {
                bool past = false;
                c = IldaIndexColour(file_->palette, s[1], &past);
                if (past)
                    file_->note(IldaQuirk::IndexPastPalette, r - d_);
            } else {
                c = {s[3], s[2], s[1]};
            }
            Put(out[i], x, y, z, c, (status & 0x40) != 0);
            // The rare cases, tested together first.
            const bool last = (status & 0x80) != 0;
            if ((status & 0x3F) || last != (i == records - 1) || x == -32768 || y == -32768) {
                if (status & 0x3F)
                    file_->note(IldaQuirk::ReservedStatusBits, r - d_);
                if (last != (i == records - 1))
                    file_->note(last ? IldaQuirk::LastPointBitMidFrame : IldaQuirk::LastPointBitMissing, r - d_);
                if (x == -32768 || y == -32768)
                    file_->note(IldaQuirk::MinimumCoordinate, r - d_);
            }
        }
    }

    const uchar* d_;
    qint64 size_;
    IldaFile* file_;
    const IldaFrameSink* sink_;
    IldaFrame buffer_;
    std::vector<std::pair<qint64, int>> totals_; // each frame header's offset and total-frames field
};

} // namespace

IldaRead ReadIlda(const QByteArray& bytes, IldaFile* file)
{
    *file = IldaFile{};
    return Reader(bytes, file, nullptr).run();
}

IldaRead ReadIlda(const QByteArray& bytes, IldaFile* file, const IldaFrameSink& sink)
{
    *file = IldaFile{};
    return Reader(bytes, file, &sink).run();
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
