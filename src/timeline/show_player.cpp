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

void ShowPlayer::end()
{
    playing_ = false;
    if (timelineRun_) {
        timelineTimer_.stop();
        clock_->stop();
        timelineRun_ = false;
        lanes_.clear();
        figureInMade_ = false;
        figures_.forget(); // a set-up changed meanwhile is read again
    }
    Q_EMIT playingChanged(false);
}

void ShowPlayer::tapeTick()
{
    if (!playing_ || timelineRun_)
        return;
    if (CurrentKadr < LastKadr) {
        CurrentKadr = ClampKadr(int64_t(CurrentKadr) + 1);
    } else {
        CurrentKadr = 0;
        if (!Document().choice(ShowChoice::Repeat)) {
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
    if (FigureClipToMade(figures_, timeline, frame_)) {
        figureInMade_ = true; // the effects tick takes it from the working frame
    } else if (frame_.source == TimelineFrame::Source::Kadr && (frame_.kadr != CurrentKadr || figureInMade_)) {
        figureInMade_ = false;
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
    figureInMade_ = false;
    figures_.forget();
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
