/*
 * Assembles the editor's main window and runs its shell: the start-up state, status messages,
 * closing, and the placing of its secondary windows. The constructor builds the shell first
 * because the later steps put their controls on it, then binds commands to controls, fits the
 * sizes and ends in FormCreate, which loads the settings and marks the resulting show as saved.
 * After that, button handlers open windows or run a command by id, and messages go through the
 * status area, whose callback restores the title. Closing passes through closeEvent, which can
 * refuse it before the settings are written.
 */
#include "ui/main_window/base_form.h"
#include "ui/main_window/keyboard_area.h"
#include "ui/main_window/strip_area.h"
#include "ui/main_window/effects_area.h"
#include "ui/main_window/tape_area.h"
#include "ui/main_window/figure_area.h"
#include "ui/main_window/files_area.h"
#include "ui/main_window/status_area.h"
#include "ui/main_window/text_area.h"

#include "state/lasting_state.h"
#include "core/drawing_colour.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "edit/undo_history.h"
#include "ui/windows/about_form.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/guide_form.h"
#include "ui/main_window/tape_formats.h"
#include "ui/toolkit/tool_glyphs.h"
#include "ui/toolkit/window_place.h"
#include "ui/windows/window_gl_form.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>

// The order matters: bindToolBars wires the controls that buildShell and buildMenus listed in
// commandControls_, attachBarFields needs strip_ and the bars in place, and fitClientArea measures
// the result.
TBaseForm::TBaseForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("BaseForm"));
    files_ = std::make_unique<TFilesArea>();
    buildShell();
    buildStrip();
    buildRanges();
    buildFigures();
    buildPlayback();
    buildEffects();
    buildSettings();
    buildMenus();
    buildRecentFiles();
    buildUndo();
    bindToolBars();
    attachBarFields();
    fitClientArea();
    followClientAreaSize();
    buildHost();
    followDocument();
    FormCreate();
}

void TBaseForm::fitClientArea()
{
    // Starts null, and a null rectangle united with another gives the other, so the first child
    // sets the bounds.
    QRect used;
    for (const QWidget* w : ClientArea->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        used |= w->geometry();
    constexpr int Margin = 8;
    // QRect::right() is the last pixel inside, hence the + 1. The beam group at x 904, 220 wide,
    // has right() 1123, so it alone asks for 1123 + 1 + 8 = 1132 pixels.
    ClientArea->setMinimumSize(used.right() + 1 + Margin, used.bottom() + 1 + Margin);
}

void TBaseForm::attachBarFields()
{
    // Every bar that sets a value (all but the frame bar) gives the right end of
    // its place to a field for three digits, the most any of them takes:
    // "ScrollBarGorzStat" gets "SpinEditGorzStat".
    for (TScrollBar* bar : ClientArea->findChildren<TScrollBar*>()) {
        if (bar == strip_->bar())
            continue;
        // The field's objectName is derived from the bar's, so renaming a bar renames its field
        // too.
        QString name = bar->objectName();
        name.replace(QLatin1String("ScrollBar"), QLatin1String("SpinEdit"));
        auto* field = new TBarField(name, bar, bar->parentWidget());
        field->setToolTip(bar->toolTip());
        const int width = field->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12;
        // A copy of the full place, taken before the bar shrinks, because the field is positioned
        // from the old right edge. With a place 200 wide and a field of 40, the bar keeps 158 and
        // the field starts at offset 160, leaving a gap of 2.
        const QRect place = bar->geometry();
        bar->setGeometry(place.x(), place.y(), place.width() - width - 2, place.height());
        field->setGeometry(place.right() + 1 - width, place.y() - 1, width, place.height() + 2);
        field->show();
    }
}

TBaseForm::~TBaseForm()
{
    // The command table outlives this window, and the bodies set by bindToolBars capture it. They
    // must be removed before the members they use are destroyed.
    unbindCommands();
}

void TBaseForm::buildShell()
{
    resize(1140, 640);
    // The tool bars stay in place: no menu of the window offers to hide them.
    setContextMenuPolicy(Qt::NoContextMenu);

    ToolBarFile = new QToolBar(this);
    ToolBarFile->setObjectName(QStringLiteral("ToolBarFile"));
    ToolBarFile->setMovable(false);
    ToolBarFile->setFixedHeight(29);
    ToolBarFile->setIconSize(QSize(ToolGlyphSize, ToolGlyphSize));
    ToolBarFile->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, ToolBarFile);
    // Puts the edit bar on a second row below the file bar.
    addToolBarBreak(Qt::TopToolBarArea);
    ToolBarEdit = new QToolBar(this);
    ToolBarEdit->setObjectName(QStringLiteral("ToolBarEdit"));
    ToolBarEdit->setMovable(false);
    ToolBarEdit->setFixedHeight(29);
    ToolBarEdit->setIconSize(QSize(ToolGlyphSize, ToolGlyphSize));
    ToolBarEdit->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, ToolBarEdit);

    // Only creates the buttons and lists them; their clicks are connected later by bindToolBars.
    buildToolBars();

    ScrollBoxClient = new QScrollArea(this);
    ScrollBoxClient->setObjectName(QStringLiteral("ScrollBoxClient"));
    ScrollBoxClient->setFrameShape(QFrame::NoFrame);
    ScrollBoxClient->setWidgetResizable(true); // the area grows with the window, never below its least size
    ClientArea = new QWidget;
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    ScrollBoxClient->setWidget(ClientArea);
    setCentralWidget(ScrollBoxClient);

    PageControlMade = new QTabWidget(ClientArea);
    PageControlMade->setObjectName(QStringLiteral("PageControlMade"));
    PageControlMade->setGeometry(8, 118, 600, 330);
    // The caption is translated here at run time, while QT_TR_NOOP at the call only marks the text
    // for extraction. The objectName lets findChild reach the page.
    const auto addPage = [](QTabWidget* pages, const char* name, const char* caption) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        pages->addTab(page, TBaseForm::tr(caption));
        return page;
    };
    TabSheetCinema = addPage(PageControlMade, "TabSheetCinema", QT_TR_NOOP("Лента"));
    TabSheetFigures = addPage(PageControlMade, "TabSheetFigures", QT_TR_NOOP("Фигуры"));
    TabSheetText = addPage(PageControlMade, "TabSheetText", QT_TR_NOOP("Teкст"));
    BuildTextArea(TabSheetText);
    TabSheetDebug = addPage(PageControlMade, "TabSheetDebug", "Debug");
    TabSheetKeyboard = addPage(PageControlMade, "TabSheetKeyboard", "Keyboard");
    PageControlMade->setCurrentWidget(TabSheetFigures);

    new TKeyboardArea(TabSheetKeyboard); // the page's buttons are the cue grid's first page

    PageControlEffekt = new QTabWidget(ClientArea);
    PageControlEffekt->setObjectName(QStringLiteral("PageControlEffekt"));
    PageControlEffekt->setGeometry(616, 118, 280, 330);
    TabSheetRotate = addPage(PageControlEffekt, "TabSheetRotate", QT_TR_NOOP("Вращение"));
    TabSheetMove = addPage(PageControlEffekt, "TabSheetMove", QT_TR_NOOP("Движение"));
    TabSheetSize = addPage(PageControlEffekt, "TabSheetSize", QT_TR_NOOP("Размеры"));

    GroupBoxLaser = new QGroupBox(tr(" Просмотр "), ClientArea);
    GroupBoxLaser->setObjectName(QStringLiteral("GroupBoxLaser"));
    GroupBoxLaser->setGeometry(904, 6, 100, 100);
    GroupBoxBeam = new QGroupBox(tr("Установки луча "), ClientArea);
    GroupBoxBeam->setObjectName(QStringLiteral("GroupBoxBeam"));
    GroupBoxBeam->setGeometry(904, 136, 220, 375);

    status_ = std::make_unique<TStatusArea>(this, [this] { TimerStatusBarInfoTimer(); });

    // The timers get only a period here; none is started in this method.
    TimerEffects = new QTimer(this);
    TimerEffects->setObjectName(QStringLiteral("TimerEffects"));
    TimerEffects->setInterval(30);
    TimerTape = new QTimer(this);
    TimerTape->setObjectName(QStringLiteral("TimerTape"));
    TimerTape->setInterval(1000);
    TimerDinamicFigura = new QTimer(this); // created off and never switched on
    TimerDinamicFigura->setObjectName(QStringLiteral("TimerDinamicFigura"));
    TimerDinamicFigura->setInterval(30);
    TimerPolling = new QTimer(this);       // has no tick operation
    TimerPolling->setObjectName(QStringLiteral("TimerPolling"));
    TimerPolling->setInterval(1000);       // a timer's period when none is given; 0 would spin
}

// Searches the whole child tree, menus included, and gives nullptr when no action has that name.
QAction* TBaseForm::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void TBaseForm::info(const QString& message)
{
    status_->showMessage(message);
    FullCinema();
}

void TBaseForm::TimerStatusBarInfoTimer()
{
    ShowTitle(true);
    status_->clearMessage();
}

void TBaseForm::FormCreate()
{
    LoadDrawingColour();
    ShowDrawingColour();
    ClearStoreAtStartUp();
    // Must come before the beam values below, which replace whatever was loaded for those six
    // slots at each start.
    LoadIniBlock();
    ShowTitle(true);
    SettingsBlock[Slot::BeamPosX] = 127;
    SettingsBlock[Slot::BeamPosY] = 127;
    SettingsBlock[Slot::BeamSizeX] = 250;
    SettingsBlock[Slot::BeamSizeY] = 250;
    SettingsBlock[Slot::BeamSpeed] = 230;
    SettingsBlock[Slot::BeamRotate] = 127;
    CurrentKadr = 0;
    LastKadr = 0;
    // Brings the controls in line with the settings block, so it follows the last write to it.
    ReturnAllScroll();
    FullCinema();
    ShowHistory().clear(); // the start is the first state, not a step
    MarkShowSaved();
}

void TBaseForm::FormClose()
{
    // Any value other than 1 leaves the settings file as it was.
    if (SettingsBlock[Slot::SaveIniOnClose] == 1)
        SaveIniBlock();
}

void TBaseForm::closeEvent(QCloseEvent* event)
{
    // A quit signal closes without a question: its recovery copy keeps the changes.
    if (!closingBySignal_ && !AskToSaveChanges()) {
        // An ignored close event keeps the window open, and close() then returns false to the
        // "app.quit" command.
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TBaseForm::SpeedButtonRefreshClick()
{
    Commands().run(QStringLiteral("view.refresh"));
}

void TBaseForm::SpeedButtonToolsClick()
{
    // Without an options window the click does nothing.
    if (FormTools) {
        TWindowPlace::of(FormTools, QStringLiteral("FormTools"), [this](const QSize& frame) {
            return CentredOver(frame, frameGeometry());
        })->showPlaced();
        FormTools->activateWindow();
    }
}

void TBaseForm::SpeedButtonColorClick()
{
    // Created at the first request and reused afterwards; as its parent, this window deletes it.
    if (!GuideForm)
        GuideForm = new TGuideForm(this);
    TWindowPlace::of(
        GuideForm, QStringLiteral("GuideForm"),
        [this](const QSize& frame) { return CentredOver(frame, frameGeometry()); }, true)
        ->showPlaced();
    GuideForm->activateWindow();
}

// Works in global coordinates, since the controls have different parents and the simulator is a
// separate window. It reads effects_ and strip_, so both areas must be built first.
QRect TBaseForm::simulatorPlace(const QSize& frame) const
{
    const auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    const QRect preview = global(GroupBoxLaser);
    // The bounding rectangle of the preview, the beam group and the beam switch, treated as one
    // column.
    const QRect column = preview | global(GroupBoxBeam) | global(effects_->beamSwitch());
    const QList<QRect> keepClear = {global(menuBar()), global(ToolBarFile), global(ToolBarEdit),
                                    global(strip_->square()) | global(strip_->bar())};
    const QScreen* s = screen();
    // Without a screen, the area is just the frame's own size at the preview's top left corner.
    const QRect area = s ? s->availableGeometry() : QRect(preview.topLeft(), frame);
    return PlacedBeside(frame, preview, column, keepClear, area);
}

void TBaseForm::SpeedButtonAboutClick()
{
    if (AboutForm)
        RunModal(AboutForm);
}

void TBaseForm::SpeedButtonGLaserClick()
{
    if (WindowGLForm)
        TWindowPlace::of(
            WindowGLForm, QStringLiteral("WindowGLForm"),
            [this](const QSize& frame) { return simulatorPlace(frame); }, true)
            ->showPlaced();
}

void TBaseForm::showFileError(const QString& text)
{
    ShowMessage(this, MessageKind::Error, text);
}
