#pragma once
// What a change of the show touched: the one argument of the document's
// `changed` notification. The views redraw from it.
#include <QMetaType>

#include <algorithm>
#include <cstdint>

enum class ShowPart : uint32_t {
    Frames = 1u << 0,    // points or attributes of frames firstKadr .. lastKadr, or LastKadr
    Current = 1u << 1,   // CurrentKadr
    Settings = 1u << 2,  // the settings block
    FileName = 1u << 3,  // the file name or the format Save writes
    Modified = 1u << 4,  // the show's modified state (after a save, an Open, New)
    Choices = 1u << 5,   // one of the document's choices
    Colour = 1u << 6,    // the drawing colour
    History = 1u << 7,   // the undo history's steps
    Clipboard = 1u << 8, // the frame clipboard
    Range = 1u << 9,     // the range fields B .. F and the copy target
    Figures = 1u << 10,  // the figure page: its figure kind, bars and animated channels
};

struct ShowChanges {
    uint32_t parts = 0;
    int32_t firstKadr = INT32_MAX; // the frames of Frames; empty (first > last) when not said
    int32_t lastKadr = -1;
    int32_t firstSlot = INT32_MAX; // the settings slots of Settings; empty when not said (all of them)
    int32_t lastSlot = -1;

    static ShowChanges of(ShowPart part) { ShowChanges c; c.add(part); return c; }
    static ShowChanges kadrs(int64_t first, int64_t last)
    {
        ShowChanges c;
        c.addKadrs(first, last);
        return c;
    }
    static ShowChanges everything()
    {
        ShowChanges c;
        c.parts = ~0u;
        c.firstKadr = 0;
        c.lastKadr = 999;
        return c; // the slots unsaid: the whole block
    }
    bool has(ShowPart part) const { return (parts & uint32_t(part)) != 0; }
    bool empty() const { return parts == 0; }
    ShowChanges& add(ShowPart part)
    {
        parts |= uint32_t(part);
        return *this;
    }
    // Frames first .. last (bounded to the store) changed.
    ShowChanges& addKadrs(int64_t first, int64_t last)
    {
        add(ShowPart::Frames);
        first = std::clamp<int64_t>(first, 0, 999);
        last = std::clamp<int64_t>(last, 0, 999);
        if (first <= last) {
            firstKadr = std::min(firstKadr, int32_t(first));
            lastKadr = std::max(lastKadr, int32_t(last));
        }
        return *this;
    }
    // Settings slots first .. last (bounded to the block) changed.
    ShowChanges& addSlots(int first, int last)
    {
        add(ShowPart::Settings);
        first = std::clamp(first, 0, 255);
        last = std::clamp(last, 0, 255);
        if (first <= last) {
            firstSlot = std::min(firstSlot, first);
            lastSlot = std::max(lastSlot, last);
        }
        return *this;
    }
    // Whether slot s is among the changed ones (every slot when none was said).
    bool hasSlot(int s) const
    {
        return has(ShowPart::Settings) && (firstSlot > lastSlot || (s >= firstSlot && s <= lastSlot));
    }
    ShowChanges& merge(const ShowChanges& other)
    {
        // A Settings change without slots covers the whole block.
        const bool wholeBlock = (has(ShowPart::Settings) && firstSlot > lastSlot)
            || (other.has(ShowPart::Settings) && other.firstSlot > other.lastSlot);
        parts |= other.parts;
        firstKadr = std::min(firstKadr, other.firstKadr);
        lastKadr = std::max(lastKadr, other.lastKadr);
        firstSlot = wholeBlock ? INT32_MAX : std::min(firstSlot, other.firstSlot);
        lastSlot = wholeBlock ? -1 : std::max(lastSlot, other.lastSlot);
        return *this;
    }
};

Q_DECLARE_METATYPE(ShowChanges)
