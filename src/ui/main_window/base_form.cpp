#include "ui/main_window/base_form.h"
#include "ui/main_window/effects_area.h"

#include "state/lasting_state.h"
#include "core/drawing_colour.h"
#include "core/settings_slots.h"
#include "core/store.h"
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
    QRect used;
    for (const QWidget* w : ClientArea->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        used |= w->geometry();
    constexpr int Margin = 8;
    ClientArea->setMinimumSize(used.right() + 1 + Margin, used.bottom() + 1 + Margin);
}

void TBaseForm::attachBarFields()
{
    // Every bar that sets a value (all but the frame bar) gives the right end of
    // its place to a field for three digits, the most any of them takes:
    // "ScrollBarGorzStat" gets "SpinEditGorzStat".
    for (TScrollBar* bar : ClientArea->findChildren<TScrollBar*>()) {
        if (bar == ScrollBarTape)
            continue;
        QString name = bar->objectName();
        name.replace(QLatin1String("ScrollBar"), QLatin1String("SpinEdit"));
        auto* field = new TBarField(name, bar, bar->parentWidget());
        field->setToolTip(bar->toolTip());
        const int width = field->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12;
        const QRect place = bar->geometry();
        bar->setGeometry(place.x(), place.y(), place.width() - width - 2, place.height());
        field->setGeometry(place.right() + 1 - width, place.y() - 1, width, place.height() + 2);
        field->show();
    }
}

TBaseForm::~TBaseForm()
{
    ShowHistory().changed = nullptr;
}

TSpeedButton* TBaseForm::addToolButton(QToolBar* bar, const char* name, const char* hint)
{
    auto* button = new TSpeedButton(QString::fromLatin1(name), QString(), tr(hint), bar);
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

    SpeedButtonNewTape = addToolButton(ToolBarFile, "SpeedButtonNewTape", QT_TR_NOOP("Новый фильм "));
    SpeedButtonLoadTape = addToolButton(ToolBarFile, "SpeedButtonLoadTape", QT_TR_NOOP("Открыть файл фильма"));
    SpeedButtonSaveAsTape = addToolButton(ToolBarFile, "SpeedButtonSaveAsTape", QT_TR_NOOP("Сохранить файл фильма под другим именем"));
    SpeedButtonSaveTape = addToolButton(ToolBarFile, "SpeedButtonSaveTape", QT_TR_NOOP("Сохранить файл фильма с существующем именем"));
    ToolBarFile->addSeparator();
    SpeedButtonOpenInsertKadr = addToolButton(ToolBarFile, "SpeedButtonOpenInsertKadr", QT_TR_NOOP("Вставить кадр из файла  "));
    SpeedButtonSaveKadr = addToolButton(ToolBarFile, "SpeedButtonSaveKadr", QT_TR_NOOP("Записать кадр в файл"));
    ToolBarFile->addSeparator();
    SpeedButtonUndo = addToolButton(ToolBarFile, "SpeedButtonUndo", QT_TR_NOOP("Вернуть прежнее состояние "));
    SpeedButtonUndo->setEnabled(false);
    SpeedButtonRefresh = addToolButton(ToolBarFile, "SpeedButtonRefresh", QT_TR_NOOP("Обновить экран "));
    ToolBarFile->addSeparator();
    SpeedButtonTools = addToolButton(ToolBarFile, "SpeedButtonTools", QT_TR_NOOP("Посмотреть опции и параметры"));
    SpeedButtonColor = addToolButton(ToolBarFile, "SpeedButtonColor", QT_TR_NOOP("Справка по программе "));
    SpeedButtonAbout = addToolButton(ToolBarFile, "SpeedButtonAbout", QT_TR_NOOP("О программе"));
    ToolBarFile->addSeparator();
    SpeedButtonGLaser = addToolButton(ToolBarFile, "SpeedButtonGLaser", QT_TR_NOOP("Включить монитор ИММИТАЦИИ ЛАЗЕРА"));
    SpeedButtonNeoUSB = addToolButton(ToolBarFile, "SpeedButtonNeoUSB", QT_TR_NOOP("Инициализация USB интерфейса "));

    SpeedButtonCutKadr = addToolButton(ToolBarEdit, "SpeedButtonCutKadr", QT_TR_NOOP("Вырезать кадр в буфер"));
    SpeedButtonCopyKadrToBuff = addToolButton(ToolBarEdit, "SpeedButtonCopyKadrToBuff", QT_TR_NOOP("Копировать кадр в буфер"));
    SpeedButtonPasteKadr = addToolButton(ToolBarEdit, "SpeedButtonPasteKadr", QT_TR_NOOP("Заменить кадр из буфера "));
    SpeedButtonPasteKadr->setEnabled(false);
    SpeedButtonPasteKadrInsert = addToolButton(ToolBarEdit, "SpeedButtonPasteKadrInsert", QT_TR_NOOP("Вставить кадр из буфера"));
    SpeedButtonPasteKadrInsert->setEnabled(false);
    ToolBarEdit->addSeparator();
    SpeedButtonClearKadr = addToolButton(ToolBarEdit, "SpeedButtonClearKadr", QT_TR_NOOP("Очистить кадр"));
    SpeedButtonDelkadr = addToolButton(ToolBarEdit, "SpeedButtonDelkadr", QT_TR_NOOP("Удалить кадр"));
    SpeedButtonDelUpMax = addToolButton(ToolBarEdit, "SpeedButtonDelUpMax", QT_TR_NOOP("Очистить всю ленту дальше последнего кадра "));
    ToolBarEdit->addSeparator();
    SpeedButtonMirrorGor = addToolButton(ToolBarEdit, "SpeedButtonMirrorGor", QT_TR_NOOP("Горизонтальное зеркало "));
    SpeedButtonMirrorVert = addToolButton(ToolBarEdit, "SpeedButtonMirrorVert", QT_TR_NOOP("Вертикальное зеркало "));
    SpeedButtonRotateTape = addToolButton(ToolBarEdit, "SpeedButtonRotateTape", QT_TR_NOOP("Поворот фигуры на 90 град"));
    SpeedButtonMadeTapeRotate = addToolButton(ToolBarEdit, "SpeedButtonMadeTapeRotate", QT_TR_NOOP("Передвинуть первую точку "));
    SpeedButtonDoubleKadr = addToolButton(ToolBarEdit, "SpeedButtonDoubleKadr", QT_TR_NOOP("Дублировать кадр "));
    ToolBarEdit->addSeparator();
    SpeedButtonSdvigLeft = addToolButton(ToolBarEdit, "SpeedButtonSdvigLeft", QT_TR_NOOP("Сдвинуть влево"));
    SpeedButtonSdvigRgt = addToolButton(ToolBarEdit, "SpeedButtonSdvigRgt", QT_TR_NOOP("Сдвинуть вправо"));
    SpeedButtonSdvigUp = addToolButton(ToolBarEdit, "SpeedButtonSdvigUp", QT_TR_NOOP("Сдвинуть вверх"));
    SpeedButtonSdvigDown = addToolButton(ToolBarEdit, "SpeedButtonSdvigDown", QT_TR_NOOP("Сдвинуть вниз "));
    ToolBarEdit->addSeparator();
    SpeedButtonKadrMenee = addToolButton(ToolBarEdit, "SpeedButtonKadrMenee", QT_TR_NOOP("Уменьшить фигуру"));
    SpeedButtonKadrBolse = addToolButton(ToolBarEdit, "SpeedButtonKadrBolse", QT_TR_NOOP("Увеличить фигуру "));
    ToolBarEdit->addSeparator();
    SpeedButtonSwapBegEnd = addToolButton(ToolBarEdit, "SpeedButtonSwapBegEnd", QT_TR_NOOP("Перевернуть пленку "));
    SpeedButtonCopyGroup = addToolButton(ToolBarEdit, "SpeedButtonCopyGroup", QT_TR_NOOP("Копировать группу кадров "));
    SpeedButtonAvtoMorphing = addToolButton(ToolBarEdit, "SpeedButtonAvtoMorphing", QT_TR_NOOP("Сглаживание переходов между кадрами "));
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
        pages->addTab(page, TBaseForm::tr(caption));
        return page;
    };
    TabSheetCinema = addPage(PageControlMade, "TabSheetCinema", QT_TR_NOOP("Лента"));
    TabSheetFigures = addPage(PageControlMade, "TabSheetFigures", QT_TR_NOOP("Фигуры"));
    TabSheetText = addPage(PageControlMade, "TabSheetText", QT_TR_NOOP("Teкст"));
    TabSheetDebug = addPage(PageControlMade, "TabSheetDebug", "Debug");
    TabSheetKeyboard = addPage(PageControlMade, "TabSheetKeyboard", "Keyboard");
    PageControlMade->setCurrentWidget(TabSheetFigures);

    // The Keyboard page: 45 letter and digit buttons without operations.
    const QString keys = QStringLiteral("1234567890QWERTYUIOPASDFGHJKLZXCVBNM-=[];',./");
    for (int i = 0; i < 45; ++i) {
        const bool effect = i >= 30;
        auto* key = new TSpeedButton(QStringLiteral("SpeedButtonKey%1").arg(i + 1), keys.mid(i, 1),
                                     effect ? tr("Правая кнопка мыши - загрузка Эффекта в кнопку")
                                            : tr("Правая кнопка мыши - загрузка файла в кнопку"),
                                     TabSheetKeyboard);
        key->setGeometry(8 + (i % 10) * 48, 8 + (i / 10) * 48, 44, 44);
    }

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
        QMenu* menu = bar->addMenu(tr(caption));
        menu->setObjectName(QString::fromLatin1(name));
        for (const MenuItem& item : items) {
            QAction* a = menu->addAction(tr(item.caption));
            a->setObjectName(QString::fromLatin1(item.name));
        }
        return menu;
    };
    addMenu("MenuBlank", " ", {});
    addMenu("MenuFile", QT_TR_NOOP("Файл"),
            {{"itemNewTape", QT_TR_NOOP("Новый фильм")}, {"itemOpenTape", QT_TR_NOOP("Открыть фильм")}, {"itemSaveTape", QT_TR_NOOP("Сохранить фильм")},
             {"itemSaveAsTape", QT_TR_NOOP("Сохранить фильм как...")}, {"itemOpenKadrFile", QT_TR_NOOP("Открыть файл кадра")},
             {"itemSaveKadrFile", QT_TR_NOOP("Сохранить кадр")}, {"itemExit", QT_TR_NOOP("Выход")}});
    addMenu("MenuKadrEditor", QT_TR_NOOP("Редактор кадра"),
            {{"N65", QT_TR_NOOP("Вернуть")}, {"itemRedo", QT_TR_NOOP("Повторить")}, {"N26", QT_TR_NOOP("Вырезать")}, {"N27", QT_TR_NOOP("Копировать")}, {"N28", QT_TR_NOOP("Заменить")},
             {"N29", QT_TR_NOOP("Вставить")}, {"N30", QT_TR_NOOP("Очистить")}, {"N31", QT_TR_NOOP("Удалить")}});
    addMenu("MenuFigures", QT_TR_NOOP("Фигуры"),
            {{"itemToTape", QT_TR_NOOP("Заносить в ленту")}, {"itemCircle", QT_TR_NOOP("Круг")}, {"itemSpiral", QT_TR_NOOP("Спираль")},
             {"itemLines", QT_TR_NOOP("Линии")}, {"itemGrids", QT_TR_NOOP("Сетки")}, {"itemPolygons", QT_TR_NOOP("Многоугольники")},
             {"itemStars", QT_TR_NOOP("Звезды")}, {"itemRays", QT_TR_NOOP("Лучи")}});
    addMenu("MenuKadr", QT_TR_NOOP("Кадр"),
            {{"N35", QT_TR_NOOP("Зеркало вертикально")}, {"N36", QT_TR_NOOP("Зеркало горизонтально")}, {"N37", QT_TR_NOOP("Поворот кадра")},
             {"N38", QT_TR_NOOP("Дублировать кадр")}, {"N44", QT_TR_NOOP("Уменьшить ")}, {"N45", QT_TR_NOOP("Увеличить")},
             {"N48", QT_TR_NOOP("Переместь первую точку ")}, {"itemRepaintKadr", QT_TR_NOOP("Перекрасить")}});
    addMenu("MenuControl", QT_TR_NOOP("Управление"),
            {{"itemStart", QT_TR_NOOP("Пуск")}, {"itemStop", QT_TR_NOOP("Стоп")}, {"itemRefresh", QT_TR_NOOP("Обновить")},
             {"itemSimulator", QT_TR_NOOP("Иммитация лазера")}, {"itemBeamOnOff", QT_TR_NOOP("Вкл\\выкл луч лазера")}});
    addMenu("N16", QT_TR_NOOP("Лента"),
            {{"itemMorphing", QT_TR_NOOP("Морфинг 2-х кадров")}, {"itemToVertical", QT_TR_NOOP("Превратить в вертикаль")},
             {"itemToHorizontal", QT_TR_NOOP("Превратить в горизонталь")}, {"itemToPoint", QT_TR_NOOP("Превратить в точку")},
             {"itemReverseTape", QT_TR_NOOP("Перевернуть ленту")}, {"itemCopyGroup", QT_TR_NOOP("Копировать группу кадров")},
             {"itemNormalizeMin", QT_TR_NOOP("Нормализовать по Мин точек")}, {"itemNormalizeMax", QT_TR_NOOP("Нормализовать по Мах точек")}});
    addMenu("MenuOptions", QT_TR_NOOP("Опции"), {{"itemTools", QT_TR_NOOP("Окно опций")}});
    addMenu("MenuHelp", QT_TR_NOOP("Справка"), {{"N51", QT_TR_NOOP("О программе")}, {"itemHelp", QT_TR_NOOP("Справка")}});

    // The standard keys of the commands, shown in the menus.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"itemNewTape", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"itemOpenTape", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"itemSaveTape", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"itemSaveAsTape", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"N65", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"N26", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"N27", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"N29", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"itemExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& [name, keys] : shortcuts)
        action(QString::fromLatin1(name))->setShortcut(keys);
    // Replace and insert are enabled with their tool-bar buttons, by the first copy or cut.
    action(QStringLiteral("N28"))->setEnabled(false);
    action(QStringLiteral("N29"))->setEnabled(false);
    // The item only shows its check mark: a figure always goes into the current frame.
    QAction* toTape = action(QStringLiteral("itemToTape"));
    toTape->setCheckable(true);
    toTape->setChecked(true);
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
    bindItem("itemRedo", &TBaseForm::itemRedoClick);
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

    // The figure items press the figure buttons: the same command, and the
    // button of the chosen kind goes down as after a click on it.
    const std::pair<const char*, TSpeedButton*> figureItems[] = {
        {"itemCircle", SpeedButtonCucle},    {"itemSpiral", SpeedButtonSpiral},
        {"itemLines", SpeedButtonHotStat},   {"itemGrids", SpeedButtonSetka},
        {"itemPolygons", SpeedButtonMnogoUglov}, {"itemStars", SpeedButtonStars},
        {"itemRays", SpeedButtonPikaFig},
    };
    for (const auto& [name, button] : figureItems)
        connect(action(QString::fromLatin1(name)), &QAction::triggered, button, &QAbstractButton::click);

    disableControlsWithoutOperation();
}

void TBaseForm::disableControlsWithoutOperation()
{
    // Controls that have no operation yet are shown disabled, with their captions
    // and hints, never as live controls. ("Закрыть меню" closes the popup as any
    // item does; the Keyboard page keeps its buttons.)
    for (const char* name : {"itemToTape", "N48", "itemMorphing", "itemToVertical", "itemToHorizontal", "itemToPoint",
                             "itemReverseTape", "itemCopyGroup", "itemNormalizeMin", "itemNormalizeMax", "itemBegCopy"})
        action(QString::fromLatin1(name))->setEnabled(false);
    menuBar()->findChild<QMenu*>(QStringLiteral("MenuBlank"))->menuAction()->setEnabled(false);
    for (TSpeedButton* button : {SpeedButtonMadeTapeRotate, SpeedButtonAvtoMorphing, SpeedButton15})
        button->setEnabled(false);
    for (TSpeedButton* button : SpeedButtonEdit)
        button->setEnabled(false);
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
    ShowTitle(true);
    StatusBar1->setPanel(6, QString());
    TimerStatusBarInfo->stop();
}

void TBaseForm::FormCreate()
{
    LoadDrawingColour();
    ShowDrawingColour();
    ClearStoreAtStartUp();
    LoadIniBlock();
    OpenDialogPic = {QStringLiteral("OpenDialogPic"), tr("Лазерные фигуры|*.ilz"), QStringLiteral("ilz"),
                     QStringLiteral(".\\*.ilz")};
    SaveDialogPic = {QStringLiteral("SaveDialogPic"), tr("Лазерные фигуры|*.ilz"), QStringLiteral("ilz"),
                     QStringLiteral(".\\image001.ilz")};
    OpenDialogTape = {QStringLiteral("OpenDialogTape"), TapeOpenFilter(), QStringLiteral("alz"), QStringLiteral(".\\*.alz")};
    SaveDialogTape = {QStringLiteral("SaveDialogTape"), TapeSaveFilter(), QStringLiteral("alz"),
                      QStringLiteral(".\\anima001.alz")};
    ShowTitle(true);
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
    ShowHistory().clear(); // the start is the first state, not a step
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
    UndoStep step(QT_TR_NOOP("Обновить экран "));
    step.settings(); // the controls write back what they can show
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
    const QRect column = preview | global(GroupBoxBeam) | global(effects_->beamSwitch());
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
