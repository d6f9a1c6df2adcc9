#pragma once
// The section walk of the ILDA reader, for the readers of this folder: a
// template over where the frames go (a model, or the show's frames), so that
// each point is put down once where it belongs. Bounds-checked: a section's
// records are read only once the whole section is known to be in the bytes.
#include "interchange/ilda_model.h"
#include "interchange/ilda_palette.h"
#include "interchange/ilda_reader.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ilda_reading {

inline constexpr qint64 HeaderBytes = 32;
inline constexpr char Signature[4] = {'I', 'L', 'D', 'A'};

// Bytes of one record of a section format; 0 for a format the reader cannot size.
inline int RecordBytes(int format)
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

inline int16_t I16(const uchar* p)
{
    return qFromBigEndian<qint16>(p);
}

inline uint16_t U16(const uchar* p)
{
    return qFromBigEndian<quint16>(p);
}

inline QByteArray Field(const uchar* p)
{
    const auto* c = reinterpret_cast<const char*>(p);
    return QByteArray(c, qsizetype(strnlen(c, 8)));
}

// Walks the sections of the bytes and hands every complete frame to the sink,
// point by point:
//   auto out = sink.beginFrame(format, name, company, records)   (a small value)
//   out.run(walk): calls walk(put) once, put(i, x, y, z, colour, blanked)
//                  taking point i = 0 .. records - 1
//   sink.endFrame()
// (The per-frame value lives in registers, and the choice of putter is made
// once a frame rather than once a point.)
// Every refusal comes before the first frame does: a refused file never reaches
// the sink. *file gets the palette, the frame count and formats and the quirks,
// or on refusal the reason in file->refusal.
template <class Sink> class Reader {
public:
    Reader(const QByteArray& bytes, IldaFile* file, Sink& sink)
        : d_(reinterpret_cast<const uchar*>(bytes.constData())), size_(bytes.size()), file_(file), sink_(sink)
    {
    }

    IldaRead run()
    {
        if (const IldaRead early = CheckIldaStart(QByteArray::fromRawData(reinterpret_cast<const char*>(d_),
                                                                            qsizetype(std::min(size_, HeaderBytes))),
                                                  size_, &file_->refusal);
            early != IldaRead::Loaded)
            return early;
        qint64 pos = 0;
        bool ended = false, cut = false;
        while (pos < size_) {
            if (!signedAt(pos)) {
                file_->note(IldaQuirk::TrailingBytes, pos);
                pos = next(pos);
                continue;
            }
            ++section_;
            if (const qint64 end = shortColourTableEnd(pos); end > 0) {
                file_->note(IldaQuirk::ColourTableShortHeader, pos);
                pos = end;
                continue;
            }
            if (size_ - pos < HeaderBytes) {
                if (file_->frameCount == 0)
                    return refuse(IldaRefusalKind::HeaderCutShort, pos, -1, 0, HeaderBytes);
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
                if (validSectionAt(pos + HeaderBytes)) {
                    file_->note(IldaQuirk::EndHeaderMidFile, pos);
                    pos += HeaderBytes;
                    continue;
                }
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
                    return refuse(IldaRefusalKind::SectionCutShort, pos, format, records, end - pos);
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
            return refuse(IldaRefusalKind::NoFrames, pos, -1, 0, 0);
        if (!ended && !cut)
            file_->note(IldaQuirk::NoEndHeader, size_);
        for (const auto& [offset, total] : totals_)
            if (total != file_->frameCount)
                file_->note(IldaQuirk::WrongTotalFrames, offset);
        return IldaRead::Loaded;
    }

private:
    IldaRead refuse(IldaRefusalKind kind, qint64 offset, int format, int records, qint64 needed)
    {
        file_->refusal = {kind, offset, section_, format, records, needed, size_};
        return kind == IldaRefusalKind::NoFrames ? IldaRead::NoFrames : IldaRead::FirstFrameCutShort;
    }

    bool signedAt(qint64 pos) const
    {
        return pos >= 0 && size_ - pos >= 4 && std::memcmp(d_ + pos, Signature, 4) == 0;
    }

    // A section the reading may go on with after an end header: its signature, a
    // known format, records, and all of it in the bytes.
    bool validSectionAt(qint64 pos) const
    {
        if (!signedAt(pos) || size_ - pos < HeaderBytes)
            return false;
        const uchar* h = d_ + pos;
        const int records = U16(h + 24);
        const int recordBytes = RecordBytes(h[7]);
        return records > 0 && recordBytes > 0 && pos + HeaderBytes + qint64(records) * recordBytes <= size_;
    }

    // Where a format 3 section at pos ends when it has the 16-byte header some
    // writers give it ("ILDA", the format as a 32-bit word, then a 32-bit length
    // of what follows it, 4 + 3n, and a 32-bit colour count n, then n colours);
    // 0 when it is the 32-byte header of the other sections with its 16-bit
    // record count at byte 24. The reading whose end meets the next header or
    // the end of the bytes wins; where neither does, the 16-byte one is taken
    // only when its length matches its count.
    qint64 shortColourTableEnd(qint64 pos) const
    {
        if (size_ - pos < 16 || d_[pos + 7] != 3)
            return 0;
        const uchar* h = d_ + pos;
        const qint64 count = qFromBigEndian<quint32>(h + 12);
        const bool lengthMatches = qFromBigEndian<quint32>(h + 8) == 3 * count + 4;
        const qint64 end = pos + 16 + 3 * count;
        if (end > size_)
            return 0;
        const bool lands = end == size_ || signedAt(end);
        bool standardLands = false;
        if (size_ - pos >= HeaderBytes) {
            const qint64 records = U16(h + 24);
            const qint64 standardEnd = pos + HeaderBytes + 3 * records;
            standardLands = records > 0 && standardEnd <= size_ && (standardEnd == size_ || signedAt(standardEnd));
        }
        if (lands && (!standardLands || lengthMatches))
            return end;
        if (!standardLands && lengthMatches)
            return end;
        return 0;
    }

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

        const auto out = sink_.beginFrame(IldaFormat(format), Field(h + 8), Field(h + 16), records);
        bool allBlank = true;
        switch (format) {
        case 0: readRecords<true, true>(out, h + HeaderBytes, records, &allBlank); break;
        case 1: readRecords<false, true>(out, h + HeaderBytes, records, &allBlank); break;
        case 4: readRecords<true, false>(out, h + HeaderBytes, records, &allBlank); break;
        default: readRecords<false, false>(out, h + HeaderBytes, records, &allBlank); break;
        }
        if (allBlank)
            file_->note(IldaQuirk::AllBlankFrame, pos);
        sink_.endFrame();
    }

    // The records of one frame, whose bytes are known to be in the file: first
    // a walk over the status bytes and coordinates for what is odd (the notes
    // come from a second walk over such a frame), then the points, each put
    // down once through out.run(walk), which hands walk the putter of the frame.
    // Both loops stay free of branches that do not depend on the bytes.
    template <bool ThreeD, bool Indexed, class Out> void readRecords(Out out, const uchar* first, int records, bool* allBlank)
    {
        constexpr int Bytes = 4 + (ThreeD ? 2 : 0) + (Indexed ? 2 : 4);
        constexpr int StatusAt = ThreeD ? 6 : 4;
        const std::vector<IldaColour>& palette = file_->palette;
        const int paletteSize = palette.empty() ? IldaDefaultPaletteSize : int(palette.size());
        int all = 0xFF, any = 0, early = 0;
        bool odd = false;
        const uchar* r = first;
        for (int i = 0; i < records; ++i, r += Bytes) {
            const int status = r[StatusAt];
            all &= status;
            any |= status;
            if (i + 1 < records)
                early |= status;
            odd |= I16(r) == -32768 || I16(r + 2) == -32768;
            if constexpr (Indexed)
                odd |= r[StatusAt + 1] >= paletteSize;
        }
        const int lastStatus = first[qsizetype(records - 1) * Bytes + StatusAt];
        odd = odd || (any & 0x3F) || (early & 0x80) || !(lastStatus & 0x80);
        *allBlank = (all & 0x40) != 0;
        if (odd)
            noteRecords<ThreeD, Indexed>(first, records);

        out.run([&](auto put) {
            const uchar* p = first;
            for (int i = 0; i < records; ++i, p += Bytes) {
                int16_t z = 0;
                if constexpr (ThreeD)
                    z = I16(p + 4);
                IldaColour c;
                if constexpr (Indexed) {
                    bool past = false;
                    c = IldaIndexColour(palette, p[StatusAt + 1], &past);
                } else {
                    c = {p[StatusAt + 3], p[StatusAt + 2], p[StatusAt + 1]};
                }
                put(i, I16(p), I16(p + 2), z, c, (p[StatusAt] & 0x40) != 0);
            }
        });
    }

    template <bool ThreeD, bool Indexed> void noteRecords(const uchar* r, int records)
    {
        constexpr int Bytes = 4 + (ThreeD ? 2 : 0) + (Indexed ? 2 : 4);
        for (int i = 0; i < records; ++i, r += Bytes) {
            const int status = r[ThreeD ? 6 : 4];
            if constexpr (Indexed) {
                bool past = false;
                IldaIndexColour(file_->palette, r[ThreeD ? 7 : 5], &past);
                if (past)
                    file_->note(IldaQuirk::IndexPastPalette, r - d_);
            }
            if (status & 0x3F)
                file_->note(IldaQuirk::ReservedStatusBits, r - d_);
            const bool last = (status & 0x80) != 0;
            if (last != (i == records - 1))
                file_->note(last ? IldaQuirk::LastPointBitMidFrame : IldaQuirk::LastPointBitMissing, r - d_);
            if (I16(r) == -32768 || I16(r + 2) == -32768)
                file_->note(IldaQuirk::MinimumCoordinate, r - d_);
        }
    }

    const uchar* d_;
    qint64 size_;
    IldaFile* file_;
    Sink& sink_;
    std::vector<std::pair<qint64, int>> totals_; // each frame header's offset and total-frames field
    int section_ = 0; // the sections met so far, the one being read included
};

} // namespace ilda_reading

