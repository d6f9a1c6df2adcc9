#include "timeline/show_player.h"

#include "core/lasting_owners.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "output/effects_engine.h"
#include "audio/system_show_clock.h"
#include "timeline/timeline_effects.h"
#include "timeline/timeline_model.h"

#include <algorithm>
#include <climits>

ShowPlayer::ShowPlayer() : ownClock_(std::make_unique<SystemShowClock>()), clock_(ownClock_.get())
{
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
    return int(std::clamp<int64_t>(int64_t(slot) * 10, 10, INT_MAX));
}

bool ShowPlayer::start()
{
    if (playing_)
        return false;
    playing_ = true;
    range_ = FrameRange{};
    timelineRun_ = followsTimeline();
    if (timelineRun_) {
        // From the start again after the timeline's end.
        if (clock_->positionSeconds() >= ShowTimeline().timeline().duration())
            clock_->seek(0.0);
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
    first = std::clamp(first, 0, int(ClampKadr(LastKadr)));
    last = std::clamp(last, first, int(ClampKadr(LastKadr)));
    playing_ = true;
    timelineRun_ = false;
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
    }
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
    ShowClock* next = clock ? clock : ownClock_.get();
    if (next == clock_)
        return;
    if (playing_ && timelineRun_) {
        const double at = clock_->positionSeconds();
        clock_->stop();
        next->seek(at);
        next->start();
    }
    clock_ = next;
}

ShowClock& ShowPlayer::clock()
{
    return *clock_;
}

void ShowPlayer::timelineTick()
{
    const Timeline& timeline = ShowTimeline().timeline();
    const double t = clock_->positionSeconds();
    frame_ = FrameAt(timeline, t, LastKadr);
    LaneValuesAt(timeline, t, lanes_);
    if (frame_.source == TimelineFrame::Source::Kadr && frame_.kadr != CurrentKadr) {
        CurrentKadr = frame_.kadr;
        Q_EMIT frameShown();
    }
    const bool repeat = Document().choice(ShowChoice::Repeat);
    if (playing_ && timelineRun_ && t >= timeline.duration()) {
        if (repeat)
            clock_->seek(0.0);
        else
            end();
    }
}

void ShowPlayer::adjustEffects(EffectsInput& in) const
{
    if (playing_ && timelineRun_)
        ApplyLaneValues(lanes_, in);
}

void ShowPlayer::reset()
{
    if (playing_)
        end();
    ownClock_ = std::make_unique<SystemShowClock>();
    clock_ = ownClock_.get();
    frame_ = TimelineFrame{};
    lanes_.clear();
}

ShowPlayer& Player()
{
    static ShowPlayer* player = new ShowPlayer; // outlives every window that listens to it
    return *player;
}

void RegisterPlaybackCommands(CommandTable& table)
{
    table.setRun(QStringLiteral("playback.start"), [](const CommandArgs&) { return Player().start(); });
    table.setRun(QStringLiteral("playback.stop"), [](const CommandArgs&) { return Player().stop(); });
}

namespace {
const LastingOwner registered("show player", [] { Player().reset(); });
}
