// Playback: the PLAY button, the speed bar and the playback timer.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "document/show_document.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/strip_area.h"
#include "ui/toolkit/bound_controls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QPalette>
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

QString SpeedText(int32_t slot)
{
    return QCoreApplication::translate("TBaseForm", "Скорость смены кадров %1 mc").arg(int64_t(slot) * 10);
}
} // namespace

void TBaseForm::buildPlayback()
{
    SpeedButtonPlay = new TSpeedButton(QStringLiteral("SpeedButtonPlay"), QStringLiteral("PLAY"),
                                       tr("Включить\\выключить  движение ленты "), TabSheetCinema);
    SpeedButtonPlay->makeToggle();
    SpeedButtonPlay->setGeometry(8, 6, 73, 33);
    QFont bold = SpeedButtonPlay->font();
    bold.setBold(true);
    SpeedButtonPlay->setFont(bold);
    QPalette green = SpeedButtonPlay->palette();
    green.setColor(QPalette::ButtonText, QColor(0, 128, 0));
    SpeedButtonPlay->setPalette(green);

    LabelSpeedShow = MakeLabel(QStringLiteral("LabelSpeedShow"), SpeedText(100), TabSheetCinema);
    LabelSpeedShow->setGeometry(92, 4, 300, 16);
    ScrollBarSpeed = new TScrollBar(QStringLiteral("ScrollBarSpeed"), 1, 250, 100, 10, TabSheetCinema);
    ScrollBarSpeed->setToolTip(tr("Скорость смены кадров мультика"));
    ScrollBarSpeed->setGeometry(92, 22, 300, 16);

    SpeedButtonPlay->onClick([this] { SpeedButtonPlayClick(); });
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
    if (!SpeedButtonPlay->down())
        return;
    if (CurrentKadr < LastKadr) {
        CurrentKadr = ClampKadr(int64_t(CurrentKadr) + 1);
    } else {
        CurrentKadr = 0;
        const bool repeat = Document().choice(ShowChoice::Repeat);
        if (!repeat) {
            SpeedButtonPlay->setDown(false);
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
    const bool draw = !SpeedButtonPlay->down() || !sinceBarDrawn.isValid()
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
        LabelSpeedShow->setText(SpeedText(v));
        TimerTape->setInterval(PlaybackInterval(SettingsBlock[Slot::PlaybackPeriod]));
    });
}

void TBaseForm::SpeedButtonPlayClick()
{
    if (!SpeedButtonPlay->down())
        ShowPlayingPosition(); // the bar shows where playback stopped
    SetPlaybackToolBars(!SpeedButtonPlay->down());
    FullCinema();
}

void TBaseForm::ReleasePlay()
{
    SpeedButtonPlay->setDown(false);
    SpeedButtonPlayClick();
}

// "Пуск" presses PLAY as a user press does, "Стоп" releases it; each does
// nothing when PLAY already stands so.
void TBaseForm::itemStartClick()
{
    if (!SpeedButtonPlay->down())
        SpeedButtonPlay->click();
}

void TBaseForm::itemStopClick()
{
    if (SpeedButtonPlay->down())
        SpeedButtonPlay->click();
}

void TBaseForm::ReturnPlaybackControls()
{
    SyncBoundGroup(BoundGroup::Playback);
    Bindings->showGroup(BoundGroup::Playback);
    LabelSpeedShow->setText(SpeedText(SettingsBlock[Slot::PlaybackPeriod]));
    TimerTape->setInterval(PlaybackInterval(SettingsBlock[Slot::PlaybackPeriod]));
}
