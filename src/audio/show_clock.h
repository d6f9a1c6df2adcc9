#pragma once
// Where the show is in time. The timeline asks a clock for the position of
// "now", and the frame shown and sent to the lasers is the one the timeline
// gives for that position: the clock is the song played through JACK, the
// system clock when there is no JACK server, or a timecode being chased.
#include <QString>

class ShowClock {
public:
    enum class State { Stopped, Running, Freewheel }; // Freewheel: a chased timecode dropped out, going on by itself

    virtual ~ShowClock() = default;
    // Thread-safe: the output thread and the window both ask.
    virtual double positionSeconds() const = 0;
    virtual State state() const = 0;
    // What drives it, for the window to say ("JACK", "системные часы", "LTC", ...).
    virtual QString sourceName() const = 0;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void seek(double seconds) = 0;
    // Plays from..to over and over; to <= from ends the loop.
    virtual void setLoop(double fromSeconds, double toSeconds) = 0;
};
