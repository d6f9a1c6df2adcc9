// Playback: the playback timer and what PLAY does; the button and the speed
// bar are the tape area's (tape_area.*). The playing itself is the player's
// (timeline/show_player.h), below the window: PLAY and "Пуск"/"Стоп" run its
// commands, and the window follows what it says.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "timeline/show_player.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/strip_area.h"
#include "ui/main_window/tape_area.h"
#include "ui/toolkit/bound_controls.h"

#include <QElapsedTimer>
#include <QToolBar>

#include <algorithm>
#include <climits>

namespace {
int PlaybackInterval(int32_t slot)
{
    return ShowPlayer::tapeInterval(slot);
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
    connect(&Player(), &ShowPlayer::playingChanged, this, [this] { FollowPlayer(); });
    connect(&Player(), &ShowPlayer::frameShown, this, [this] {
        ShowPlayingPosition();
        TapeToMade(ClampKadr(CurrentKadr));
        FullCinema();
    });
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
    Player().tapeTick(); // the next frame, or the end: the window hears it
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

// PLAY was pressed or released (its down state says which): the player
// starts or stops, and the window shows what it then does.
void TBaseForm::SpeedButtonPlayClick()
{
    if (tape_->playing() != Player().playing())
        Commands().run(tape_->playing() ? QStringLiteral("playback.start") : QStringLiteral("playback.stop"));
    FollowPlayer();
}

// PLAY stands as the player plays; the tool bars respond only while it stands.
void TBaseForm::FollowPlayer()
{
    const bool playing = Player().playing();
    tape_->setPlaying(playing);
    if (!playing) {
        ShowPlayingPosition(); // the bar shows where playback stopped
        TapeToMade(ClampKadr(CurrentKadr));
    }
    SetPlaybackToolBars(!playing);
    FullCinema();
}

void TBaseForm::ReleasePlay()
{
    tape_->setPlaying(false);
    SpeedButtonPlayClick();
}

// "Пуск" and "Стоп" run the player's commands; PLAY follows the player. Each
// does nothing when the player already plays or stands.
void TBaseForm::itemStartClick()
{
    Commands().run(QStringLiteral("playback.start"));
}

void TBaseForm::itemStopClick()
{
    Commands().run(QStringLiteral("playback.stop"));
}

void TBaseForm::ReturnPlaybackControls()
{
    SyncBoundGroup(BoundGroup::Playback);
    Bindings->showGroup(BoundGroup::Playback);
    tape_->showSpeed(SettingsBlock[Slot::PlaybackPeriod]);
    TimerTape->setInterval(PlaybackInterval(SettingsBlock[Slot::PlaybackPeriod]));
}
