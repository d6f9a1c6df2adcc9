#pragma once
// The clock a show plays by: the song through JACK when a server runs, the
// system clock (silent) when none does, with the note for the window.
#include "audio/jack_show_clock.h"

#include <memory>

struct SongClock {
    std::unique_ptr<ShowClock> clock;
    QString note; // empty, or why the show plays silently / what was done to the song
};

SongClock MakeSongClock(std::shared_ptr<const DecodedAudio> song, JackClockOptions options);
