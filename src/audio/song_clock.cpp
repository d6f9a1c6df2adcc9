/*
 * Picks the clock a song plays by: JACK if it opens, otherwise the silent system clock with the
 * reason as note. The rate note is read before the JACK clock is moved away.
 */
#include "audio/song_clock.h"

#include "audio/system_show_clock.h"

#include <QCoreApplication>

SongClock MakeSongClock(std::shared_ptr<const DecodedAudio> song, JackClockOptions options)
{
    auto jack = std::make_unique<JackShowClock>(std::move(options));
    QString error;
    if (jack->open(std::move(song), error)) {
        SongClock made{nullptr, jack->rateNote()};
        made.clock = std::move(jack);
        return made;
    }
    return {std::make_unique<SystemShowClock>(),
            QCoreApplication::translate("ShowClock", "%1: показ идёт без звука по системным часам").arg(error)};
}
