#pragma once
// The show file (.alz): the settings head and frames 0 .. LastKadr of the tape,
// one 16-bit sample word per slot, nothing else. Word j is tape slot j; the
// settings and each frame's Leng use the value encoding, every other frame slot
// the coordinate encoding. A one-frame show is 8704 bytes, each further frame
// 8192 bytes more.
#include <QByteArray>
#include <cstdint>

inline constexpr int ShowHeadWords = 256;
inline constexpr int ShowMinWords = ShowHeadWords + 4096;           // head and one whole frame
inline constexpr qint64 ShowMinBytes = 2 * qint64(ShowMinWords);    // 8704
inline constexpr int ShowMaxWords = ShowHeadWords + 1000 * 4096;    // head and 1000 frames
inline constexpr qint64 ShowMaxBytes = 2 * qint64(ShowMaxWords);    // 8,192,512

// Bytes of a file holding frames 0 .. lastKadr (clamped into 0 .. 999).
qint64 ShowFileSize(int lastKadr);

// Encodes the tape prefix up to the end of frame lastKadr.
QByteArray EncodeShow(const int32_t* tape, int lastKadr);

enum class ShowDecode {
    Loaded,    // the whole file is in the tape
    Truncated, // the file holds more than 1000 frames: the first 1000 are in the tape
    TooShort,  // less than the head and one whole frame: the tape was not touched
};

// What a file of byteCount bytes holds, before any slot is touched: how many of
// its words are decoded (at most ShowMaxWords) and the last whole frame.
struct ShowLayout {
    ShowDecode result = ShowDecode::TooShort;
    int words = 0;        // 0 when TooShort
    int32_t lastKadr = 0; // 0 .. 999 unless TooShort
};
ShowLayout CheckShow(qint64 byteCount);

// Decodes the layout's words of bytes into slots 0 .. layout.words - 1 (no other
// slot is written): the head and each whole frame's Leng in the value encoding,
// every other word as a coordinate.
void DecodeShowWords(const char* bytes, const ShowLayout& layout, int32_t* slots);

// Checks the bytes, then (unless they are too short) clears the whole tape and
// decodes them into it; sets lastKadr from the number of whole frames. A last
// odd byte is ignored; the words of an incomplete last frame are decoded into
// the frame after lastKadr. Never writes past the tape.
ShowDecode DecodeShow(const QByteArray& bytes, int32_t* tape, int32_t* lastKadr);
