#pragma once
// The MIDI channel messages the control map takes, read from the raw bytes of
// one event without allocating (JACK's process callback calls it): a note on
// (velocity 0 is a note off), a note off, a control change. Everything else
// (system messages, pitch bend, a running status JACK does not hand over, a
// data byte above 127) reads as nothing.
#include "live/control_map.h"

#include <cstddef>
#include <cstdint>
#include <optional>

inline std::optional<ControlEvent> ParseMidi(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < 3 || (bytes[1] & 0x80) || (bytes[2] & 0x80))
        return std::nullopt;
    const int kind = bytes[0] & 0xF0, channel = (bytes[0] & 0x0F) + 1;
    switch (kind) {
    case 0x90: return ControlEvent{{ControlSource::MidiNote, channel, bytes[1]}, bytes[2]};
    case 0x80: return ControlEvent{{ControlSource::MidiNote, channel, bytes[1]}, 0};
    case 0xB0: return ControlEvent{{ControlSource::MidiCc, channel, bytes[1]}, bytes[2]};
    default: return std::nullopt;
    }
}

// The three bytes of a feedback note (a note on; velocity 0 darkens it).
inline void WriteFeedbackNote(const MidiFeedback& f, uint8_t out[3])
{
    out[0] = uint8_t(0x90 | ((f.channel - 1) & 0x0F));
    out[1] = uint8_t(f.note & 0x7F);
    out[2] = uint8_t(f.velocity & 0x7F);
}
