// The tool bars, the main menu and the strip's menu, built from the command
// table: the window lists only the order of each bar and menu; every caption,
// hint, key and objectName comes from the command. Every button and item runs
// its command by id, and shows it disabled while the command has no body or
// may not run now.
#include "document/command_table.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/control_map_form.h"
#include "ui/main_window/strip_area.h"
#include "ui/toolkit/tool_glyphs.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <utility>

namespace {
// One place in a bar or a menu: a command's id, or a separator (nullptr).
using Places = std::initializer_list<const char*>;
constexpr const char* Separator = nullptr;

const Places FileBar = {
    "show.new",         "show.open",     "show.saveAs",  "show.save",        Separator,
    "frame.openInsert", "frame.save",    Separator,      "edit.undo",        "view.refresh",
    Separator,          "window.options", "window.guide", "window.about",     Separator,
    "window.simulator", "window.laserOutput",
};
const Places EditBar = {
    "frame.cut",          "frame.copy",         "frame.paste",           "frame.pasteInsert",
    Separator,            "frame.clear",        "frame.delete",          "show.clearBeyondLast",
    Separator,            "range.mirrorHorizontal", "range.mirrorVertical", "range.rotate90",
    "frame.moveFirstPoint", "frame.duplicate",  Separator,               "range.shiftLeft",
    "range.shiftRight",   "range.shiftUp",      "range.shiftDown",       Separator,
    "range.smaller",      "range.bigger",       Separator,               "range.reverse",
    "range.copy",         "range.smoothTransitions", Separator,
};

struct MenuPlaces {
    const char* name;
    const char* caption;
    Places items;
    // An item first that only shows something and runs no command.
    const char* shownItem = nullptr;
    const char* shownCaption = nullptr;
};
const MenuPlaces MainMenus[] = {
    {"MenuBlank", " ", {}},
    {"MenuFile", QT_TRANSLATE_NOOP("TBaseForm", "Файл"),
     {"show.new", "show.open", "show.save", "show.saveAs", "frame.openInsert", "frame.save", "app.quit"}},
    {"MenuKadrEditor", QT_TRANSLATE_NOOP("TBaseForm", "Редактор кадра"),
     {"edit.undo", "edit.redo", "frame.cut", "frame.copy", "frame.paste", "frame.pasteInsert", "frame.clear",
      "frame.delete"}},
    {"MenuFigures", QT_TRANSLATE_NOOP("TBaseForm", "Фигуры"),
     {"figure.circle", "figure.spiral", "figure.hotLine", "figure.grid", "figure.polygon", "figure.star",
      "figure.rays"},
     "itemToTape", QT_TRANSLATE_NOOP("TBaseForm", "Заносить в ленту")},
    {"MenuKadr", QT_TRANSLATE_NOOP("TBaseForm", "Кадр"),
     {"range.mirrorVertical", "range.mirrorHorizontal", "range.rotate90", "frame.duplicate", "range.smaller",
      "range.bigger", "frame.moveFirstPoint", "frame.repaint", "frame.optimiseOrder"}},
    {"MenuControl", QT_TRANSLATE_NOOP("TBaseForm", "Управление"),
     {"playback.start", "playback.stop", "view.refresh", "window.simulator", "window.cueGrid", "window.timeline",
      "output.beam"}},
    {"N16", QT_TRANSLATE_NOOP("TBaseForm", "Лента"),
     {"range.morph", "range.toVertical", "range.toHorizontal", "range.toPoint", "tape.reverse", "tape.copyGroup",
      "range.normalizeMin", "range.normalizeMax"}},
    {"MenuOptions", QT_TRANSLATE_NOOP("TBaseForm", "Опции"), {"window.options", "window.controlMap"}},
    {"MenuHelp", QT_TRANSLATE_NOOP("TBaseForm", "Справка"), {"window.about", "window.guide"}},
};

// The strip's menu: the submenu "Кадр --", then its items with the separators'
// own objectNames.
const Places StripFrameMenu = {"strip.markStart", "strip.markFinish", "strip.markCopyStart", "strip.setLast"};
struct StripPlace {
    const char* id;        // nullptr: a separator
    const char* separator; // its objectName
};
const StripPlace StripMenu[] = {
    {nullptr, "N9"},           {"frame.openInsert", nullptr}, {nullptr, "N11"},
    {"frame.copy", nullptr},   {"frame.pasteInsert", nullptr}, {"frame.paste", nullptr},
    {"frame.delete", nullptr}, {"frame.clear", nullptr},      {"frame.repaint", nullptr},
    {nullptr, "N4"},           {"strip.toFirst", nullptr},    {"strip.toLast", nullptr},
    {nullptr, "N8"},
};

bool IsToolButton(const QString& objectName)
{
    return objectName.startsWith(QLatin1String("SpeedButton"));
}

// A command's controls are listed button first, then its main-menu item, then
// its strip item: the bar takes the first button, the main menu the first
// item, the strip the last.
QString ControlIn(const Command& c, bool toolBar, bool strip)
{
    QString found;
    for (const QString& name : c.controls) {
        if (IsToolButton(name) != toolBar)
            continue;
        found = name;
        if (!strip)
            break;
    }
    return found;
}

const Command& Listed(const char* id)
{
    const Command* c = Commands().find(QString::fromLatin1(id));
    Q_ASSERT_X(c, "command list", id);
    return *c;
}

void SetEnabled(QObject* control, bool on)
{
    if (auto* a = qobject_cast<QAction*>(control))
        a->setEnabled(on);
    else if (auto* w = qobject_cast<QWidget*>(control))
        w->setEnabled(on);
}

// The commands whose bodies are this window's: its other windows and quitting.
const char* const WindowCommands[] = {"window.options", "window.guide",       "window.about",
                                      "window.simulator", "window.laserOutput", "window.controlMap", "app.quit"};
} // namespace

TSpeedButton* TBaseForm::addToolButton(QToolBar* bar, const QString& name, const QString& hint)
{
    auto* button = new TSpeedButton(name, QString(), hint, bar);
    button->setIcon(ToolGlyph(button->objectName()));
    button->setIconSize(QSize(ToolGlyphSize, ToolGlyphSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addWidget(button);
    return button;
}

void TBaseForm::buildToolBars()
{
    const auto fill = [this](QToolBar* bar, const Places& places) {
        for (const char* id : places) {
            if (!id) {
                bar->addSeparator();
                continue;
            }
            const Command& c = Listed(id);
            TSpeedButton* button = addToolButton(bar, ControlIn(c, true, false), c.hintTranslated());
            commandControls_.push_back({c.id, button});
        }
    };
    fill(ToolBarFile, FileBar);
    fill(ToolBarEdit, EditBar);
    // The edit bar ends in eight buttons that no command has yet.
    for (int i = 0; i < 8; ++i)
        SpeedButtonEdit[size_t(i)] = addToolButton(ToolBarEdit, QStringLiteral("SpeedButtonEdit%1").arg(i + 1), QString());

    // The buttons whose hints the window changes: the undo button's and the paste buttons'.
    for (auto [name, button] : {std::pair{"SpeedButtonUndo", &SpeedButtonUndo},
                                std::pair{"SpeedButtonPasteKadr", &SpeedButtonPasteKadr},
                                std::pair{"SpeedButtonPasteKadrInsert", &SpeedButtonPasteKadrInsert}}) {
        *button = findChild<TSpeedButton*>(QString::fromLatin1(name));
        Q_ASSERT_X(*button, "tool bars", name);
    }
    findChild<TSpeedButton*>(QStringLiteral("SpeedButtonAvtoMorphing"))->makeToggle();
}

QAction* TBaseForm::addCommandItem(QMenu* menu, const Command& c, bool inStrip)
{
    QAction* item = menu->addAction(inStrip ? c.stripTextTranslated() : c.textTranslated());
    item->setObjectName(ControlIn(c, false, inStrip));
    const QList<QKeySequence>& keys = inStrip ? c.stripShortcuts : c.shortcuts;
    if (!keys.isEmpty()) {
        item->setShortcuts(keys);
        if (inStrip)
            addAction(item); // the strip's keys act from anywhere in the main window
    }
    commandControls_.push_back({c.id, item});
    return item;
}

void TBaseForm::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuPlaces& m : MainMenus) {
        QMenu* menu = bar->addMenu(tr(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        if (m.shownItem)
            menu->addAction(tr(m.shownCaption))->setObjectName(QString::fromLatin1(m.shownItem));
        for (const char* id : m.items)
            addCommandItem(menu, Listed(id), false);
    }
    // The item only shows its check mark: a figure always goes into the current frame.
    QAction* toTape = action(QStringLiteral("itemToTape"));
    toTape->setCheckable(true);
    toTape->setChecked(true);
}

void TBaseForm::buildStripMenu()
{
    QMenu* nomer = strip_->menu()->addMenu(tr("Кадр --"));
    nomer->setObjectName(QStringLiteral("PopurNomerKadra"));
    nomer->menuAction()->setObjectName(QStringLiteral("PopurNomerKadra"));
    for (const char* id : StripFrameMenu)
        addCommandItem(nomer, Listed(id), true);
    for (const StripPlace& p : StripMenu) {
        if (p.id)
            addCommandItem(strip_->menu(), Listed(p.id), true);
        else
            strip_->menu()->addSeparator()->setObjectName(QString::fromLatin1(p.separator));
    }
    // It closes the menu as any item does, and runs nothing.
    strip_->menu()->addAction(tr("Закрыть меню"))->setObjectName(QStringLiteral("N7"));
}

void TBaseForm::bindToolBars()
{
    CommandTable& table = Commands();
    using Handler = void (TBaseForm::*)();
    const auto body = [this](Handler handler) {
        return [this, handler](const CommandArgs&) {
            (this->*handler)();
            return true;
        };
    };
    table.setRun(QStringLiteral("window.options"), body(&TBaseForm::SpeedButtonToolsClick));
    table.setRun(QStringLiteral("window.guide"), body(&TBaseForm::SpeedButtonColorClick));
    table.setRun(QStringLiteral("window.about"), body(&TBaseForm::SpeedButtonAboutClick));
    table.setRun(QStringLiteral("window.simulator"), body(&TBaseForm::SpeedButtonGLaserClick));
    table.setRun(QStringLiteral("window.laserOutput"), body(&TBaseForm::SpeedButtonNeoUSBClick));
    table.setRun(QStringLiteral("window.controlMap"), [this](const CommandArgs&) {
        ShowControlMapWindow(this);
        return true;
    });
    table.setRun(QStringLiteral("app.quit"), [this](const CommandArgs&) { return close(); });

    // Commands whose bodies have not moved below the window yet run the
    // window's handler (the handler then stays the entry point).
    const std::pair<const char*, Handler> handlers[] = {
        {"show.new", &TBaseForm::SpeedButtonNewTapeClick},
        {"show.open", &TBaseForm::SpeedButtonLoadTapeClick},
        {"show.save", &TBaseForm::SpeedButtonSaveTapeClick},
        {"show.saveAs", &TBaseForm::SpeedButtonSaveAsTapeClick},
        {"frame.openInsert", &TBaseForm::SpeedButtonOpenInsertKadrClick},
        {"frame.save", &TBaseForm::SpeedButtonSavePicClick},
        {"frame.cut", &TBaseForm::SpeedButtonCutKadrClick},
        {"frame.copy", &TBaseForm::SpeedButtonCopyKadrToBuffClick},
        {"frame.paste", &TBaseForm::SpeedButtonPasteKadrClick},
        {"frame.pasteInsert", &TBaseForm::SpeedButtonPasteKadrInsertClick},
        {"frame.clear", &TBaseForm::SpeedButtonClearKadrClick},
        {"frame.delete", &TBaseForm::SpeedButtonDelkadrClick},
        {"frame.duplicate", &TBaseForm::SpeedButtonDoubleKadrClick},
        {"frame.repaint", &TBaseForm::itemRepaintKadrClick},
        {"show.clearBeyondLast", &TBaseForm::SpeedButtonDelUpMaxClick},
        {"range.mirrorHorizontal", &TBaseForm::SpeedButtonMirrorGorClick},
        {"range.mirrorVertical", &TBaseForm::SpeedButtonMirrorVertClick},
        {"range.rotate90", &TBaseForm::SpeedButtonRotateTapeClick},
        {"range.shiftLeft", &TBaseForm::SpeedButtonSdvigLeftClick},
        {"range.shiftRight", &TBaseForm::SpeedButtonSdvigRgtClick},
        {"range.shiftUp", &TBaseForm::SpeedButtonSdvigUpClick},
        {"range.shiftDown", &TBaseForm::SpeedButtonSdvigDownClick},
        {"range.smaller", &TBaseForm::SpeedButtonKadrMeneeClick},
        {"range.bigger", &TBaseForm::SpeedButtonKadrBolseClick},
        {"range.reverse", &TBaseForm::SpeedButtonSwapBegEndClick},
        {"range.copy", &TBaseForm::SpeedButtonCopyGroupClick},
        {"strip.markStart", &TBaseForm::PopurMarkStartClick},
        {"strip.markFinish", &TBaseForm::PopurMarkFinishClick},
        {"strip.setLast", &TBaseForm::popurLastKadrClick},
        {"strip.toFirst", &TBaseForm::ItemTostartClick},
        {"strip.toLast", &TBaseForm::itemFinishKadrClick},
        {"playback.start", &TBaseForm::itemStartClick},
        {"playback.stop", &TBaseForm::itemStopClick},
        {"output.beam", &TBaseForm::itemBeamOnOffClick},
    };
    QHash<QString, Handler> entryPoints;
    for (const auto& [id, handler] : handlers) {
        const QString name = QString::fromLatin1(id);
        entryPoints.insert(name, handler);
        if (table.find(name)->run)
            continue;
        table.setRun(name, body(handler));
        windowRunCommands_ << name;
    }
    for (const char* id : WindowCommands)
        windowRunCommands_ << QString::fromLatin1(id);

    for (const CommandControl& c : commandControls_) {
        const Command* command = table.forControl(c.control->objectName());
        Q_ASSERT(command && command->id == c.id);
        if (!command)
            continue;
        // A control with a handler runs it: the handler is the entry point that
        // adds what the window knows (the frame under the strip's menu, the
        // frame bar that follows a duplicate) and runs the command by id.
        const QString id = command->id;
        std::function<void()> run = [id] { Commands().run(id); };
        if (const Handler handler = entryPoints.value(id); handler && !windowRunCommands_.contains(id))
            run = [this, handler] { (this->*handler)(); };
        if (auto* button = qobject_cast<TSpeedButton*>(c.control))
            button->onClick(run);
        else
            connect(static_cast<QAction*>(c.control), &QAction::triggered, this, run);
    }
    // Replace and insert start disabled: the first copy or cut enables them.
    for (QObject* control : {static_cast<QObject*>(SpeedButtonPasteKadr), static_cast<QObject*>(SpeedButtonPasteKadrInsert),
                             static_cast<QObject*>(action(QStringLiteral("N28"))),
                             static_cast<QObject*>(action(QStringLiteral("N29")))})
        SetEnabled(control, false);
    disableControlsWithoutOperation();
}

void TBaseForm::unbindCommands()
{
    // The bodies that call this window go with it.
    for (const QString& id : std::as_const(windowRunCommands_))
        Commands().setRun(id, {});
    windowRunCommands_.clear();
}

void TBaseForm::disableControlsWithoutOperation()
{
    const CommandTable& table = Commands();
    for (const CommandControl& c : commandControls_) {
        const Command* command = table.find(c.id);
        bool on = false;
        if (!command || !command->run)
            on = false;
        else if (c.control->objectName() == QLatin1String("N65"))
            on = true; // "Вернуть" in the menu is never disabled; the button follows the history
        else if (c.control->objectName() == QLatin1String("N2") || c.control->objectName() == QLatin1String("N5"))
            on = true; // the strip's paste items paste the empty clipboard before any copy, as they always have
        else if (command->enabled)
            on = command->enabled();
        else if (windowRunCommands_.contains(c.id))
            continue; // the window's handler keeps its own state
        else
            on = true;
        SetEnabled(c.control, on);
    }
    // Controls without any command are shown disabled, with their captions and
    // hints; the Keyboard page keeps its buttons.
    menuBar()->findChild<QMenu*>(QStringLiteral("MenuBlank"))->menuAction()->setEnabled(false);
    action(QStringLiteral("itemToTape"))->setEnabled(false); // it only shows its check mark
    for (TSpeedButton* button : SpeedButtonEdit)
        button->setEnabled(false);
    findChild<TSpeedButton*>(QStringLiteral("SpeedButton15"))->setEnabled(false);
}
