/*
 * Builds and owns the clock for a user's choice, falling back to the system clock when the choice
 * cannot be opened. make() carries the position over from the old clock and records in actual_
 * what really drives, which may differ from choice_. The owner asks stale() whether to call make()
 * again, and must fetch clock() anew after make() or reset(), since both destroy the previous
 * object.
 */
#include "timeline/show_player_clock.h"

#include "audio/audio_file.h"
#include "audio/jack_show_clock.h"
#include "audio/jack_timecode_clock.h"
#include "audio/system_show_clock.h"

#include <QCoreApplication>

namespace {

// Read in both directions, so a name written can be read back. A source without a row here would
// get an empty name and could not be chosen by name.
constexpr struct {
    ClockSource source;
    const char* name;
} SourceNames[] = {{ClockSource::System, "system"}, {ClockSource::Song, "song"}, {ClockSource::Ltc, "ltc"},
                   {ClockSource::Mtc, "mtc"}, {ClockSource::MidiClock, "midiClock"}};

QString Silent(const QString& why)
{
    return QCoreApplication::translate("ShowClock", "%1: показ идёт без звука по системным часам").arg(why);
}

TimecodeSource TimecodeOf(ClockSource s)
{
    switch (s) {
    case ClockSource::Mtc: return TimecodeSource::MidiTimecode;
    case ClockSource::MidiClock: return TimecodeSource::MidiClock;
    // Callers ask only after ChasesTimecode(), so the default stands for Ltc alone.
    default: return TimecodeSource::Ltc;
    }
}

} // namespace

QString ClockSourceName(ClockSource source)
{
    for (const auto& n : SourceNames)
        if (n.source == source)
            return QLatin1String(n.name);
    return {};
}

// The match is exact, case included: "ltc" is found, "LTC" gives nullopt.
std::optional<ClockSource> ClockSourceNamed(const QString& name)
{
    for (const auto& n : SourceNames)
        if (name == QLatin1String(n.name))
            return n.source;
    return std::nullopt;
}

// A clock exists from construction on, so clock() can be dereferenced before the first make().
PlayerClocks::PlayerClocks() : clock_(std::make_unique<SystemShowClock>()) {}

PlayerClocks::~PlayerClocks() = default;

void PlayerClocks::make(const ClockChoice& choice, const QString& songPath, double showTempo)
{
    const double at = clock_->positionSeconds();
    clock_.reset(); // the old client leaves the server before a new one comes
    choice_ = choice;
    songPath_ = songPath;
    note_.clear();
    // Changed only after an open() succeeds; each failure leaves this value and an empty clock_
    // for the fallback below.
    actual_ = ClockSource::System;
    const std::string server = server_.toStdString();
    if (choice.source == ClockSource::Song) {
        if (songPath.isEmpty()) {
            note_ = Silent(QCoreApplication::translate("ShowClock", "Песня не выбрана"));
        } else {
            // The decoded song is kept between calls, so a change of server alone does not decode
            // it again. A failed read leaves songRead_ empty, and the next make() tries once more.
            if (songRead_ != songPath || !song_) {
                song_.reset();
                songRead_.clear();
                LoadedAudio loaded = LoadAudioFile(songPath);
                if (loaded.outcome == AudioOutcome::Done) {
                    song_ = std::make_shared<const DecodedAudio>(std::move(loaded.audio));
                    songRead_ = songPath;
                } else
                    note_ = Silent(loaded.message);
            }
            if (song_) {
                auto jack = std::make_unique<JackShowClock>(JackClockOptions{server, "orv-animator-song", true, {}});
                QString error;
                if (jack->open(song_, error)) {
                    note_ = jack->rateNote();
                    clock_ = std::move(jack);
                    actual_ = ClockSource::Song;
                } else
                    note_ = Silent(error);
            }
        }
    } else if (ChasesTimecode(choice.source)) {
        TimecodeChaseOptions o;
        o.server = server;
        o.source = TimecodeOf(choice.source);
        o.offsetSeconds = choice.offsetSeconds;
        // A tempo of zero or less cannot turn beats into seconds, so 120 is used instead.
        o.showTempo = showTempo > 0 ? showTempo : 120.0;
        o.connectFrom = choice.port.toStdString();
        auto chase = std::make_unique<JackTimecodeClock>(o);
        QString error;
        if (chase->open(error)) {
            clock_ = std::move(chase);
            actual_ = choice.source;
        } else
            note_ = QCoreApplication::translate("ShowClock", "%1: показ идёт по системным часам").arg(error);
    }
    if (!clock_)
        clock_ = std::make_unique<SystemShowClock>();
    // A song opened while the old clock stood at 12.5 s goes on at 12.5 s. A chased clock is left
    // to its timecode.
    if (!ChasesTimecode(actual_))
        clock_->seek(at);
}

bool PlayerClocks::stale(const QString& songPath) const
{
    // Compares with the choice, not with actual_, so a new path is noticed even when the previous
    // song could not be played.
    if (choice_.source == ClockSource::Song && songPath != songPath_)
        return true;
    // After a lost server make() may settle on the system clock; the cast then gives null and the
    // answer is false, so the player's 5 ms tick does not try to reconnect again and again.
    const auto* jack = dynamic_cast<const JackShowClock*>(clock_.get());
    return jack && jack->gone();
}

ChaseState PlayerClocks::chaseState() const
{
    if (!ChasesTimecode(actual_))
        return ChaseState::NotChasing;
    switch (clock_->state()) {
    case ShowClock::State::Running: return ChaseState::Following;
    case ShowClock::State::Freewheel: return ChaseState::Freewheel;
    case ShowClock::State::Stopped: break;
    }
    // A stopped clock counts as Lost also before any timecode has arrived; the player words that
    // as waiting when it is not running.
    return ChaseState::Lost;
}

void PlayerClocks::reset()
{
    clock_ = std::make_unique<SystemShowClock>();
    // The default choice is the song, while the system clock drives. With the path cleared too,
    // stale() turns true as soon as a song is named, and the player's next refresh opens it.
    choice_ = ClockChoice{};
    server_.clear();
    songPath_.clear();
    note_.clear();
    actual_ = ClockSource::System;
    song_.reset();
    songRead_.clear();
}
