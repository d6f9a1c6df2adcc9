/*
 * Holds the small lookups of the file model: the tally of oddities met while reading, the format
 * for a save and the printable names. The tally is a short list searched from the front, as it has
 * at most one entry a kind.
 */
#include "interchange/ilda_model.h"

#include <algorithm>

// Only the first call for a kind stores its offset: calls at 32, 900 and 1500 leave a count of 3
// and an offset of 32.
void IldaFile::note(IldaQuirk quirk, qint64 offset)
{
    for (IldaQuirkNote& n : quirks)
        if (n.quirk == quirk) {
            ++n.count;
            return;
        }
    quirks.push_back({quirk, 1, offset});
}

bool IldaFile::has(IldaQuirk quirk) const
{
    return std::any_of(quirks.begin(), quirks.end(), [&](const IldaQuirkNote& n) { return n.quirk == quirk; });
}

IldaFormat IldaFile::saveFormat() const
{
    return mixedFormats ? IldaFormat::True2D : firstFormat;
}

const char* IldaQuirkName(IldaQuirk quirk)
{
    // There is no default case, so compilers can warn when a new quirk has no name.
    switch (quirk) {
    case IldaQuirk::NoEndHeader: return "no-end-header";
    case IldaQuirk::WrongTotalFrames: return "wrong-total-frames";
    case IldaQuirk::TrailingBytes: return "trailing-bytes";
    case IldaQuirk::LastPointBitMissing: return "last-point-bit-missing";
    case IldaQuirk::LastPointBitMidFrame: return "last-point-bit-mid-frame";
    case IldaQuirk::ReservedStatusBits: return "reserved-status-bits";
    case IldaQuirk::ReservedHeaderBytes: return "reserved-header-bytes";
    case IldaQuirk::MinimumCoordinate: return "coordinate-minus-32768";
    case IldaQuirk::AllBlankFrame: return "all-blank-frame";
    case IldaQuirk::FrameNumbersFromOne: return "frame-numbers-from-one";
    case IldaQuirk::ColourTableSkipped: return "format-3-skipped";
    case IldaQuirk::UnknownSection: return "unknown-section-skipped";
    case IldaQuirk::IndexPastPalette: return "colour-index-past-palette";
    case IldaQuirk::CutShort: return "cut-short";
    case IldaQuirk::ColourTableShortHeader: return "format-3-16-byte-header";
    case IldaQuirk::EndHeaderMidFile: return "end-header-mid-file";
    case IldaQuirk::Count: break;
    }
    return "unknown";
}
