// The commands the tool bars, the main menu and the strip's menu run: one line
// each, with the objectNames of the controls that run it. The bodies are
// registered by area (frame_commands.cpp, file_commands.cpp, ...); the
// window's own commands (its other windows, quitting) get theirs from the
// window.
#include "document/command_list.h"
#include "document/command_table.h"

#include <QtGlobal>

namespace {
// Turns one key combination into a sequence of a single chord. A bare key such as Qt::Key_F1
// converts to a combination without modifiers, so the lines below can pass either form.
QKeySequence Keys(QKeyCombination k)
{
    return QKeySequence(k);
}
} // namespace

// Puts the menu and tool bar entries into the table without bodies, so isEnabled() is false for a
// new one until an area sets its run function. Called on a table that already has bodies, it would
// keep them, because CommandTable::add() carries the old body and enabled test over to an entry
// that brings none. The entries are stored in the order of the calls below.
void ListMenuCommands(CommandTable& t)
{
    // The arguments after controls may be left out, and an empty pair of braces holds the place of
    // a key list that is skipped. Command stores text, hint and stripText as bare pointers, so
    // they must be string literals or other text that outlives the table. A null text is allowed
    // and is read back as an empty string.
    const auto add = [&t](const char* id, const char* text, const char* hint, QStringList controls,
                          QList<QKeySequence> keys = {}, QList<QKeySequence> stripKeys = {},
                          const char* stripText = nullptr) {
        Command c;
        // Ids are read as Latin-1, so they have to stay plain ASCII to match the ids that callers
        // look up.
        c.id = QString::fromLatin1(id);
        c.text = text;
        c.hint = hint;
        // forControl() returns the first entry that lists a name, so an objectName put in two
        // commands would run the earlier one.
        c.controls = std::move(controls);
        c.shortcuts = std::move(keys);
        c.stripShortcuts = std::move(stripKeys);
        c.stripText = stripText;
        t.add(std::move(c));
    };
    // Covers Ctrl with one key. Combinations that need Shift as well are written out with Keys().
    const auto ctrl = [](Qt::Key k) { return Keys(Qt::CTRL | k); };

    // The file tool bar and the menu "Файл"
    add("show.new", QT_TRANSLATE_NOOP("TBaseForm", "Новый фильм"), QT_TRANSLATE_NOOP("TBaseForm", "Новый фильм "),
        {"SpeedButtonNewTape", "itemNewTape"}, {ctrl(Qt::Key_N)});
    // QT_TRANSLATE_NOOP marks a literal for the translation tools and leaves it unchanged; the
    // lookup happens later in textTranslated() and its siblings. The whole literal is the lookup
    // key, with its trailing spaces and its spelling, so changing one character here loses the
    // translation until the translation files follow.
    add("show.open", QT_TRANSLATE_NOOP("TBaseForm", "Открыть фильм"),
        QT_TRANSLATE_NOOP("TBaseForm", "Открыть файл фильма"), {"SpeedButtonLoadTape", "itemOpenTape"},
        {ctrl(Qt::Key_O)});
    add("show.save", QT_TRANSLATE_NOOP("TBaseForm", "Сохранить фильм"),
        QT_TRANSLATE_NOOP("TBaseForm", "Сохранить файл фильма с существующем именем"),
        {"SpeedButtonSaveTape", "itemSaveTape"}, {ctrl(Qt::Key_S)});
    add("show.saveAs", QT_TRANSLATE_NOOP("TBaseForm", "Сохранить фильм как..."),
        QT_TRANSLATE_NOOP("TBaseForm", "Сохранить файл фильма под другим именем"),
        {"SpeedButtonSaveAsTape", "itemSaveAsTape"}, {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    // The two empty lists skip the main and the strip keys to reach stripText. This command
    // therefore has two captions: textTranslated() gives "Открыть файл кадра" and
    // stripTextTranslated() gives "Фигура из файла".
    add("frame.openInsert", QT_TRANSLATE_NOOP("TBaseForm", "Открыть файл кадра"),
        QT_TRANSLATE_NOOP("TBaseForm", "Вставить кадр из файла  "),
        {"SpeedButtonOpenInsertKadr", "itemOpenKadrFile", "PopurOpenFigura"}, {}, {},
        QT_TRANSLATE_NOOP("TBaseForm", "Фигура из файла"));
    add("frame.save", QT_TRANSLATE_NOOP("TBaseForm", "Сохранить кадр"),
        QT_TRANSLATE_NOOP("TBaseForm", "Записать кадр в файл"), {"SpeedButtonSaveKadr", "itemSaveKadrFile"});
    // No hint here: hintTranslated() returns an empty string for a null pointer and does not ask
    // the translator.
    add("app.quit", QT_TRANSLATE_NOOP("TBaseForm", "Выход"), nullptr, {"itemExit"}, {ctrl(Qt::Key_Q)});
    add("edit.undo", QT_TRANSLATE_NOOP("TBaseForm", "Вернуть"),
        QT_TRANSLATE_NOOP("TBaseForm", "Вернуть прежнее состояние "), {"SpeedButtonUndo", "N65"},
        {ctrl(Qt::Key_Z)});
    // Both keys belong to the same command. The order matters, since the first one, Ctrl+Shift+Z,
    // is the one the menu shows.
    add("edit.redo", QT_TRANSLATE_NOOP("TBaseForm", "Повторить"), nullptr, {"itemRedo"},
        {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), ctrl(Qt::Key_Y)});
    add("view.refresh", QT_TRANSLATE_NOOP("TBaseForm", "Обновить"),
        QT_TRANSLATE_NOOP("TBaseForm", "Обновить экран "), {"SpeedButtonRefresh", "itemRefresh"});
    add("window.options", QT_TRANSLATE_NOOP("TBaseForm", "Окно опций"),
        QT_TRANSLATE_NOOP("TBaseForm", "Посмотреть опции и параметры"), {"SpeedButtonTools", "itemTools"});
    add("window.guide", QT_TRANSLATE_NOOP("TBaseForm", "Справка"),
        QT_TRANSLATE_NOOP("TBaseForm", "Справка по программе "), {"SpeedButtonColor", "itemHelp"},
        {Keys(Qt::Key_F1)});
    add("window.about", QT_TRANSLATE_NOOP("TBaseForm", "О программе"), QT_TRANSLATE_NOOP("TBaseForm", "О программе"),
        {"SpeedButtonAbout", "N51"});
    add("window.simulator", QT_TRANSLATE_NOOP("TBaseForm", "Иммитация лазера"),
        QT_TRANSLATE_NOOP("TBaseForm", "Включить монитор ИММИТАЦИИ ЛАЗЕРА"), {"SpeedButtonGLaser", "itemSimulator"});
    // There is no menu text because the one control listed is a tool button, which uses the hint.
    // The same holds for the other entries below with a null text.
    add("window.laserOutput", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Инициализация USB интерфейса "),
        {"SpeedButtonNeoUSB"});
    add("window.controlMap", QT_TRANSLATE_NOOP("TBaseForm", "Карта управления MIDI и DMX"), nullptr, {"itemControlMap"});

    // The edit tool bar and the menus "Редактор кадра", "Кадр" and "Лента"
    add("frame.cut", QT_TRANSLATE_NOOP("TBaseForm", "Вырезать"), QT_TRANSLATE_NOOP("TBaseForm", "Вырезать кадр в буфер"),
        {"SpeedButtonCutKadr", "N26"}, {ctrl(Qt::Key_X)});
    // Three controls lead to this one id, so a body registered once serves the tool button and
    // both menu items. Ctrl+C goes into the main keys and F5 into the strip keys.
    add("frame.copy", QT_TRANSLATE_NOOP("TBaseForm", "Копировать"),
        QT_TRANSLATE_NOOP("TBaseForm", "Копировать кадр в буфер"), {"SpeedButtonCopyKadrToBuff", "N27", "N1"},
        {ctrl(Qt::Key_C)}, {Keys(Qt::Key_F5)}, QT_TRANSLATE_NOOP("TBaseForm", "Копировать в буфер"));
    // This is the replacing paste, and it has no main key. Ctrl+V belongs to frame.pasteInsert
    // below, which inserts; on the strip keys Shift+Insert replaces and plain Insert inserts.
    // Swapping the two would make a familiar key overwrite a frame.
    add("frame.paste", QT_TRANSLATE_NOOP("TBaseForm", "Заменить"),
        QT_TRANSLATE_NOOP("TBaseForm", "Заменить кадр из буфера "), {"SpeedButtonPasteKadr", "N28", "N5"}, {},
        {Keys(Qt::SHIFT | Qt::Key_Insert)}, QT_TRANSLATE_NOOP("TBaseForm", "Заменить фигурой из буфера"));
    add("frame.pasteInsert", QT_TRANSLATE_NOOP("TBaseForm", "Вставить"),
        QT_TRANSLATE_NOOP("TBaseForm", "Вставить кадр из буфера"), {"SpeedButtonPasteKadrInsert", "N29", "N2"},
        {ctrl(Qt::Key_V)}, {Keys(Qt::Key_Insert)}, QT_TRANSLATE_NOOP("TBaseForm", "Вставить фигуру из буфера"));
    // Shift+Delete clears the frame, while plain Delete, on the next entry, deletes it. Both are
    // strip keys with no main counterpart.
    add("frame.clear", QT_TRANSLATE_NOOP("TBaseForm", "Очистить"), QT_TRANSLATE_NOOP("TBaseForm", "Очистить кадр"),
        {"SpeedButtonClearKadr", "N30", "N6"}, {}, {Keys(Qt::SHIFT | Qt::Key_Delete)},
        QT_TRANSLATE_NOOP("TBaseForm", "Очистить кадр"));
    add("frame.delete", QT_TRANSLATE_NOOP("TBaseForm", "Удалить"), QT_TRANSLATE_NOOP("TBaseForm", "Удалить кадр"),
        {"SpeedButtonDelkadr", "N31", "N3"}, {}, {Keys(Qt::Key_Delete)},
        QT_TRANSLATE_NOOP("TBaseForm", "Удалить кадр"));
    add("show.clearBeyondLast", nullptr,
        QT_TRANSLATE_NOOP("TBaseForm", "Очистить всю ленту дальше последнего кадра "), {"SpeedButtonDelUpMax"});
    add("range.mirrorHorizontal", QT_TRANSLATE_NOOP("TBaseForm", "Зеркало горизонтально"),
        QT_TRANSLATE_NOOP("TBaseForm", "Горизонтальное зеркало "), {"SpeedButtonMirrorGor", "N36"});
    add("range.mirrorVertical", QT_TRANSLATE_NOOP("TBaseForm", "Зеркало вертикально"),
        QT_TRANSLATE_NOOP("TBaseForm", "Вертикальное зеркало "), {"SpeedButtonMirrorVert", "N35"});
    add("range.rotate90", QT_TRANSLATE_NOOP("TBaseForm", "Поворот кадра"),
        QT_TRANSLATE_NOOP("TBaseForm", "Поворот фигуры на 90 град"), {"SpeedButtonRotateTape", "N37"});
    add("frame.moveFirstPoint", QT_TRANSLATE_NOOP("TBaseForm", "Переместь первую точку "),
        QT_TRANSLATE_NOOP("TBaseForm", "Передвинуть первую точку "), {"SpeedButtonMadeTapeRotate", "N48"});
    add("frame.duplicate", QT_TRANSLATE_NOOP("TBaseForm", "Дублировать кадр"),
        QT_TRANSLATE_NOOP("TBaseForm", "Дублировать кадр "), {"SpeedButtonDoubleKadr", "N38"});
    // The four shifts are separate ids with one button each, so a caller picks the direction by
    // the id and needs no argument for it.
    add("range.shiftLeft", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть влево"), {"SpeedButtonSdvigLeft"});
    add("range.shiftRight", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть вправо"), {"SpeedButtonSdvigRgt"});
    add("range.shiftUp", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть вверх"), {"SpeedButtonSdvigUp"});
    add("range.shiftDown", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть вниз "), {"SpeedButtonSdvigDown"});
    add("range.smaller", QT_TRANSLATE_NOOP("TBaseForm", "Уменьшить "), QT_TRANSLATE_NOOP("TBaseForm", "Уменьшить фигуру"),
        {"SpeedButtonKadrMenee", "N44"});
    add("range.bigger", QT_TRANSLATE_NOOP("TBaseForm", "Увеличить"), QT_TRANSLATE_NOOP("TBaseForm", "Увеличить фигуру "),
        {"SpeedButtonKadrBolse", "N45"});
    // The caption is the same as that of tape.reverse further down, but the ids and controls are
    // different. A body given to this id does not reach the menu item itemReverseTape. The pair
    // range.copy and tape.copyGroup is split in the same way.
    add("range.reverse", QT_TRANSLATE_NOOP("TBaseForm", "Перевернуть ленту"),
        QT_TRANSLATE_NOOP("TBaseForm", "Перевернуть пленку "), {"SpeedButtonSwapBegEnd"});
    add("range.copy", QT_TRANSLATE_NOOP("TBaseForm", "Копировать группу кадров"),
        QT_TRANSLATE_NOOP("TBaseForm", "Копировать группу кадров "), {"SpeedButtonCopyGroup"});
    add("range.smoothTransitions", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Сглаживание переходов между кадрами "),
        {"SpeedButtonAvtoMorphing"});
    // One control is for the main menu and one for the strip's menu. No stripText is given, so
    // stripTextTranslated() falls back to text and both items read alike.
    add("frame.repaint", QT_TRANSLATE_NOOP("TBaseForm", "Перекрасить"), nullptr, {"itemRepaintKadr", "PopurRepaintKadr"});
    // "Лента" items shown without an operation
    add("range.morph", QT_TRANSLATE_NOOP("TBaseForm", "Морфинг 2-х кадров"), nullptr, {"itemMorphing"});
    // While an entry like this has no body, isEnabled() is false and CommandTable::run() returns
    // false before it opens a batch, so listing it is enough to show it disabled.
    add("range.toVertical", QT_TRANSLATE_NOOP("TBaseForm", "Превратить в вертикаль"), nullptr, {"itemToVertical"});
    add("range.toHorizontal", QT_TRANSLATE_NOOP("TBaseForm", "Превратить в горизонталь"), nullptr, {"itemToHorizontal"});
    add("range.toPoint", QT_TRANSLATE_NOOP("TBaseForm", "Превратить в точку"), nullptr, {"itemToPoint"});
    add("range.normalizeMin", QT_TRANSLATE_NOOP("TBaseForm", "Нормализовать по Мин точек"), nullptr, {"itemNormalizeMin"});
    add("range.normalizeMax", QT_TRANSLATE_NOOP("TBaseForm", "Нормализовать по Мах точек"), nullptr, {"itemNormalizeMax"});
    add("tape.reverse", QT_TRANSLATE_NOOP("TBaseForm", "Перевернуть ленту"), nullptr, {"itemReverseTape"});
    add("tape.copyGroup", QT_TRANSLATE_NOOP("TBaseForm", "Копировать группу кадров"), nullptr, {"itemCopyGroup"});
    // The spline buttons of the tape page
    add("range.morphLinear", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Выполнить линейный сплайн между кадрами"),
        {"SpeedButtonMorfingLinear"});
    // These ids differ from range.toHorizontal, range.toVertical and range.toPoint above, which
    // belong to menu items; forControl() leads the spline buttons here.
    add("range.morphHorizontal", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Уменьшить фигуру до горизонтальной линии"),
        {"SpeedButtonMorfingGor"});
    add("range.morphVertical", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Уменьшить фигуру до вертикальной лини"),
        {"SpeedButtonMorfingVertical"});
    add("range.morphToPoint", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Уменьшить фигуру до точки"),
        {"SpeedButtonMorfingToPoint"});

    // The menu "Управление"
    add("playback.start", QT_TRANSLATE_NOOP("TBaseForm", "Пуск"), nullptr, {"itemStart"});
    add("playback.stop", QT_TRANSLATE_NOOP("TBaseForm", "Стоп"), nullptr, {"itemStop"});
    // The doubled backslash is a C++ escape: the caption, and so the translation key, holds a
    // single one.
    add("output.beam", QT_TRANSLATE_NOOP("TBaseForm", "Вкл\\выкл луч лазера"), nullptr, {"itemBeamOnOff"});

    // The strip's menu
    add("strip.markStart", QT_TRANSLATE_NOOP("TBaseForm", "Отметка начала"), nullptr, {"PopurMarkStart"});
    add("strip.markFinish", QT_TRANSLATE_NOOP("TBaseForm", "Отметка конца"), nullptr, {"PopurMarkFinish"});
    add("strip.markCopyStart", QT_TRANSLATE_NOOP("TBaseForm", "Начало копирования "), nullptr, {"itemBegCopy"});
    add("strip.setLast", QT_TRANSLATE_NOOP("TBaseForm", "Установить последний кадр "), nullptr, {"popurLastKadr"});
    // F11 stands in the strip list, after an empty main list, as F12 does for strip.toLast. Moved
    // one argument forward, it would become a main menu key instead.
    add("strip.toFirst", QT_TRANSLATE_NOOP("TBaseForm", "К первому кадру "), nullptr, {"ItemTostart"}, {},
        {Keys(Qt::Key_F11)});
    add("strip.toLast", QT_TRANSLATE_NOOP("TBaseForm", "К последнему кадру "), nullptr, {"itemFinishKadr"}, {},
        {Keys(Qt::Key_F12)});
}

// Fills the table it is given. Commands() calls this while its static table is still being built,
// so the area functions must register through the parameter; calling Commands() from one of them
// would enter that unfinished initialisation again.
void RegisterAllCommands(CommandTable& table)
{
    // The list goes first because setRun() finds just the ids already present and returns false
    // for others. It also fixes the order of the entries, since a later add() with a known id
    // replaces the entry in its place.
    ListMenuCommands(table);
    RegisterFrameCommands(table);
    RegisterFileCommands(table);
    RegisterEditCommands(table);
    RegisterFigureCommands(table);
    RegisterEffectCommands(table);
}
