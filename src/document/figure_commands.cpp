/*
 * Carries out the figure page's commands: changes the kind slot, the channels' on states and the
 * drawing colour, and moves whole setups between the page and a file. Choosing a kind stores it
 * first and then draws through MakeFigure, which reads it back from the slot. A setup passes
 * through EffectBlock both ways: saving encodes the page into it, loading decodes it and sends the
 * bar values through SetBoundValue, so that a moved bar acts as its own command does.
 * RegisterFigureCommands ties the handlers to their ids and controls.
 */
#include "document/figure_commands.h"

#include "core/safe_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_list.h"
#include "document/command_table.h"
#include "document/control_bindings.h"
#include "document/figure_making.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "figures/dinamic_figura.h"
#include "figures/figure_page.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstring>

// The position is the kind's number: entry k runs ChooseKind(k), so "figure.grid" at 3 puts 3 into
// the kind slot. The kinds table in RegisterFigureCommands has to keep the same order.
const char* const FigureKindCommands[9] = {
    "figure.off",    "figure.circle", "figure.spiral",  "figure.grid",  "figure.polygon",
    "figure.star",   "figure.rays",   "figure.hotLine", "figure.sinus",
};
// The position is the index into FigurePage().channels, shared with the channelBars and
// channelButtons arrays below; reordering one alone would join an id to another channel's bars or
// button.
const char* const DinamicChannelCommands[DinamicChannelCount] = {
    "figure.dinamic.x", "figure.dinamic.y", "figure.dinamic.in", "figure.dinamic.kolvo", "figure.dinamic.corner",
};

namespace {

QString Translated(const char* text)
{
    return QCoreApplication::translate("TBaseForm", text);
}

// Both ends of a slot range are included, so naming the slot twice gives a range of just that one.
ShowChanges KindChanged()
{
    return ShowChanges().addSlots(Slot::FigureKind, Slot::FigureKind);
}

// A figure kind: the kind slot, and the figure drawn into the current frame.
// The kind is a settings slot and is said as one (a note with its slot only
// shows the controls of that slot); the channels' on states below are not in
// the settings block and are said as the figure page's change (Figures).
bool ChooseKind(int32_t kind)
{
    // This step covers only the settings, before the slot is written. The frame is added by
    // MakeFigure's own step, opened while this one is still open, so kind 0 covers no frame.
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Фигуры"));
    step.settings();
    SettingsBlock[Slot::FigureKind] = kind;
    Document().note(KindChanged());
    // Kind 0 stops the drawing but erases nothing: the frame keeps its last figure and the status
    // line its text.
    if (kind == 0)
        return true;
    // Needs the slot written above, as MakeFigure takes no kind. The text comes back untranslated;
    // SayFigureMade keeps it so and only the host gets the translation.
    const char* made = MakeFigure();
    SayFigureMade(made);
    Commands().host().status(Translated(made));
    Document().noteKadrs(CurrentKadr, CurrentKadr);
    return true;
}

// One channel on (true), off (false) or, without an argument, the other way.
bool SetChannel(int channel, const CommandArgs& args)
{
    bool& on = FigurePage().channels[channel].on;
    // With no argument a channel that is on goes off; with one, the state is set whatever it was,
    // so repeating "true" leaves it on.
    on = args.isEmpty() ? !on : args.first().toBool();
    Document().note(ShowPart::Figures);
    return true;
}

// Opens no undo step, like SetChannel, so edit.undo gets no step of its own for switching
// channels.
bool SwitchOffChannels()
{
    for (DinamicChannelBars& c : FigurePage().channels)
        c.on = false;
    Document().note(ShowPart::Figures);
    return true;
}

bool ChooseColour(const CommandArgs& args)
{
    if (args.isEmpty())
        return false; // the window asks with its colour dialog
    // A value that can't be turned into a colour gives an invalid QColor and is refused below.
    // Alpha is not passed on, only red, green and blue.
    const QColor c = args.first().value<QColor>();
    if (!c.isValid())
        return false;
    Document().setDrawingColour(PointColour{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), false});
    return true;
}

// A path in the arguments wins and no dialog appears; a missing or empty one makes the host ask.
// An empty result means that no file was chosen, and both callers then stop before changing
// anything.
QString PathOf(const CommandArgs& args, bool save)
{
    const QString path = args.isEmpty() ? QString() : args.first().toString();
    if (!path.isEmpty())
        return path;
    CommandHost& host = Commands().host();
    return save ? host.askSavePath(QStringLiteral("SaveDialogStatFigura"))
                : host.askOpenPath(QStringLiteral("OpenDialogStatFigura"));
}

bool SaveSetup(const CommandArgs& args)
{
    const QString path = PathOf(args, true);
    if (path.isEmpty())
        return false;
    EffectSetup s = FigurePageSetup();
    // The kind lives in the settings block, so it is put into the setup here, just before
    // encoding.
    s.kind = SettingsBlock[Slot::FigureKind];
    EncodeEffectSetup(s, EffectBlock);

    QString error;
    // The length is given explicitly because the block is binary: without it the copy would end at
    // the first zero byte.
    const QByteArray bytes(reinterpret_cast<const char*>(EffectBlock), EffectFileSize);
    if (!WriteWholeFile(path, bytes, &error)) {
        Commands().host().tell(HostMessage::Error, error);
        return false;
    }
    return true;
}

// Checks the file completely before EffectBlock, the bars or the kind slot change, so a refused
// file leaves them all as they were. The path is asked for before the undo step opens, so a
// cancelled dialog opens none.
bool LoadSetup(const CommandArgs& args)
{
    const QString path = PathOf(args, false);
    if (path.isEmpty())
        return false;
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Загрузить эффект"));
    step.settings().kadr(ClampKadr(CurrentKadr)); // the bars redraw a chosen figure
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(path, &bytes, &error, EffectFileSize)) {
        Commands().host().tell(HostMessage::Error, error);
        return false;
    }
    // The copy below always takes EffectFileSize bytes, so a shorter file has to stop here or the
    // copy would read past the end of the array.
    if (bytes.size() < EffectFileSize) {
        Commands().host().tell(HostMessage::Error,
                               QCoreApplication::translate("TBaseForm", "Не удалось прочитать файл %1: в файле %2 байт, а нужно %3")
                                   .arg(QDir::toNativeSeparators(path))
                                   .arg(bytes.size())
                                   .arg(EffectFileSize));
        return false;
    }
    std::memcpy(EffectBlock, bytes.constData(), EffectFileSize);
    const EffectSetup s = DecodeEffectSetup(EffectBlock);
    // The order matters: the bars move while the slot still holds the old kind, so the redraws
    // they cause draw that figure. The loaded kind is stored afterwards, and nothing here draws
    // it.
    ApplyFigureSetup(s);
    SettingsBlock[Slot::FigureKind] = s.kind;
    // The frame is named because moving bars may have redrawn it, and Figures because the
    // channels' on states may have changed.
    Document().note(ShowChanges::kadrs(CurrentKadr, CurrentKadr).merge(KindChanged()).add(ShowPart::Figures));
    return true;
}

} // namespace

// Moves only the bars whose value differs. For a bar with the range 0 to 100 standing at 100, a
// setup value of 130 is clamped to 100, equals what the bar shows and runs nothing; a value of 40
// runs its command.
void ApplyFigureSetup(const EffectSetup& s)
{
    const auto set = [](const char* bar, int32_t value) {
        // The name must be a control in the binding table: an unknown one gives -1, which is no
        // index.
        const int i = BindingOfControl(QString::fromLatin1(bar));
        const ControlBinding& b = ControlBindings()[size_t(i)];
        // SetBoundValue refuses a value outside the range, so without the clamp such a bar would
        // stay where it was instead of going to its nearest end.
        const int v = std::clamp<int32_t>(value, b.min, b.max);
        if (v != Bound().value(i))
            SetBoundValue(i, v);
    };
    set("ScrollBarPoints", s.density);
    set("ScrollBarGorzStat", s.sizeX);
    set("ScrollBarVertStat", s.sizeY);
    set("ScrollBarSizeInStat", s.inner);
    set("ScrollBarOptionStat", s.option);
    set("ScrollBarCornerStat", s.corners);
    // The channels' bars redraw nothing.
    const char* const channelBars[DinamicChannelCount][3] = {
        {"ScrollBarDinamSpeedX", "ScrollBarDinamLowerX", "ScrollBarDinamHighX"},
        {"ScrollBarDinamSpeedY", "ScrollBarDinamLowerY", "ScrollBarDinamHighY"},
        {"ScrollBarDinamSpeedIn", "ScrollBarDinamLowerIn", "ScrollBarDinamHighIn"},
        {"ScrollBarDinamSpeedKolvo", "ScrollBarDinamLowerKolvo", "ScrollBarDinamHighKLV"},
        {"ScrollBarDinamSpeedCorner", "ScrollBarDinamLowerCorner", "ScrollBarDinamHighCorn"},
    };
    // Row c belongs to channel c, and its columns are speed, lower and upper, in the order of the
    // three calls. The on state has no bar and is written to the page directly.
    for (int c = 0; c < DinamicChannelCount; ++c) {
        const DinamicChannelBars& bars = s.channels[c];
        set(channelBars[c][0], bars.speed);
        set(channelBars[c][1], bars.lower);
        set(channelBars[c][2], bars.upper);
        FigurePage().channels[c].on = bars.on; // the buttons follow the document's change
    }
}

void RegisterFigureCommands(CommandTable& table)
{
    // Fills one Command and hands it to the table. It holds the table by reference, which is
    // enough as it is used only during this registration.
    const auto add = [&table](const char* id, const char* text, const char* hint, QStringList controls,
                              std::function<bool(const CommandArgs&)> run) {
        Command c;
        c.id = QString::fromLatin1(id);
        c.text = text;
        c.hint = hint;
        c.controls = std::move(controls);
        c.run = std::move(run);
        table.add(std::move(c));
    };
    struct Kind {
        const char* text; // the "Фигуры" menu item's caption
        const char* hint; // the button's hint
        QStringList controls;
    };
    // Indexed by kind number. Kinds 0 and 8 have no caption and list only a button; the others
    // list a button and a menu item.
    const Kind kinds[9] = {
        {nullptr, nullptr, {"SpeedButtonOffMade"}},
        {QT_TRANSLATE_NOOP("TBaseForm", "Круг"), QT_TRANSLATE_NOOP("TBaseForm", "Содать окружность"),
         {"SpeedButtonCucle", "itemCircle"}},
        {QT_TRANSLATE_NOOP("TBaseForm", "Спираль"), QT_TRANSLATE_NOOP("TBaseForm", "Создать Спираль"),
         {"SpeedButtonSpiral", "itemSpiral"}},
        {QT_TRANSLATE_NOOP("TBaseForm", "Сетки"), QT_TRANSLATE_NOOP("TBaseForm", "Содать сетку"),
         {"SpeedButtonSetka", "itemGrids"}},
        {QT_TRANSLATE_NOOP("TBaseForm", "Многоугольники"), QT_TRANSLATE_NOOP("TBaseForm", "Содать прямоугольник"),
         {"SpeedButtonMnogoUglov", "itemPolygons"}},
        {QT_TRANSLATE_NOOP("TBaseForm", "Звезды"), QT_TRANSLATE_NOOP("TBaseForm", "Содать звезду"),
         {"SpeedButtonStars", "itemStars"}},
        {QT_TRANSLATE_NOOP("TBaseForm", "Лучи"), QT_TRANSLATE_NOOP("TBaseForm", "Содать остроконечную фигуру"),
         {"SpeedButtonPikaFig", "itemRays"}},
        {QT_TRANSLATE_NOOP("TBaseForm", "Линии"), QT_TRANSLATE_NOOP("TBaseForm", "Содать линию с горячими точками"),
         {"SpeedButtonHotStat", "itemLines"}},
        {nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Содать "), {"SpeedButtonMadeSinus"}},
    };
    // The lambda copies k, since it runs long after the loop has ended; a reference would no
    // longer point to a living counter.
    for (int k = 0; k < 9; ++k)
        add(FigureKindCommands[k], kinds[k].text, kinds[k].hint, kinds[k].controls,
            [k](const CommandArgs&) { return ChooseKind(k); });

    const char* const channelButtons[DinamicChannelCount] = {"SpeedButtonSpeedX", "SpeedButtonSpeedY",
                                                             "SpeedButtonSpeedin", "SpeedButtonSpeedkolvo",
                                                             "SpeedButtonSpeedCorner"};
    for (int c = 0; c < DinamicChannelCount; ++c)
        add(DinamicChannelCommands[c], nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Содать "),
            {QString::fromLatin1(channelButtons[c])}, [c](const CommandArgs& args) { return SetChannel(c, args); });

    add("figure.offAll", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Выкл все эффекты"), {"SpeedButtonOffall"},
        [](const CommandArgs&) { return SwitchOffChannels(); });
    add("figure.saveSetup", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Сохранить эффект"), {"SpeedButtonSaveeffect"},
        SaveSetup);
    add("figure.loadSetup", nullptr, QT_TRANSLATE_NOOP("TBaseForm", "Загрузить эффект"), {"SpeedButtonLoadEffect"},
        LoadSetup);
    add("figure.colour", QT_TRANSLATE_NOOP("TBaseForm", "Цвет фигуры"),
        QT_TRANSLATE_NOOP("TBaseForm", "Цвет, в котором создаются новые фигуры"), {"SpeedButtonFigureColour"},
        ChooseColour);
}
