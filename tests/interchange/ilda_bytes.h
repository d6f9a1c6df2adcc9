#pragma once
// Small ILDA files written byte by byte, as other programs write them, for the
// tests: a section header, records of each format, palettes and the end header.
#include <QByteArray>

#include <array>

#include <cstdint>
#include <vector>

struct IldaRec {
    int16_t x = 0, y = 0, z = 0;
    uint8_t r = 0, g = 0, b = 0;
    bool blanked = false;
    uint8_t index = 0;    // formats 0 and 1
    int status = -1;      // the whole status byte; -1: blanked and last point as usual
};

inline void PutBig16(QByteArray& b, int v)
{
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}

inline QByteArray IldaHeader(int format, int records, int number = 0, int total = 1,
                             const QByteArray& name = "test", const QByteArray& company = "ORVtest")
{
    QByteArray h("ILDA\0\0\0", 7);
    h.append(char(format));
    h.append(name.leftJustified(8, '\0', true));
    h.append(company.leftJustified(8, '\0', true));
    PutBig16(h, records);
    PutBig16(h, number);
    PutBig16(h, total);
    h.append('\0');
    h.append('\0');
    return h;
}

// One frame section of format 0, 1, 4 or 5.
inline QByteArray IldaFrameBytes(int format, const std::vector<IldaRec>& recs, int number = 0, int total = 1)
{
    QByteArray b = IldaHeader(format, int(recs.size()), number, total);
    for (size_t i = 0; i < recs.size(); ++i) {
        const IldaRec& p = recs[i];
        const int status = p.status >= 0 ? p.status : (p.blanked ? 0x40 : 0) | (i + 1 == recs.size() ? 0x80 : 0);
        PutBig16(b, p.x);
        PutBig16(b, p.y);
        if (format == 0 || format == 4)
            PutBig16(b, p.z);
        b.append(char(status));
        if (format == 0 || format == 1) {
            b.append(char(p.index));
        } else {
            b.append(char(p.b));
            b.append(char(p.g));
            b.append(char(p.r));
        }
    }
    return b;
}

inline QByteArray IldaPaletteBytes(const std::vector<std::array<uint8_t, 3>>& colours)
{
    QByteArray b = IldaHeader(2, int(colours.size()));
    for (const auto& c : colours)
        for (uint8_t v : c)
            b.append(char(v));
    return b;
}

inline QByteArray IldaEndBytes(int total = 1)
{
    return IldaHeader(5, 0, total, total);
}
