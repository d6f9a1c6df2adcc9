/*
 * Moves the shown frame by one of two drives: a step of CurrentKadr at each tapeTick(), or the
 * position of a show clock sampled by an internal timer. start() picks the drive for a run and
 * keeps it in timelineRun_, which the ticks, end() and clock changes then go by. clock_ is a
 * borrowed pointer, either to the clock inside clocks_ or to one set from outside, so it has to be
 * pointed anew whenever clocks_ rebuilds its own. In a timeline run showMoment() turns a time into
 * a frame and lane values, and adjustEffects() passes those values to the effects tick.
 */
#include "timeline/show_player.h"

#include "core/lasting_owners.h"
#include "core/store.h"
#include "document/show_document.h"
#include "output/effects_engine.h"
#include "audio/system_show_clock.h"
#include "timeline/timeline_effects.h"
#include "timeline/timeline_model.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QCoreApplication>

ShowPlayer::ShowPlayer() : clock_(&clocks_.clock())
{
    // Frames come from the clock's position, not from a count of ticks, so a late tick shows its
    // frame late but the delay does not add up.
    timelineTimer_.setTimerType(Qt::PreciseTimer);
    timelineTimer_.setInterval(TimelineTickMs);
    connect(&timelineTimer_, &QTimer::timeout, this, &ShowPlayer::timelineTick);
}

ShowPlayer::~ShowPlayer() = default;

bool ShowPlayer::followsTimeline() const
{
    return !ShowTimeline().timeline().empty();
}

int ShowPlayer::tapeInterval(int32_t slot)
{
    // Slot 4 gives 40 ms; slot 0 or a negative one gives 10. The product is taken in 64 bits so
    // that a huge slot ends at INT_MAX instead of overflowing.
    return int(std::clamp<int64_t>(int64_t(slot) * 10, 10, INT_MAX));
}

bool ShowPlayer::start()
{
    if (playing_)
        return false;
    playing_ = true;
    range_ = FrameRange{};
    // Decided once per run: clips added or removed later do not switch a playback already under
    // way.
    timelineRun_ = followsTimeline();
    if (timelineRun_) {
        refreshClock();
        // From the start again after the timeline's end.
        if (!ChasesTimecode(clocks_.actual()) && clock_->positionSeconds() >= ShowTimeline().timeline().duration())
            clock_->seek(loopOn_ && loop_.active() ? loop_.from : 0.0);
        clock_->start();
        timelineTick();
        timelineTimer_.start();
    }
    Q_EMIT playingChanged(true);
    return true;
}

bool ShowPlayer::stop()
{
    if (!playing_)
        return false;
    end();
    return true;
}

void ShowPlayer::playFrames(int first, int last, bool loop)
{
    if (playing_)
        end();
    // first is held before last because it is the lower bound for last: a request for 10 .. 5
    // plays frame 10 alone.
    first = std::clamp(first, 0, int(ClampKadr(LastKadr)));
    last = std::clamp(last, first, int(ClampKadr(LastKadr)));
    playing_ = true;
    timelineRun_ = false;
    // Set after end(), which clears the range of the playback before.
    range_ = FrameRange{first, last, loop};
    CurrentKadr = first;
    Q_EMIT frameShown();
    Q_EMIT playingChanged(true);
}

void ShowPlayer::end()
{
    playing_ = false;
    range_ = FrameRange{};
    if (timelineRun_) {
        timelineTimer_.stop();
        clock_->stop();
        timelineRun_ = false;
        lanes_.clear();
        figureInMade_ = false;
        figures_.forget(); // a set-up changed meanwhile is read again
    }
    // Cleared before the signal, so a listener that starts a new playback from
    // playingChanged(false) does not have its state wiped afterwards.
    sectionEnd_ = -1.0;
    Q_EMIT playingChanged(false);
}

void ShowPlayer::tapeTick()
{
    if (!playing_ || timelineRun_)
        return;
    const bool ranged = range_.last >= 0;
    // A range stays inside the show as it is now (frames may have gone meanwhile).
    const int first = ranged ? std::min(range_.first, int(ClampKadr(LastKadr))) : 0;
    const int last = ranged ? std::clamp(range_.last, first, int(ClampKadr(LastKadr))) : LastKadr;
    // For a range 3 .. 5 the ticks show 4, then 5, and the next returns to 3, going on from there
    // only with loop. A CurrentKadr moved outside the range meanwhile takes the same branch as the
    // last frame.
    if (CurrentKadr >= first && CurrentKadr < last) {
        CurrentKadr = ClampKadr(int64_t(CurrentKadr) + 1);
    } else {
        CurrentKadr = first;
        if (!(ranged ? range_.loop : Document().choice(ShowChoice::Repeat))) {
            end();
            return; // the window shows frame 0 when it follows the end
        }
    }
    Q_EMIT frameShown();
}

void ShowPlayer::setClock(ShowClock* clock)
{
    external_ = clock;
    useClock(clock ? clock : &clocks_.clock());
}

void ShowPlayer::useClock(ShowClock* next)
{
    if (next == clock_)
        return;
    // Read from the old clock before the switch, so that the new one goes on from the same place.
    const double at = clock_->positionSeconds();
    if (playing_ && timelineRun_)
        clock_->stop();
    clock_ = next;
    clock_->setLoop(loopOn_ ? loop_.from : 0.0, loopOn_ ? loop_.to : 0.0);
    // A clock that chases timecode takes its position from the incoming signal, so it is not
    // moved. An outside clock is moved whatever the chosen one is; external_ is already updated by
    // setClock() here.
    if (!ChasesTimecode(clocks_.actual()) || external_)
        clock_->seek(at);
    if (playing_ && timelineRun_)
        clock_->start();
}

ShowClock& ShowPlayer::clock()
{
    return *clock_;
}

void ShowPlayer::refreshClock()
{
    if (external_ || !clocks_.stale(ShowTimeline().timeline().songPath))
        return;
    chooseClock(clocks_.choice());
}

bool ShowPlayer::chooseClock(const ClockChoice& choice)
{
    // The finite test is needed by itself: a NaN compares false with the limit and would pass the
    // second test.
    if (!std::isfinite(choice.offsetSeconds) || std::fabs(choice.offsetSeconds) > Timeline::MaxSeconds)
        return false;
    const bool running = playing_ && timelineRun_ && !external_;
    const double at = clock_->positionSeconds();
    if (running)
        clock_->stop();
    // make() destroys the object clock_ points to, so nothing may use clock_ until it is set again
    // below. With an outside clock in use, the chosen one is rebuilt in the background and
    // playback is not touched.
    if (!external_)
        clock_ = nullptr; // the chosen clock goes now
    clocks_.make(choice, ShowTimeline().timeline().songPath, ShowTimeline().timeline().grid.bpm);
    if (!external_) {
        clock_ = &clocks_.clock();
        clock_->setLoop(loopOn_ ? loop_.from : 0.0, loopOn_ ? loop_.to : 0.0);
        if (!ChasesTimecode(clocks_.actual()))
            clock_->seek(at);
        if (running)
            clock_->start();
    }
    Q_EMIT clockChanged();
    return true;
}

void ShowPlayer::setJackServer(const QString& name)
{
    if (name == clocks_.server())
        return;
    clocks_.setServer(name);
    // The system clock uses no server, so the name is only kept for the next choice that does.
    if (clocks_.choice().source != ClockSource::System)
        chooseClock(clocks_.choice());
}

ChaseState ShowPlayer::chaseState() const
{
    return external_ ? ChaseState::NotChasing : clocks_.chaseState();
}

QString ShowPlayer::clockState() const
{
    const QString source = clock_->sourceName();
    if (external_)
        return source;
    const bool running = playing_ && timelineRun_;
    QString state;
    switch (chaseState()) {
    case ChaseState::NotChasing:
        state = running ? QCoreApplication::translate("ShowClock", "играет") : QCoreApplication::translate("ShowClock", "стоит");
        break;
    case ChaseState::Following: state = QCoreApplication::translate("ShowClock", "следует за тайм-кодом"); break;
    case ChaseState::Freewheel: state = QCoreApplication::translate("ShowClock", "по инерции: тайм-кода нет"); break;
    case ChaseState::Lost:
        state = running ? QCoreApplication::translate("ShowClock", "тайм-код потерян")
                        : QCoreApplication::translate("ShowClock", "ждёт пуска");
        break;
    }
    QString text = QStringLiteral("%1: %2").arg(source, state);
    if (!clocks_.note().isEmpty())
        text += QStringLiteral("; ") + clocks_.note();
    return text;
}

void ShowPlayer::seek(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    clock_->seek(std::clamp(seconds, 0.0, Timeline::MaxSeconds));
    // The position is read back from the clock, so the frame shown agrees with what the clock
    // reports rather than with what was asked.
    if (followsTimeline())
        showMoment(clock_->positionSeconds());
    Q_EMIT clockChanged();
}

void ShowPlayer::setLoop(double fromSeconds, double toSeconds, bool on)
{
    loop_ = {std::max(0.0, fromSeconds), toSeconds};
    // An inactive range is stored but leaves the loop off, and the clock is then given 0 .. 0.
    loopOn_ = on && loop_.active();
    clock_->setLoop(loopOn_ ? loop_.from : 0.0, loopOn_ ? loop_.to : 0.0);
    Q_EMIT clockChanged();
}

bool ShowPlayer::playSection(double fromSeconds, double toSeconds)
{
    if (!TimelineTimeValid(fromSeconds) || !TimelineTimeValid(toSeconds) || toSeconds <= fromSeconds || !followsTimeline())
        return false;
    stop();
    clock_->seek(fromSeconds);
    if (!start())
        return false;
    // Set last, because the end() inside stop() clears it. The seek comes before start() so that
    // its first tick already shows the section's beginning.
    sectionEnd_ = toSeconds;
    return true;
}

void ShowPlayer::showMoment(double t)
{
    const Timeline& timeline = ShowTimeline().timeline();
    frame_ = FrameAt(timeline, t, LastKadr);
    LaneValuesAt(timeline, t, lanes_);
    if (FigureClipToMade(figures_, timeline, frame_)) {
        figureInMade_ = true; // the effects tick takes it from the working frame
    } else if (frame_.source == TimelineFrame::Source::Kadr && (frame_.kadr != CurrentKadr || figureInMade_)) {
        figureInMade_ = false;
        CurrentKadr = frame_.kadr;
        Q_EMIT frameShown();
    }
}

void ShowPlayer::timelineTick()
{
    if (playing_ && timelineRun_ && !external_ && clocks_.stale(ShowTimeline().timeline().songPath))
        refreshClock(); // the server went away: the system clock goes on from where it was
    const Timeline& timeline = ShowTimeline().timeline();
    const double t = clock_->positionSeconds();
    showMoment(t);
    // Asked after showMoment(), since a listener of frameShown may have stopped the playback. A
    // call while nothing plays ends here too, with the moment shown.
    if (!playing_ || !timelineRun_)
        return;
    // Tested before the timeline's end, so a section that reaches the end stops there even when
    // the show repeats.
    if (sectionEnd_ >= 0.0 && t >= sectionEnd_) {
        end();
        return;
    }
    // With a duration of 60 s, a tick at 60.003 goes back to 0 or ends. A chased timecode may run
    // past the end and come back, so it neither rewinds nor ends the run.
    if (t >= timeline.duration() && !ChasesTimecode(clocks_.actual())) {
        if (Document().choice(ShowChoice::Repeat))
            clock_->seek(0.0);
        else
            end();
    }
}

void ShowPlayer::adjustEffects(EffectsInput& in) const
{
    // A scrub while standing also fills lanes_, but those values stay out of the effects until a
    // timeline plays.
    if (playing_ && timelineRun_)
        ApplyLaneValues(lanes_, in);
}

void ShowPlayer::reset()
{
    // end() still needs a valid clock_ to stop, so it runs before the pointer is dropped and
    // clocks_ replaces its clock.
    if (playing_)
        end();
    external_ = nullptr;
    clock_ = nullptr;
    clocks_.reset();
    clock_ = &clocks_.clock();
    loop_ = {};
    loopOn_ = false;
    sectionEnd_ = -1.0;
    frame_ = TimelineFrame{};
    lanes_.clear();
    figureInMade_ = false;
    figures_.forget();
}

// Built at the first call and not deleted, so its destructor does not run at exit.
ShowPlayer& Player()
{
    static ShowPlayer* player = new ShowPlayer; // outlives every window that listens to it
    return *player;
}

namespace {
const LastingOwner registered("show player", [] { Player().reset(); });
}
