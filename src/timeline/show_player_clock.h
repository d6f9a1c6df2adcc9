#pragma once
// The clock a timeline plays by, as the user chose it: the song played
// through JACK, the system clock, or a timecode chased from a JACK port (LTC
// on an audio port, MIDI timecode or MIDI clock on a MIDI port) with an
// offset. What cannot be had (no server, a song that cannot be read, a port
// that cannot be joined) leaves the system clock playing, silently, with a
// note that says why.
#include "audio/clock_loop.h"
#include "audio/decoded_audio.h"
#include "audio/show_clock.h"

#include <QString>

#include <memory>
#include <optional>

enum class ClockSource { System, Song, Ltc, Mtc, MidiClock };

// The names the commands take ("system", "song", "ltc", "mtc", "midiClock").
QString ClockSourceName(ClockSource source);
std::optional<ClockSource> ClockSourceNamed(const QString& name);
inline bool ChasesTimecode(ClockSource s) { return s == ClockSource::Ltc || s == ClockSource::Mtc || s == ClockSource::MidiClock; }

struct ClockChoice {
    ClockSource source = ClockSource::Song;
    QString port;               // a timecode's JACK port to follow; empty: none joined
    double offsetSeconds = 0.0; // added to a timecode
    bool operator==(const ClockChoice&) const = default;
};

// A chased timecode's state, for the window.
enum class ChaseState { NotChasing, Following, Freewheel, Lost };

// The frame rate an offset typed in frames counts in (LTC's).
inline constexpr double OffsetFramesPerSecond = 25.0;

class PlayerClocks {
public:
    PlayerClocks();
    ~PlayerClocks();

    // Makes the clock of the choice for this song and tempo (MIDI clock's beats).
    void make(const ClockChoice& choice, const QString& songPath, double showTempo);
    // Whether make() should run again: the song's path changed since, or the
    // song's server went away.
    bool stale(const QString& songPath) const;
    ShowClock& clock() { return *clock_; }
    const ShowClock& clock() const { return *clock_; }
    // What drives the clock now (System when what was chosen could not be had).
    ClockSource actual() const { return actual_; }
    const ClockChoice& choice() const { return choice_; }
    const QString& note() const { return note_; }
    const QString& server() const { return server_; }
    void setServer(const QString& name) { server_ = name; }
    ChaseState chaseState() const;
    void reset();

private:
    ClockChoice choice_;
    QString server_;
    QString songPath_; // the path the clock was made for
    QString note_;
    ClockSource actual_ = ClockSource::System;
    std::unique_ptr<ShowClock> clock_;
    std::shared_ptr<const DecodedAudio> song_;
    QString songRead_; // the path song_ holds
};
