/*
 * Parses MIDI timecode and MIDI clock one message at a time. Each parser keeps its state between
 * calls and tells the caller through its result whether the output value is a running time, a
 * place to hold at, or nothing to use.
 */
#include "audio/midi_timecode.h"

double MidiTimecodeParser::Rate(int code)
{
    switch (code & 3) {
    case 0: return 24.0;
    case 1: return 25.0;
    case 2: return 30000.0 / 1001.0;
    default: return 30.0;
    }
}

double MidiTimecodeParser::timeOf(int hours, int minutes, int secs, int frames) const
{
    double f = frames;
    if (fps_ < 29.99 && fps_ > 29.9) {
        const int m = 60 * hours + minutes;
        f -= 2.0 * (m - m / 10);
    }
    return 3600.0 * hours + 60.0 * minutes + secs + f / fps_;
}

MidiTimecodeParser::Got MidiTimecodeParser::message(const uint8_t* b, std::size_t size, double& seconds)
{
    if (size == 2 && b[0] == 0xF1) {
        // The high nibble holds the piece number, the low one four bits of the time. Only pieces 0
        // to 7 in unbroken order fill seen_ to 0xFF; a lost or repeated piece costs the whole
        // round.
        const int piece = (b[1] >> 4) & 7;
        if (piece == 0)
            seen_ = 0;
        else if (piece != expected_)
            seen_ = 0; // out of order (or backwards): wait for the next round
        expected_ = (piece + 1) & 7;
        pieces_[std::size_t(piece)] = b[1] & 0x0F;
        seen_ |= 1 << piece;
        if (piece != 7 || seen_ != 0xFF)
            return Got::Nothing;
        // The lower piece holds the low nibble: 5 and 3 give 0x35, 53 seconds. The masks cut off
        // bits that are not part of the number.
        const auto pair = [this](int k) { return pieces_[std::size_t(k)] | (pieces_[std::size_t(k + 1)] << 4); };
        const int frames = pair(0) & 0x1F, secs = pair(2) & 0x3F, minutes = pair(4) & 0x3F;
        const int hoursByte = pair(6);
        // Set before timeOf(), which divides by fps_. An hours byte of 0x21 means code 1, 25
        // frames per second, and hour 1.
        fps_ = Rate(hoursByte >> 5);
        seconds = timeOf(hoursByte & 0x1F, minutes, secs, frames) + 1.75 / fps_;
        return Got::Running;
    }
    if (size == 10 && b[0] == 0xF0 && b[1] == 0x7F && b[3] == 0x01 && b[4] == 0x01 && b[9] == 0xF7) {
        fps_ = Rate(b[5] >> 5);
        seconds = timeOf(b[5] & 0x1F, b[6] & 0x3F, b[7] & 0x3F, b[8] & 0x1F);
        // Pieces gathered before the jump must not be joined with those after it.
        seen_ = 0;
        expected_ = 0;
        return Got::Located;
    }
    return Got::Nothing;
}

MidiClockParser::Got MidiClockParser::message(const uint8_t* b, std::size_t size, double& beats)
{
    if (size < 1)
        return Got::Nothing;
    switch (b[0]) {
    case 0xFA: // start: the next tick is the song's beginning
        ticks_ = 0;
        running_ = true;
        return Got::Nothing;
    case 0xFB:
        running_ = true;
        return Got::Nothing;
    case 0xFC:
        running_ = false;
        beats = double(ticks_) / 24.0;
        return Got::Stopped;
    case 0xF2:
        if (size >= 3) {
            // A sixteenth is 6 of the 24 ticks in a beat: position 16 gives 96 ticks, beat 4.
            ticks_ = 6 * int64_t((b[1] & 0x7F) | (b[2] & 0x7F) << 7);
            beats = double(ticks_) / 24.0;
        }
        return running_ ? Got::Nothing : Got::Stopped;
    case 0xF8:
        if (!running_)
            return Got::Nothing;
        // Counted after use: the first tick after a start is beat 0, the 25th is beat 1.
        beats = double(ticks_++) / 24.0;
        return Got::Tick;
    default:
        return Got::Nothing;
    }
}
