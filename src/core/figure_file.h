#pragma once
// The figure file (.ilz): one frame as 4096 sample words (8192 bytes), word i
// slot i of the frame. Word 4090 holds the number of points (Leng + 1) in the
// value encoding, every other word the coordinate encoding.
#include <QByteArray>
#include <cstdint>

inline constexpr int FigureFileWords = 4096;
inline constexpr qint64 FigureFileBytes = 2 * FigureFileWords; // 8192

// A file of this size holds a figure (8192 bytes, or 8193 with a last byte ignored).
constexpr bool IsFigureFileSize(qint64 bytes) { return bytes / 2 == FigureFileWords; }

// The 8192 bytes of a frame; the stored length is Leng + 1.
QByteArray EncodeFigure(const int32_t* kadr);

// Decodes a figure into the 4096 slots of kadr and sets Leng := stored length - 1.
// Returns false, leaving kadr untouched, when the bytes are not a figure.
bool DecodeFigure(const QByteArray& bytes, int32_t* kadr);
