#include "interchange/ilda_reader.h"

#include "interchange/ilda_palette.h"

#include <QtEndian>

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

QByteArray Field(const uchar* p)
{
    const auto* c = reinterpret_cast<const char*>(p);
    return QByteArray(c, qsizetype(strnlen(c, 8)));
}

class Reader {
public:
    Reader(const QByteArray& bytes, IldaFile* file)
        : d_(reinterpret_cast<const uchar*>(bytes.constData())), size_(bytes.size()), file_(file)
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
                if (file_->frames.empty())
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
                if (file_->frames.empty())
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
        if (file_->frames.empty())
            return IldaRead::NoFrames;
        if (!ended && !cut)
            file_->note(IldaQuirk::NoEndHeader, size_);
        for (const auto& [offset, total] : totals_)
            if (total != int(file_->frames.size()))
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
        if (file_->frames.empty() && U16(h + 26) == 1)
            file_->note(IldaQuirk::FrameNumbersFromOne, pos);
        totals_.emplace_back(pos, U16(h + 28));

        IldaFrame& frame = file_->frames.emplace_back();
        frame.format = IldaFormat(format);
        frame.name = Field(h + 8);
        frame.company = Field(h + 16);
        frame.points.resize(size_t(records));
        const bool indexed = format == 0 || format == 1;
        const bool threeD = format == 0 || format == 4;
        const int recordBytes = RecordBytes(format);
        const uchar* r = h + HeaderBytes;
        bool allBlank = true;
        for (int i = 0; i < records; ++i, r += recordBytes) {
            IldaPoint& p = frame.points[size_t(i)];
            p.x = I16(r);
            p.y = I16(r + 2);
            const uchar* s = r + 4;
            if (threeD) {
                p.z = I16(s);
                s += 2;
            }
            int status;
            if (indexed) {
                status = s[0];
                bool past = false;
                const IldaColour c = IldaIndexColour(file_->palette, s[1], &past);
                if (past)
                    file_->note(IldaQuirk::IndexPastPalette, r - d_);
                p.r = c.r;
                p.g = c.g;
                p.b = c.b;
            } else {
                status = s[0];
                p.b = s[1];
                p.g = s[2];
                p.r = s[3];
            }
            p.blanked = (status & 0x40) != 0;
            allBlank = allBlank && p.blanked;
            const bool last = (status & 0x80) != 0;
            if (status & 0x3F)
                file_->note(IldaQuirk::ReservedStatusBits, r - d_);
            if (last != (i == records - 1))
                file_->note(last ? IldaQuirk::LastPointBitMidFrame : IldaQuirk::LastPointBitMissing, r - d_);
            if (p.x == -32768 || p.y == -32768)
                file_->note(IldaQuirk::MinimumCoordinate, r - d_);
        }
        if (allBlank)
            file_->note(IldaQuirk::AllBlankFrame, pos);
    }

    const uchar* d_;
    qint64 size_;
    IldaFile* file_;
    std::vector<std::pair<qint64, int>> totals_; // each frame header's offset and total-frames field
};

} // namespace

IldaRead ReadIlda(const QByteArray& bytes, IldaFile* file)
{
    *file = IldaFile{};
    return Reader(bytes, file).run();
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
