#pragma once
// An ILDA Image Data Transfer Format (IDTF, revision 011) file in memory: its
// frames of points with colour and blanking, the palette it brought, and what
// the reader tolerated on the way. Knows neither the store nor a window.
#include <QByteArray>

#include <cstdint>
#include <vector>

// The section formats of the file: 0 indexed 3D, 1 indexed 2D, 2 palette,
// 3 true-colour table (read past, in either of its layouts), 4 true-colour 3D,
// 5 true-colour 2D.
enum class IldaFormat : uint8_t { Indexed3D = 0, Indexed2D = 1, Palette = 2, ColourTable = 3, True3D = 4, True2D = 5 };

struct IldaColour {
    uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(const IldaColour&, const IldaColour&) = default;
};

struct IldaPoint {
    int16_t x = 0, y = 0, z = 0; // ILDA units: Y points up
    uint8_t r = 0, g = 0, b = 0;
    bool blanked = false;
    friend constexpr bool operator==(const IldaPoint&, const IldaPoint&) = default;
};

struct IldaFrame {
    IldaFormat format = IldaFormat::True2D;
    QByteArray name;    // the header's 8 name bytes, up to the first zero
    QByteArray company; // the header's 8 company bytes, up to the first zero
    std::vector<IldaPoint> points;
};

// What real files do that the standard does not, each tolerated by the reader.
enum class IldaQuirk {
    NoEndHeader,           // the file ends without a header of zero records
    WrongTotalFrames,      // a frame header's total differs from the frames in the file
    TrailingBytes,         // bytes after the end header, or between sections
    LastPointBitMissing,   // the last record of a frame lacks the last-point bit
    LastPointBitMidFrame,  // a record before the last carries it
    ReservedStatusBits,    // status bits other than last point and blanked are set
    ReservedHeaderBytes,   // header bytes 4 .. 6 or 31 are not zero
    MinimumCoordinate,     // a coordinate is -32768 (a Y of -32768 has no counterpart in the show)
    AllBlankFrame,         // a frame whose every point is blanked
    FrameNumbersFromOne,   // the first frame is numbered 1
    ColourTableSkipped,    // a format 3 section (a 32-byte header and 3-byte records) was read past
    UnknownSection,        // a section of a format above 5 was read past
    IndexPastPalette,      // a colour index past the palette in use
    CutShort,              // a later section ends early: the complete frames before it are kept
    ColourTableShortHeader, // a format 3 section with a 16-byte header (32-bit length and count) was read past
    EndHeaderMidFile,      // an end header was followed by a valid section, and the reading went on
    Count
};

struct IldaQuirkNote {
    IldaQuirk quirk;
    int count = 0;           // how often it was met
    qint64 firstOffset = 0;  // byte offset of the first occurrence
};

// Why a file was refused, and where: the reader stopped in section `section`
// (the first is 1), whose header starts at byte `offset`.
enum class IldaRefusalKind : uint8_t {
    None,
    Empty,          // no byte at all
    NoSignature,    // the first 4 bytes are not "ILDA"
    HeaderCutShort, // the file ends inside the first section's 32-byte header
    SectionCutShort, // the first frame's records, or a palette's before it, reach past the end
    NoFrames,       // the sections hold no frame
};

struct IldaRefusal {
    IldaRefusalKind kind = IldaRefusalKind::None;
    qint64 offset = 0;  // where the section's header starts
    int section = 0;    // counted from 1
    int format = -1;    // the section's format byte; -1 where there was none
    int records = 0;    // the records its header announced
    qint64 needed = 0;  // the bytes the section needs, header included
    qint64 size = 0;    // the bytes of the file
};

struct IldaFile {
    std::vector<IldaFrame> frames; // ReadIlda's; ReadIldaIntoStore keeps none
    int frameCount = 0;            // frames read, also those that went straight into the store
    IldaFormat firstFormat = IldaFormat::True2D;
    bool mixedFormats = false;   // the frames came in more than one format
    std::vector<IldaColour> palette; // the last palette section read; empty: the default palette
    std::vector<IldaQuirkNote> quirks; // in the order first met, one note a kind
    IldaRefusal refusal;               // set when the file was refused

    void note(IldaQuirk quirk, qint64 offset);
    bool has(IldaQuirk quirk) const;
    // The format a save should take: the frames' own, or 5 when they mixed formats.
    IldaFormat saveFormat() const;
};

// A short stable name for a quirk ("no-end-header"), for tools and reports.
const char* IldaQuirkName(IldaQuirk quirk);

// True for the four formats that hold points.
constexpr bool IsIldaPointFormat(IldaFormat f)
{
    return f == IldaFormat::Indexed3D || f == IldaFormat::Indexed2D || f == IldaFormat::True3D
        || f == IldaFormat::True2D;
}
