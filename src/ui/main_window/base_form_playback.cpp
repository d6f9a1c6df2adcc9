// Playback: the playback timer and what PLAY does; the button and the speed
// bar are the tape area's (tape_area.*).
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "document/show_document.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/strip_area.h"
#include "ui/main_window/tape_area.h"
#include "ui/toolkit/bound_controls.h"

#include <QElapsedTimer>
#include <QToolBar>

#include <algorithm>
#include <climits>

namespace {
// The playback period for a slot value, in milliseconds: slot x 10, at least 10.
int PlaybackInterval(int32_t slot)
{
    return int(std::clamp<int64_t>(int64_t(slot) * 10, 10, INT_MAX));
}

// While a show plays faster than this, the tape bar's handle is drawn at most this
// often, five times a second (its position is set on every tick): a redraw of the
// bar costs about a millisecond and a half of the window thread under the software
// renderer, far more than the tick itself, and no one follows a handle that moves
// a hundred times a second.
constexpr qint64 PlayingBarPeriodMs = 200;

} // namespace

void TBaseForm::buildPlayback()
{
    tape_->buildPlayback();
    tape_->onPlay([this] { SpeedButtonPlayClick(); });
    connect(TimerTape, &QTimer::timeout, this, &TBaseForm::TimerTapeTimer);
    TimerTape->start();
}

void TBaseForm::SetPlaybackToolBars(bool enabled)
{
    ToolBarFile->setEnabled(enabled);
    ToolBarEdit->setEnabled(enabled);
}

void TBaseForm::TimerTapeTimer()
{
    const int interval = PlaybackInterval(SettingsBlock[Slot::PlaybackPeriod]);
    if (TimerTape->interval() != interval)
        TimerTape->setInterval(interval);
    if (!tape_->playing())
        return;
    if (CurrentKadr < LastKadr) {
        CurrentKadr = ClampKadr(int64_t(CurrentKadr) + 1);
    } else {
        CurrentKadr = 0;
        const bool repeat = Document().choice(ShowChoice::Repeat);
        if (!repeat) {
            tape_->setPlaying(false);
            SetPlaybackToolBars(true);
        }
    }
    ShowPlayingPosition();
    TapeToMade(ClampKadr(CurrentKadr));
    FullCinema();
}

void TBaseForm::ShowPlayingPosition()
{
    static QElapsedTimer sinceBarDrawn;
    const bool draw = !tape_->playing() || !sinceBarDrawn.isValid()
                      || sinceBarDrawn.elapsed() >= PlayingBarPeriodMs;
    strip_->bar()->setUpdatesEnabled(draw);
    strip_->bar()->setPosition(CurrentKadr);
    if (draw) {
        sinceBarDrawn.start();
        strip_->bar()->update();
    }
}

void TBaseForm::ScrollBarSpeedChange()
{
    Bindings->changed("ScrollBarSpeed");
}

// The speed bar's label and the playback timer follow its value.
void TBaseForm::bindPlaybackView()
{
    Bindings->view("ScrollBarSpeed", [this](int v) {
        tape_->showSpeed(v);
        TimerTape->setInterval(PlaybackInterval(SettingsBlock[Slot::PlaybackPeriod]));
    });
}

void TBaseForm::SpeedButtonPlayClick()
{
    if (!tape_->playing())
        ShowPlayingPosition(); // the bar shows where playback stopped
    SetPlaybackToolBars(!tape_->playing());
    FullCinema();
}

void TBaseForm::ReleasePlay()
{
    tape_->setPlaying(false);
    SpeedButtonPlayClick();
}

// "Пуск" presses PLAY as a user press does, "Стоп" releases it; each does
// nothing when PLAY already stands so.
void TBaseForm::itemStartClick()
{
    if (!tape_->playing())
        tape_->clickPlay();
}

void TBaseForm::itemStopClick()
{
    if (tape_->playing())
        tape_->clickPlay();
}

void TBaseForm::ReturnPlaybackControls()
{
    SyncBoundGroup(BoundGroup::Playback);
    Bindings->showGroup(BoundGroup::Playback);
    tape_->showSpeed(SettingsBlock[Slot::PlaybackPeriod]);
    TimerTape->setInterval(PlaybackInterval(SettingsBlock[Slot::PlaybackPeriod]));
}
