/*
 * Builds an ILDA file in memory in two passes over the frames: the first adds up the exact size,
 * the second fills a buffer of that size through a moving pointer. PutHeader starts each section
 * and returns where its data goes; a palette, where there is one, comes before the frames. The
 * buffer starts uninitialised, so both passes must agree on record sizes and counts.
 */
#include "interchange/ilda_writer.h"

#include "interchange/ilda_palette.h"

#include <QList>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr int HeaderBytes = 32;
// Limits both the records of a frame and the frames of a file, since the header holds either count
// in 16 bits.
constexpr int MaxRecords = 65535;

// Must equal what the record loop in WriteIlda fills: for True3D, 6 bytes of x, y and z, 1 of
// status and 3 of colour make 10.
int RecordBytes(IldaFormat f)
{
    switch (f) {
    case IldaFormat::Indexed3D: return 8;
    case IldaFormat::Indexed2D: return 6;
    case IldaFormat::True3D: return 10;
    default: return 8;
    }
}

uchar* PutHeader(uchar* out, IldaFormat format, const QByteArray& name, const QByteArray& company, int records,
                 int number, int total)
{
    // Zeroed first, so short names end in zeros and the bytes not set below are 0.
    std::memset(out, 0, HeaderBytes);
    std::memcpy(out, "ILDA", 4);
    out[7] = uchar(format);
    std::memcpy(out + 8, name.constData(), size_t(std::min<qsizetype>(name.size(), 8)));
    std::memcpy(out + 16, company.constData(), size_t(std::min<qsizetype>(company.size(), 8)));
    qToBigEndian<quint16>(quint16(records), out + 24);
    qToBigEndian<quint16>(quint16(number), out + 26);
    qToBigEndian<quint16>(quint16(total), out + 28);
    return out + HeaderBytes;
}

char AsciiOr(char32_t c)
{
    return c >= 0x20 && c < 0x7F ? char(c) : '?';
}

} // namespace

QByteArray IldaNameField(const QString& name)
{
    QByteArray field;
    // toUcs4 joins surrogate pairs, so a character beyond 16 bits costs one '?' of the 8, not two.
    for (const char32_t c : name.toUcs4()) {
        if (field.size() == 8)
            break;
        field += AsciiOr(c);
    }
    return field;
}

QByteArray IldaNameField(const QByteArray& bytes)
{
    QByteArray field;
    for (const char c : bytes.left(8))
        field += AsciiOr(uchar(c));
    return field;
}

QByteArray WriteIlda(const std::vector<IldaFrame>& frames, IldaFormat format, const QString& name)
{
    const bool indexed = format == IldaFormat::Indexed3D || format == IldaFormat::Indexed2D;
    const bool threeD = format == IldaFormat::Indexed3D || format == IldaFormat::True3D;
    const int recordBytes = RecordBytes(format);
    const int count = int(std::min<size_t>(frames.size(), MaxRecords));
    const QByteArray nameField = IldaNameField(name);
    const QByteArray ourCompany = QByteArrayLiteral("ORV");

    std::optional<IldaPaletteChoice> palette;
    if (indexed)
        palette.emplace(frames);
    const int paletteSize = palette ? int(palette->palette().size()) : 0;

    qint64 bytes = HeaderBytes; // the end header
    if (paletteSize > 0)
        bytes += HeaderBytes + 3 * paletteSize;
    // The same clamp as in the writing loop: an empty Indexed2D frame takes 32 + 6 = 38 bytes, for
    // its one blanked point.
    for (int k = 0; k < count; ++k)
        bytes += HeaderBytes + qint64(recordBytes) * std::clamp<qint64>(qint64(frames[size_t(k)].points.size()), 1, MaxRecords);
    QByteArray file(qsizetype(bytes), Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(file.data());

    if (paletteSize > 0) {
        out = PutHeader(out, IldaFormat::Palette, nameField, ourCompany, paletteSize, 0, 0);
        for (const IldaColour& c : palette->palette()) {
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
        }
    }
    static const IldaPoint blankCentre{0, 0, 0, 0, 0, 0, true};
    for (int k = 0; k < count; ++k) {
        const IldaFrame& frame = frames[size_t(k)];
        const std::vector<IldaPoint>& points = frame.points;
        const int records = int(std::clamp<size_t>(points.size(), 1, MaxRecords));
        const IldaPoint* p = points.empty() ? &blankCentre : points.data();
        out = PutHeader(out, format, frame.name.isEmpty() ? nameField : IldaNameField(frame.name),
                        frame.company.isEmpty() ? ourCompany : IldaNameField(frame.company), records, k, count);
        for (int i = 0; i < records; ++i, ++p) {
            // The last record carries 0x80 and a blanked point 0x40, so a blanked last point gives
            // 0xC0.
            const uchar status = uchar((i == records - 1 ? 0x80 : 0) | (p->blanked ? 0x40 : 0));
            qToBigEndian<qint16>(p->x, out);
            qToBigEndian<qint16>(p->y, out + 2);
            uchar* s = out + 4;
            if (threeD) {
                qToBigEndian<qint16>(p->z, s);
                s += 2;
            }
            s[0] = status;
            if (indexed) {
                s[1] = palette->indexOf({p->r, p->g, p->b});
            } else {
                // True colour goes out blue first, unlike the palette's red, green, blue.
                s[1] = p->b;
                s[2] = p->g;
                s[3] = p->r;
            }
            out += recordBytes;
        }
    }
    // Zero records mark the end of the file; with no frames and no palette this header is the
    // whole file.
    PutHeader(out, format, nameField, ourCompany, 0, count, count);
    return file;
}
