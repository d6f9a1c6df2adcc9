/*
 * Builds the timeline window, keeps it in a dock of the main window and registers the command that
 * shows it. The form's buttons ask for a file name and hand it to the command table, while signals
 * of the player and the timeline model refresh the view and the status line. TimelineWindow makes
 * the form and its dock together on first use, and the dock's place is saved when it floats, docks
 * or changes side.
 */
#include "ui/windows/timeline_form.h"

#include "audio/show_clock.h"
#include "core/app_settings.h"
#include "document/command_table.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"
#include "ui/main_window/base_form.h"
#include "ui/program_windows.h"
#include "ui/windows/timeline_transport.h"
#include "ui/windows/timeline_song_bar.h"
#include "ui/windows/timeline_view.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVariantMap>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The play head is redrawn this often while the player plays (25 a second).
constexpr int PlayheadPeriodMs = 40;
// QPointer turns null when the form is destroyed, so TimelineWindow builds a new one instead of
// returning a dead pointer.
QPointer<TTimelineForm> Window;
} // namespace

TTimelineForm::TTimelineForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TimelineForm"));
    setWindowTitle(tr("Таймлайн"));
    resize(1000, 400);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    // b refers to the member itself, so a call fills the field as well as naming, connecting and
    // placing the button; the row follows the order of the calls.
    const auto button = [&](QPushButton*& b, const char* name, const QString& text, void (TTimelineForm::*slot)()) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(ButtonOpenProject, "ButtonOpenProject", tr("Открыть проект"), &TTimelineForm::openProject);
    button(ButtonSaveProject, "ButtonSaveProject", tr("Сохранить проект"), &TTimelineForm::saveProject);
    button(ButtonExportIlda, "ButtonExportIlda", tr("Вывести в ILDA"), &TTimelineForm::exportIlda);
    SpinExportRate = new QSpinBox(this);
    SpinExportRate->setObjectName(QStringLiteral("SpinExportRate"));
    SpinExportRate->setRange(1, 120);
    SpinExportRate->setValue(30);
    SpinExportRate->setSuffix(tr(" кадров/с"));
    buttons->addWidget(SpinExportRate);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(new TTimelineTransport(this));
    const QString projects = tr("Проекты шоу (*.orvproj)|*.orvproj");
    OpenDialogProject = FileDialog{QStringLiteral("OpenDialogProject"), projects, QStringLiteral("orvproj"), {}};
    SaveDialogProject = FileDialog{QStringLiteral("SaveDialogProject"), projects, QStringLiteral("orvproj"), {}};
    SaveDialogTimelineIlda =
        FileDialog{QStringLiteral("SaveDialogTimelineIlda"), tr("Файлы ILDA (*.ild)|*.ild"), QStringLiteral("ild"), {}};
    songBar_ = new TTimelineSongBar(this);
    layout->addWidget(songBar_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("LabelTimelineStatus"));
    layout->addWidget(status_);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollTimeline"));
    scroll->setWidgetResizable(true);
    view_ = new TTimelineView(scroll);
    scroll->setWidget(view_);
    connect(songBar_, &TTimelineSongBar::waveformChanged, view_, &TTimelineView::setWaveform);
    connect(view_, &TTimelineView::tapPressed, songBar_, &TTimelineSongBar::tap);
    layout->addWidget(scroll, 1);
    playhead_ = new QTimer(this);
    playhead_->setInterval(PlayheadPeriodMs);
    connect(playhead_, &QTimer::timeout, view_, qOverload<>(&QWidget::update));
    // The timer is started and stopped by the player's signal. After a stop no tick would redraw
    // the view, so the update here paints the play head where it came to rest.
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

// Each button asks its file and runs the project's command by id; what goes
// wrong the command says through the main window.
void TTimelineForm::openProject()
{
    if (ExecuteOpen(this, OpenDialogProject))
        Commands().run(QStringLiteral("timeline.project.open"),
                       {QVariantMap{{QStringLiteral("path"), OpenDialogProject.fileName}}});
}

void TTimelineForm::saveProject()
{
    // The project's own path is offered only while the dialog holds no name, so a name already
    // there is not overwritten.
    if (SaveDialogProject.fileName.isEmpty())
        SaveDialogProject.fileName = ShowTimeline().projectPath;
    if (ExecuteSave(this, SaveDialogProject))
        Commands().run(QStringLiteral("timeline.project.save"),
                       {QVariantMap{{QStringLiteral("path"), SaveDialogProject.fileName}}});
}

void TTimelineForm::exportIlda()
{
    // Nothing runs unless ExecuteSave returns true. The rate, 1 to 120, travels with the path in
    // the command's single map argument.
    if (ExecuteSave(this, SaveDialogTimelineIlda))
        Commands().run(QStringLiteral("timeline.export.ilda"),
                       {QVariantMap{{QStringLiteral("path"), SaveDialogTimelineIlda.fileName},
                                    {QStringLiteral("fps"), SpinExportRate->value()}}});
}

namespace {
QPointer<QDockWidget> Dock;

// In the main window's dock the window's own keys (copy, cut, paste and
// delete of a clip or key) would run the main window's frame commands of the
// same keys: while the timeline view has the focus they stay its own.
class TimelineKeysStayInTheView final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ShortcutOverride to the focused widget before it looks for a shortcut;
        // accepting it makes the key arrive as an ordinary key press instead.
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)
                || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Delete))
                event->accept();
        }
        return QObject::eventFilter(watched, event);
    }
};
const QString DockKey = QStringLiteral("Windows/TimelineDock");

// Where the dock was: floating or docked, its side, and its place while floating.
void KeepDockPlace(QDockWidget* dock)
{
    if (!BaseForm)
        return;
    QVariantMap place;
    place[QStringLiteral("floating")] = dock->isFloating();
    place[QStringLiteral("area")] = int(BaseForm->dockWidgetArea(dock));
    // While docked, the rectangle is set by the main window's layout, so it is not kept. The map
    // is saved whole, so docking also drops the last floating rectangle.
    if (dock->isFloating())
        place[QStringLiteral("geometry")] = dock->geometry();
    AppSettings().setValue(DockKey, place);
}

void TakeDockPlace(QDockWidget* dock)
{
    const QVariantMap place = AppSettings().value(DockKey).toMap();
    // Only top, left and right are taken as stored; a missing value, 0 or another number falls
    // back to the bottom, so addDockWidget gets a real side.
    const int area = place.value(QStringLiteral("area"), int(Qt::BottomDockWidgetArea)).toInt();
    const Qt::DockWidgetArea side =
        area == Qt::TopDockWidgetArea || area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea
            ? Qt::DockWidgetArea(area)
            : Qt::BottomDockWidgetArea;
    // Docked first even if it is to float, so the main window has a side for it when the user
    // docks it back.
    BaseForm->addDockWidget(side, dock);
    if (place.value(QStringLiteral("floating")).toBool()) {
        dock->setFloating(true);
        const QRect geometry = place.value(QStringLiteral("geometry")).toRect();
        // A rectangle under 200 by 100 is ignored: 150 by 300 fails on its width, and the dock
        // floats with the geometry it already has.
        if (geometry.isValid() && geometry.width() >= 200 && geometry.height() >= 100)
            dock->setGeometry(geometry);
    }
}
} // namespace

TTimelineForm* TimelineWindow()
{
    if (!Window) {
        // A dock under the strip, or a window of its own the user may dock back.
        Dock = new QDockWidget(TTimelineForm::tr("Таймлайн"), BaseForm);
        Dock->setObjectName(QStringLiteral("DockTimeline"));
        Dock->setAllowedAreas(Qt::AllDockWidgetAreas);
        Window = new TTimelineForm(Dock);
        // The constructor asks for Qt::Window, which would make the form a window of its own; as
        // Qt::Widget it can sit inside the dock.
        Window->setWindowFlags(Qt::Widget);
        Window->view()->installEventFilter(new TimelineKeysStayInTheView(Window->view()));
        Dock->setWidget(Window);
        Dock->hide();
        TakeDockPlace(Dock);
        // Whatever the placing did, the dock leaves here hidden; building it must not show it,
        // since that is the window command's part.
        Dock->hide();
        QDockWidget* dock = Dock;
        // Connected only after TakeDockPlace, so signals raised while restoring cannot overwrite
        // the stored place with a half-restored one.
        QObject::connect(dock, &QDockWidget::topLevelChanged, dock, [dock] { KeepDockPlace(dock); });
        QObject::connect(dock, &QDockWidget::dockLocationChanged, dock, [dock] { KeepDockPlace(dock); });
    }
    return Window;
}

QDockWidget* TimelineDock()
{
    // Called for its effect: until the window has been built, Dock is null.
    TimelineWindow();
    return Dock;
}

void RegisterTimelineWindow(CommandTable& table)
{
    table.setRun(QStringLiteral("window.timeline"), [](const CommandArgs&) {
        TTimelineForm* w = TimelineWindow();
        if (BaseForm && !BaseForm->isVisible())
            BaseForm->show(); // the dock is the main window's
        // Shown from the outside in, as the form sits in the dock and the dock belongs to the main
        // window; raise also brings the dock forward when it is tabbed with others.
        Dock->show();
        Dock->raise();
        w->show();
        w->activateWindow();
        return true;
    });
}
