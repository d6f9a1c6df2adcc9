#include "ui/main_window/base_form.h"

#include "state/lasting_state.h"
#include "core/drawing_colour.h"
#include "core/settings_slots.h"
#include "core/store.h"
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

TBaseForm::TBaseForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("BaseForm"));
    buildShell();
    buildStrip();
    buildRanges();
    buildFigures();
    buildPlayback();
    buildEffects();
    buildSettings();
    buildMenus();
    buildRecentFiles();
    bindToolBars();
    fitClientArea();
    FormCreate();
}

void TBaseForm::fitClientArea()
{
    QRect used;
    for (const QWidget* w : ClientArea->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        used |= w->geometry();
    constexpr int Margin = 8;
    ClientArea->setMinimumSize(used.right() + 1 + Margin, used.bottom() + 1 + Margin);
}

TBaseForm::~TBaseForm() = default;

TSpeedButton* TBaseForm::addToolButton(QToolBar* bar, const char* name, const char* hint)
{
    auto* button = new TSpeedButton(QString::fromLatin1(name), QString(), QString::fromUtf8(hint), bar);
    button->setIcon(ToolGlyph(button->objectName()));
    button->setIconSize(QSize(ToolGlyphSize, ToolGlyphSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addWidget(button);
    return button;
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
    addToolBarBreak(Qt::TopToolBarArea);
    ToolBarEdit = new QToolBar(this);
    ToolBarEdit->setObjectName(QStringLiteral("ToolBarEdit"));
    ToolBarEdit->setMovable(false);
    ToolBarEdit->setFixedHeight(29);
    ToolBarEdit->setIconSize(QSize(ToolGlyphSize, ToolGlyphSize));
    ToolBarEdit->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, ToolBarEdit);

    SpeedButtonNewTape = addToolButton(ToolBarFile, "SpeedButtonNewTape", "Новый фильм ");
    SpeedButtonLoadTape = addToolButton(ToolBarFile, "SpeedButtonLoadTape", "Открыть файл фильма");
    SpeedButtonSaveAsTape = addToolButton(ToolBarFile, "SpeedButtonSaveAsTape", "Сохранить файл фильма под другим именем");
    SpeedButtonSaveTape = addToolButton(ToolBarFile, "SpeedButtonSaveTape", "Сохранить файл фильма с существующем именем");
    ToolBarFile->addSeparator();
    SpeedButtonOpenInsertKadr = addToolButton(ToolBarFile, "SpeedButtonOpenInsertKadr", "Вставить кадр из файла  ");
    SpeedButtonSaveKadr = addToolButton(ToolBarFile, "SpeedButtonSaveKadr", "Записать кадр в файл");
    ToolBarFile->addSeparator();
    SpeedButtonUndo = addToolButton(ToolBarFile, "SpeedButtonUndo", "Вернуть прежнее состояние ");
    SpeedButtonUndo->setEnabled(false);
    SpeedButtonRefresh = addToolButton(ToolBarFile, "SpeedButtonRefresh", "Обновить экран ");
    ToolBarFile->addSeparator();
    SpeedButtonTools = addToolButton(ToolBarFile, "SpeedButtonTools", "Посмотреть опции и параметры");
    SpeedButtonColor = addToolButton(ToolBarFile, "SpeedButtonColor", "Справка по программе ");
    SpeedButtonAbout = addToolButton(ToolBarFile, "SpeedButtonAbout", "О программе");
    ToolBarFile->addSeparator();
    SpeedButtonGLaser = addToolButton(ToolBarFile, "SpeedButtonGLaser", "Включить монитор ИММИТАЦИИ ЛАЗЕРА");
    SpeedButtonNeoUSB = addToolButton(ToolBarFile, "SpeedButtonNeoUSB", "Инициализация USB интерфейса ");

    SpeedButtonCutKadr = addToolButton(ToolBarEdit, "SpeedButtonCutKadr", "Вырезать кадр в буфер");
    SpeedButtonCopyKadrToBuff = addToolButton(ToolBarEdit, "SpeedButtonCopyKadrToBuff", "Копировать кадр в буфер");
    SpeedButtonPasteKadr = addToolButton(ToolBarEdit, "SpeedButtonPasteKadr", "Заменить кадр из буфера ");
    SpeedButtonPasteKadr->setEnabled(false);
    SpeedButtonPasteKadrInsert = addToolButton(ToolBarEdit, "SpeedButtonPasteKadrInsert", "Вставить кадр из буфера");
    SpeedButtonPasteKadrInsert->setEnabled(false);
    ToolBarEdit->addSeparator();
    SpeedButtonClearKadr = addToolButton(ToolBarEdit, "SpeedButtonClearKadr", "Очистить кадр");
    SpeedButtonDelkadr = addToolButton(ToolBarEdit, "SpeedButtonDelkadr", "Удалить кадр");
    SpeedButtonDelUpMax = addToolButton(ToolBarEdit, "SpeedButtonDelUpMax", "Очистить всю ленту дальше последнего кадра ");
    ToolBarEdit->addSeparator();
    SpeedButtonMirrorGor = addToolButton(ToolBarEdit, "SpeedButtonMirrorGor", "Горизонтальное зеркало ");
    SpeedButtonMirrorVert = addToolButton(ToolBarEdit, "SpeedButtonMirrorVert", "Вертикальное зеркало ");
    SpeedButtonRotateTape = addToolButton(ToolBarEdit, "SpeedButtonRotateTape", "Поворот фигуры на 90 град");
    SpeedButtonMadeTapeRotate = addToolButton(ToolBarEdit, "SpeedButtonMadeTapeRotate", "Передвинуть первую точку ");
    SpeedButtonDoubleKadr = addToolButton(ToolBarEdit, "SpeedButtonDoubleKadr", "Дублировать кадр ");
    ToolBarEdit->addSeparator();
    SpeedButtonSdvigLeft = addToolButton(ToolBarEdit, "SpeedButtonSdvigLeft", "Сдвинуть влево");
    SpeedButtonSdvigRgt = addToolButton(ToolBarEdit, "SpeedButtonSdvigRgt", "Сдвинуть вправо");
    SpeedButtonSdvigUp = addToolButton(ToolBarEdit, "SpeedButtonSdvigUp", "Сдвинуть вверх");
    SpeedButtonSdvigDown = addToolButton(ToolBarEdit, "SpeedButtonSdvigDown", "Сдвинуть вниз ");
    ToolBarEdit->addSeparator();
    SpeedButtonKadrMenee = addToolButton(ToolBarEdit, "SpeedButtonKadrMenee", "Уменьшить фигуру");
    SpeedButtonKadrBolse = addToolButton(ToolBarEdit, "SpeedButtonKadrBolse", "Увеличить фигуру ");
    ToolBarEdit->addSeparator();
    SpeedButtonSwapBegEnd = addToolButton(ToolBarEdit, "SpeedButtonSwapBegEnd", "Перевернуть пленку ");
    SpeedButtonCopyGroup = addToolButton(ToolBarEdit, "SpeedButtonCopyGroup", "Копировать группу кадров ");
    SpeedButtonAvtoMorphing = addToolButton(ToolBarEdit, "SpeedButtonAvtoMorphing", "Сглаживание переходов между кадрами ");
    SpeedButtonAvtoMorphing->makeToggle();
    ToolBarEdit->addSeparator();
    for (int i = 0; i < 8; ++i)
        SpeedButtonEdit[i] = addToolButton(ToolBarEdit, qPrintable(QStringLiteral("SpeedButtonEdit%1").arg(i + 1)), "");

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
    const auto addPage = [](QTabWidget* pages, const char* name, const char* caption) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        pages->addTab(page, QString::fromUtf8(caption));
        return page;
    };
    TabSheetCinema = addPage(PageControlMade, "TabSheetCinema", "Лента");
    TabSheetFigures = addPage(PageControlMade, "TabSheetFigures", "Фигуры");
    TabSheetText = addPage(PageControlMade, "TabSheetText", "Teкст");
    TabSheetDebug = addPage(PageControlMade, "TabSheetDebug", "Debug");
    TabSheetKeyboard = addPage(PageControlMade, "TabSheetKeyboard", "Keyboard");
    PageControlMade->setCurrentWidget(TabSheetFigures);

    // The Keyboard page: 45 letter and digit buttons without operations.
    const QString keys = QStringLiteral("1234567890QWERTYUIOPASDFGHJKLZXCVBNM-=[];',./");
    for (int i = 0; i < 45; ++i) {
        const bool effect = i >= 30;
        auto* key = new TSpeedButton(QStringLiteral("SpeedButtonKey%1").arg(i + 1), keys.mid(i, 1),
                                     effect ? QStringLiteral("Правая кнопка мыши - загрузка Эффекта в кнопку")
                                            : QStringLiteral("Правая кнопка мыши - загрузка файла в кнопку"),
                                     TabSheetKeyboard);
        key->setGeometry(8 + (i % 10) * 48, 8 + (i / 10) * 48, 44, 44);
    }

    PageControlEffekt = new QTabWidget(ClientArea);
    PageControlEffekt->setObjectName(QStringLiteral("PageControlEffekt"));
    PageControlEffekt->setGeometry(616, 118, 280, 330);
    TabSheetRotate = addPage(PageControlEffekt, "TabSheetRotate", "Вращение");
    TabSheetMove = addPage(PageControlEffekt, "TabSheetMove", "Движение");
    TabSheetSize = addPage(PageControlEffekt, "TabSheetSize", "Размеры");

    GroupBoxLaser = new QGroupBox(QStringLiteral(" Просмотр "), ClientArea);
    GroupBoxLaser->setObjectName(QStringLiteral("GroupBoxLaser"));
    GroupBoxLaser->setGeometry(904, 6, 100, 100);
    GroupBoxBeam = new QGroupBox(QStringLiteral("Установки луча "), ClientArea);
    GroupBoxBeam->setObjectName(QStringLiteral("GroupBoxBeam"));
    GroupBoxBeam->setGeometry(904, 136, 220, 375);

    StatusBar1 = new TStatusPanels(this);
    setStatusBar(StatusBar1);

    TimerStatusBarInfo = new QTimer(this);
    TimerStatusBarInfo->setObjectName(QStringLiteral("TimerStatusBarInfo"));
    TimerStatusBarInfo->setInterval(2000);
    connect(TimerStatusBarInfo, &QTimer::timeout, this, &TBaseForm::TimerStatusBarInfoTimer);
    TimerStatusBarInfo->start();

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

namespace {
struct MenuItem {
    const char* name;
    const char* caption;
};
} // namespace

void TBaseForm::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    const auto addMenu = [&](const char* name, const char* caption, std::initializer_list<MenuItem> items) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromLatin1(name));
        for (const MenuItem& item : items) {
            QAction* a = menu->addAction(QString::fromUtf8(item.caption));
            a->setObjectName(QString::fromLatin1(item.name));
        }
        return menu;
    };
    addMenu("MenuBlank", " ", {});
    addMenu("MenuFile", "Файл",
            {{"itemNewTape", "Новый фильм"}, {"itemOpenTape", "Открыть фильм"}, {"itemSaveTape", "Сохранить фильм"},
             {"itemSaveAsTape", "Сохранить фильм как..."}, {"itemOpenKadrFile", "Открыть файл кадра"},
             {"itemSaveKadrFile", "Сохранить кадр"}, {"itemExit", "Выход"}});
    addMenu("MenuKadrEditor", "Редактор кадра",
            {{"N65", "Вернуть"}, {"N26", "Вырезать"}, {"N27", "Копировать"}, {"N28", "Заменить"},
             {"N29", "Вставить"}, {"N30", "Очистить"}, {"N31", "Удалить"}});
    addMenu("MenuFigures", "Фигуры",
            {{"itemToTape", "Заносить в ленту"}, {"itemCircle", "Круг"}, {"itemSpiral", "Спираль"},
             {"itemLines", "Линии"}, {"itemGrids", "Сетки"}, {"itemPolygons", "Многоугольники"},
             {"itemStars", "Звезды"}, {"itemRays", "Лучи"}});
    addMenu("MenuKadr", "Кадр",
            {{"N35", "Зеркало вертикально"}, {"N36", "Зеркало горизонтально"}, {"N37", "Поворот кадра"},
             {"N38", "Дублировать кадр"}, {"N44", "Уменьшить "}, {"N45", "Увеличить"},
             {"N48", "Переместь первую точку "}, {"itemRepaintKadr", "Перекрасить"}});
    addMenu("MenuControl", "Управление",
            {{"itemStart", "Пуск"}, {"itemStop", "Стоп"}, {"itemRefresh", "Обновить"},
             {"itemSimulator", "Иммитация лазера"}, {"itemBeamOnOff", "Вкл\\выкл луч лазера"}});
    addMenu("N16", "Лента",
            {{"itemMorphing", "Морфинг 2-х кадров"}, {"itemToVertical", "Превратить в вертикаль"},
             {"itemToHorizontal", "Превратить в горизонталь"}, {"itemToPoint", "Превратить в точку"},
             {"itemReverseTape", "Перевернуть ленту"}, {"itemCopyGroup", "Копировать группу кадров"},
             {"itemNormalizeMin", "Нормализовать по Мин точек"}, {"itemNormalizeMax", "Нормализовать по Мах точек"}});
    addMenu("MenuOptions", "Опции", {{"itemTools", "Окно опций"}});
    addMenu("MenuHelp", "Справка", {{"N51", "О программе"}, {"itemHelp", "Справка"}});

    // The standard keys of the commands, shown in the menus.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"itemNewTape", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"itemOpenTape", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"itemSaveTape", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"itemSaveAsTape", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"N65", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"itemExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& [name, keys] : shortcuts)
        action(QString::fromLatin1(name))->setShortcut(keys);
    action(QStringLiteral("N28"))->setEnabled(false);
    action(QStringLiteral("N29"))->setEnabled(false);
    QAction* toTape = action(QStringLiteral("itemToTape"));
    toTape->setCheckable(true);
    toTape->setChecked(true);
    // The item only shows its check mark: choosing it changes nothing.
    connect(toTape, &QAction::toggled, toTape, [toTape] { toTape->setChecked(true); });
}

QAction* TBaseForm::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void TBaseForm::bindToolBars()
{
    const auto bind = [this](TSpeedButton* button, void (TBaseForm::*handler)()) {
        button->onClick([this, handler] { (this->*handler)(); });
    };
    const auto bindItem = [this](const char* name, void (TBaseForm::*handler)()) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };

    bind(SpeedButtonNewTape, &TBaseForm::SpeedButtonNewTapeClick);
    bind(SpeedButtonLoadTape, &TBaseForm::SpeedButtonLoadTapeClick);
    bind(SpeedButtonSaveAsTape, &TBaseForm::SpeedButtonSaveAsTapeClick);
    bind(SpeedButtonSaveTape, &TBaseForm::SpeedButtonSaveTapeClick);
    bind(SpeedButtonOpenInsertKadr, &TBaseForm::SpeedButtonOpenInsertKadrClick);
    bind(SpeedButtonSaveKadr, &TBaseForm::SpeedButtonSavePicClick);
    bind(SpeedButtonUndo, &TBaseForm::SpeedButtonUndoClick);
    bind(SpeedButtonRefresh, &TBaseForm::SpeedButtonRefreshClick);
    bind(SpeedButtonTools, &TBaseForm::SpeedButtonToolsClick);
    bind(SpeedButtonColor, &TBaseForm::SpeedButtonColorClick);
    bind(SpeedButtonAbout, &TBaseForm::SpeedButtonAboutClick);
    bind(SpeedButtonGLaser, &TBaseForm::SpeedButtonGLaserClick);
    bind(SpeedButtonNeoUSB, &TBaseForm::SpeedButtonNeoUSBClick);

    bind(SpeedButtonCutKadr, &TBaseForm::SpeedButtonCutKadrClick);
    bind(SpeedButtonCopyKadrToBuff, &TBaseForm::SpeedButtonCopyKadrToBuffClick);
    bind(SpeedButtonPasteKadr, &TBaseForm::SpeedButtonPasteKadrClick);
    bind(SpeedButtonPasteKadrInsert, &TBaseForm::SpeedButtonPasteKadrInsertClick);
    bind(SpeedButtonClearKadr, &TBaseForm::SpeedButtonClearKadrClick);
    bind(SpeedButtonDelkadr, &TBaseForm::SpeedButtonDelkadrClick);
    bind(SpeedButtonDelUpMax, &TBaseForm::SpeedButtonDelUpMaxClick);
    bind(SpeedButtonMirrorGor, &TBaseForm::SpeedButtonMirrorGorClick);
    bind(SpeedButtonMirrorVert, &TBaseForm::SpeedButtonMirrorVertClick);
    bind(SpeedButtonRotateTape, &TBaseForm::SpeedButtonRotateTapeClick);
    bind(SpeedButtonDoubleKadr, &TBaseForm::SpeedButtonDoubleKadrClick);
    bind(SpeedButtonSdvigLeft, &TBaseForm::SpeedButtonSdvigLeftClick);
    bind(SpeedButtonSdvigRgt, &TBaseForm::SpeedButtonSdvigRgtClick);
    bind(SpeedButtonSdvigUp, &TBaseForm::SpeedButtonSdvigUpClick);
    bind(SpeedButtonSdvigDown, &TBaseForm::SpeedButtonSdvigDownClick);
    bind(SpeedButtonKadrMenee, &TBaseForm::SpeedButtonKadrMeneeClick);
    bind(SpeedButtonKadrBolse, &TBaseForm::SpeedButtonKadrBolseClick);
    bind(SpeedButtonSwapBegEnd, &TBaseForm::SpeedButtonSwapBegEndClick);
    bind(SpeedButtonCopyGroup, &TBaseForm::SpeedButtonCopyGroupClick);

    bindItem("itemNewTape", &TBaseForm::SpeedButtonNewTapeClick);
    bindItem("itemOpenTape", &TBaseForm::SpeedButtonLoadTapeClick);
    bindItem("itemSaveTape", &TBaseForm::SpeedButtonSaveTapeClick);
    bindItem("itemSaveAsTape", &TBaseForm::SpeedButtonSaveAsTapeClick);
    bindItem("itemOpenKadrFile", &TBaseForm::SpeedButtonOpenInsertKadrClick);
    bindItem("itemSaveKadrFile", &TBaseForm::SpeedButtonSavePicClick);
    connect(action(QStringLiteral("itemExit")), &QAction::triggered, this, &QWidget::close);
    bindItem("N65", &TBaseForm::SpeedButtonUndoClick);
    bindItem("N26", &TBaseForm::SpeedButtonCutKadrClick);
    bindItem("N27", &TBaseForm::SpeedButtonCopyKadrToBuffClick);
    bindItem("N28", &TBaseForm::SpeedButtonPasteKadrClick);
    bindItem("N29", &TBaseForm::SpeedButtonPasteKadrInsertClick);
    bindItem("N30", &TBaseForm::SpeedButtonClearKadrClick);
    bindItem("N31", &TBaseForm::SpeedButtonDelkadrClick);
    bindItem("N35", &TBaseForm::SpeedButtonMirrorVertClick);
    bindItem("N36", &TBaseForm::SpeedButtonMirrorGorClick);
    bindItem("N37", &TBaseForm::SpeedButtonRotateTapeClick);
    bindItem("N38", &TBaseForm::SpeedButtonDoubleKadrClick);
    bindItem("N44", &TBaseForm::SpeedButtonKadrMeneeClick);
    bindItem("N45", &TBaseForm::SpeedButtonKadrBolseClick);
    bindItem("itemStart", &TBaseForm::itemStartClick);
    bindItem("itemStop", &TBaseForm::itemStopClick);
    bindItem("itemRefresh", &TBaseForm::SpeedButtonRefreshClick);
    bindItem("itemSimulator", &TBaseForm::SpeedButtonGLaserClick);
    bindItem("itemBeamOnOff", &TBaseForm::itemBeamOnOffClick);
    bindItem("itemRepaintKadr", &TBaseForm::itemRepaintKadrClick);
    bindItem("itemTools", &TBaseForm::SpeedButtonToolsClick);
    bindItem("N51", &TBaseForm::SpeedButtonAboutClick);
    bindItem("itemHelp", &TBaseForm::SpeedButtonColorClick);
    action(QStringLiteral("itemHelp"))->setShortcut(QKeySequence::HelpContents);
}

void TBaseForm::info(const QString& message)
{
    if (StatusBar1->panel(6) != message) { // the animated figure repeats its text 33 times a second
        StatusBar1->setPanel(6, message);
        StatusBar1->panelLabel(6)->repaint(); // shown at once, also before a long load
    }
    if (!TimerStatusBarInfo->isActive()) // a second message does not extend the time
        TimerStatusBarInfo->start();
    FullCinema();
}

void TBaseForm::TimerStatusBarInfoTimer()
{
    setWindowTitle(TitlePrefix + QLatin1Char('[') + TitleFileName + QLatin1Char(']'));
    StatusBar1->setPanel(6, QString());
    TimerStatusBarInfo->stop();
}

void TBaseForm::FormCreate()
{
    LoadDrawingColour();
    ShowDrawingColour();
    ClearStoreAtStartUp();
    LoadIniBlock();
    OpenDialogPic = {QStringLiteral("OpenDialogPic"), QStringLiteral("Лазерные фигуры|*.ilz"), QStringLiteral("ilz"),
                     QStringLiteral(".\\*.ilz")};
    SaveDialogPic = {QStringLiteral("SaveDialogPic"), QStringLiteral("Лазерные фигуры|*.ilz"), QStringLiteral("ilz"),
                     QStringLiteral(".\\image001.ilz")};
    OpenDialogTape = {QStringLiteral("OpenDialogTape"), TapeOpenFilter, QStringLiteral("alz"), QStringLiteral(".\\*.alz")};
    SaveDialogTape = {QStringLiteral("SaveDialogTape"), TapeSaveFilter, QStringLiteral("alz"),
                      QStringLiteral(".\\anima001.alz")};
    setWindowTitle(TitlePrefix + QLatin1Char('[') + TitleFileName + QLatin1Char(']'));
    SettingsBlock[Slot::BeamPosX] = 127;
    SettingsBlock[Slot::BeamPosY] = 127;
    SettingsBlock[Slot::BeamSizeX] = 250;
    SettingsBlock[Slot::BeamSizeY] = 250;
    SettingsBlock[Slot::BeamSpeed] = 230;
    SettingsBlock[Slot::BeamRotate] = 127;
    CurrentKadr = 0;
    LastKadr = 0;
    ReturnAllScroll();
    FullCinema();
    MarkShowSaved();
}

void TBaseForm::FormClose()
{
    if (SettingsBlock[Slot::SaveIniOnClose] == 1)
        SaveIniBlock();
}

void TBaseForm::closeEvent(QCloseEvent* event)
{
    // A quit signal closes without a question: its recovery copy keeps the changes.
    if (!closingBySignal_ && !AskToSaveChanges()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TBaseForm::SpeedButtonRefreshClick()
{
    if (CurrentKadr > LastKadr)
        LastKadr = CurrentKadr;
    NormalizaciaSpinEditCross();
    TapeToMade(CurrentKadr);
    if (WindowGLForm)
        WindowGLForm->forceRedraw();
    ReturnAllScroll();
    FullCinema();
}

void TBaseForm::SpeedButtonToolsClick()
{
    if (FormTools) {
        TWindowPlace::of(FormTools, QStringLiteral("FormTools"), [this](const QSize& frame) {
            return CentredOver(frame, frameGeometry());
        })->showPlaced();
        FormTools->activateWindow();
    }
}

void TBaseForm::SpeedButtonColorClick()
{
    if (!GuideForm)
        GuideForm = new TGuideForm(this);
    TWindowPlace::of(
        GuideForm, QStringLiteral("GuideForm"),
        [this](const QSize& frame) { return CentredOver(frame, frameGeometry()); }, true)
        ->showPlaced();
    GuideForm->activateWindow();
}

QRect TBaseForm::simulatorPlace(const QSize& frame) const
{
    const auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    const QRect preview = global(GroupBoxLaser);
    const QRect column = preview | global(GroupBoxBeam) | global(SpeedButtonLaserOn);
    const QList<QRect> keepClear = {global(menuBar()), global(ToolBarFile), global(ToolBarEdit),
                                    global(ShapeCinema) | global(ScrollBarTape)};
    const QScreen* s = screen();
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
