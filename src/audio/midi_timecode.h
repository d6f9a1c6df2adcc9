#pragma once
// MIDI timecode and MIDI clock as they arrive, byte by byte with their server
// frame, made into readings for a chase. No allocation: the JACK callback
// runs them.
#include <array>
#include <cstdint>

// MIDI timecode: eight quarter-frame messages (F1) make one time, which
// counts from the first of them, so it is read at the last one, 7/4 of a frame
// later; a full-frame message (F0 7F dd 01 01 hh mm ss ff F7) locates.
class MidiTimecodeParser {
public:
    enum class Got { Nothing, Running, Located };
    // One MIDI message; `seconds` is set when it completes a time.
    Got message(const uint8_t* bytes, std::size_t size, double& seconds);
    double fps() const { return fps_; }
    double frameSeconds() const { return 1.0 / fps_; }

private:
    static double Rate(int code);
    double timeOf(int hours, int minutes, int secs, int frames) const;

    std::array<uint8_t, 8> pieces_{};
    int seen_ = 0;     // bit k: piece k came in this round
    int expected_ = 0; // the piece that should come next
    double fps_ = 25.0;
};

// MIDI clock: 24 ticks (F8) a beat, start (FA), continue (FB), stop (FC) and
// the song position (F2, in sixteenths).
class MidiClockParser {
public:
    enum class Got { Nothing, Tick, Stopped };
    Got message(const uint8_t* bytes, std::size_t size, double& beats);
    bool running() const { return running_; }

private:
    int64_t ticks_ = 0;  // the tick the next F8 marks
    bool running_ = false;
};
