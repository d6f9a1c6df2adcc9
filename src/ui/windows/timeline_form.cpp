#include "ui/windows/timeline_form.h"

#include "audio/show_clock.h"
#include "document/command_table.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"
#include "ui/main_window/base_form.h"
#include "ui/program_windows.h"
#include "ui/windows/timeline_view.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The play head is redrawn this often while the player plays (25 a second).
constexpr int PlayheadPeriodMs = 40;
QPointer<TTimelineForm> Window;
} // namespace

TTimelineForm::TTimelineForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TimelineForm"));
    setWindowTitle(tr("Таймлайн"));
    resize(900, 320);
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("LabelTimelineStatus"));
    layout->addWidget(status_);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollTimeline"));
    scroll->setWidgetResizable(true);
    view_ = new TTimelineView(scroll);
    scroll->setWidget(view_);
    layout->addWidget(scroll, 1);
    playhead_ = new QTimer(this);
    playhead_->setInterval(PlayheadPeriodMs);
    connect(playhead_, &QTimer::timeout, view_, qOverload<>(&QWidget::update));
    connect(&Player(), &ShowPlayer::playingChanged, this, [this](bool playing) {
        playing ? playhead_->start() : playhead_->stop();
        view_->update();
        showStatus();
    });
    connect(&ShowTimeline(), &TimelineModel::changed, this, &TTimelineForm::showStatus);
    showStatus();
}

void TTimelineForm::showStatus()
{
    const Timeline& t = ShowTimeline().timeline();
    status_->setText(tr("Часы: %1; темп %2 ударов в минуту").arg(Player().clock().sourceName()).arg(t.grid.bpm, 0, 'f', 1));
}

TTimelineForm* TimelineWindow()
{
    if (!Window)
        Window = new TTimelineForm(BaseForm);
    return Window;
}

void RegisterTimelineWindow(CommandTable& table)
{
    table.setRun(QStringLiteral("window.timeline"), [](const CommandArgs&) {
        TTimelineForm* w = TimelineWindow();
        w->show();
        w->raise();
        w->activateWindow();
        return true;
    });
}
