// The bound controls' values and the bodies of their value commands: the
// couplings of the old handlers, the undo step and the note of each change.
#include "document/control_bindings.h"

#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "edit/undo_history.h"
#include "figures/figures.h"
#include "output/effects_engine.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* Figures = QT_TRANSLATE_NOOP("TBaseForm", "Фигуры");

int IndexOf(const char* control)
{
    return BindingOfControl(QString::fromLatin1(control));
}

// The bindings a coupling reaches, found once.
struct Partners {
    // The names must match the table letter for letter. A misspelt one would give -1 without any
    // error, and its value would then read as 0.
    int moveSpeedX = IndexOf("ScrollBarMoveSpeedX"), moveSpeedY = IndexOf("ScrollBarMoveSpeedY");
    int moveLevelX = IndexOf("ScrollBarMoveLevelX"), moveLevelY = IndexOf("ScrollBarMoveLevelY");
    int sizeLevelX = IndexOf("ScrollBarEffectXlevel"), sizeLevelY = IndexOf("ScrollBarEffectYlevel");
    int figureSizeX = IndexOf("ScrollBarGorzStat"), figureSizeY = IndexOf("ScrollBarVertStat");
    int rotateSpeed = IndexOf("ScrollBarSpeedRotate"), rotateSwing = IndexOf("ScrollBarRotateKoleb");
    int sizeSpeedX = IndexOf("ScrollBarSpeedEffekt"), sizeSpeedY = IndexOf("ScrollBarEffOption");
    int points = IndexOf("ScrollBarPoints");
};

const Partners& Pairs()
{
    // Created on first use, because the lookups need the binding table; a global object would
    // depend on the order in which the files are initialised.
    static const Partners p;
    return p;
}

// Indexed by the figure kind, 1 to 8; entry 0 is the message for no figure.
const char* const KindTexts[9] = {
    QT_TRANSLATE_NOOP("TBaseForm", " Нет Выбранной фигуры! "),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание окружности"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание спирали"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание сетки"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание многоугольника"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание звезды"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание остроконечной фигуры"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание горячих точек"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание синусоиды"),
};

void HeadlessFigureRedraw();

// Returns the stored function by reference so that SetFigureRedraw() can replace it. It is not
// left empty, so Apply() calls it without a test.
std::function<void()>& FigureRedraw()
{
    static std::function<void()> redraw = HeadlessFigureRedraw;
    return redraw;
}

void HeadlessFigureRedraw()
{
    UndoStep step(Figures);
    // The settings and, when a figure is chosen, the current frame are put into the step before
    // either is written, so that the step holds their earlier state.
    step.settings();
    const int32_t kind = SettingsBlock[Slot::FigureKind];
    if (kind != 0)
        step.kadr(ClampKadr(CurrentKadr));
    SettingsBlock[Slot::FigureMark] = 0;
    // The number of points comes from the bound values because it has no slot.
    const bool made = GreateFigureOfKind(kind, Bound().value(Pairs().points));
    Document().note(ShowChanges().addSlots(Slot::FigureMark, Slot::FigureMark));
    if (made)
        Document().noteKadrs(CurrentKadr, CurrentKadr);
    // The range test guards the array: a kind outside 1 to 8, or a figure that was not made, shows
    // entry 0.
    Commands().host().status(
        QCoreApplication::translate("TBaseForm", made && kind >= 1 && kind <= 8 ? KindTexts[kind] : KindTexts[0]));
}

// Writes the slot and notes the change, but opens no undo step; Apply() has to do that beforehand.
void SetSlot(const ControlBinding& b, int value)
{
    SettingsBlock[b.slot] = b.slotOf(value);
    Document().note(ShowChanges().addSlots(b.slot, b.slot));
}

// The body of a value command for a whole value the control can show.
void Apply(int i, int v)
{
    const ControlBinding& b = ControlBindings()[size_t(i)];
    if (b.isChoice()) {
        Document().setChoice(ShowChoice(b.choice), v != 0);
        return;
    }
    // Lives until Apply() returns, so the nested calls for coupled controls happen while the step
    // of the control that was moved is still open.
    std::optional<UndoStep> step;
    if (b.stepName) {
        step.emplace(b.stepName, b.mergeKey);
        step->settings();
        if (b.group == BoundGroup::Figure && SettingsBlock[Slot::FigureKind] != 0)
            step->kadr(ClampKadr(CurrentKadr)); // a figure is drawn into the current frame
    }
    const Partners& p = Pairs();
    BoundValues& values = Bound();
    switch (b.link) {
    case BoundLink::MoveLevel: {
        const bool x = i == p.moveLevelX;
        // Kept before the partners are touched, which ends the recursion. With linked levels at 22
        // and 20 and both speeds at 20, setting X to 10 first pulls the X speed down to 10, then
        // applies 10 to level Y; that call pulls its own speed down, finds X already at 10 and
        // goes no further.
        values.keep(i, v);
        const int speed = x ? p.moveSpeedX : p.moveSpeedY;
        if (v < values.value(speed))
            Apply(speed, v);
        SetSlot(b, v);
        const int other = x ? p.moveLevelY : p.moveLevelX;
        if (SettingsBlock[Slot::MoveLevelsLinked] == 1 && values.value(other) != v)
            Apply(other, v);
        break;
    }
    case BoundLink::MoveSpeed: {
        const int level = values.value(i == p.moveSpeedX ? p.moveLevelX : p.moveLevelY);
        // A speed cannot exceed the level of its axis: asking for 60 at level 22 keeps and stores
        // 22, and SetBoundValue() still returns true.
        v = std::min(v, level);
        values.keep(i, v);
        SetSlot(b, v);
        break;
    }
    case BoundLink::SizeLevel:
    case BoundLink::FigureSize: {
        values.keep(i, v);
        // Stored before the partner is applied, because the nested call for a linked figure size
        // redraws the figure too, and by then both sizes must be in the settings.
        SetSlot(b, v);
        const bool size = b.link == BoundLink::FigureSize;
        const int linkSlot = size ? Slot::FigureSizesLinked : Slot::SizeLevelsLinked;
        const int other = size ? (i == p.figureSizeX ? p.figureSizeY : p.figureSizeX)
                               : (i == p.sizeLevelX ? p.sizeLevelY : p.sizeLevelX);
        if (SettingsBlock[linkSlot] == 1 && values.value(other) != v)
            Apply(other, v);
        if (size)
            FigureRedraw()();
        break;
    }
    case BoundLink::Figure:
        values.keep(i, v);
        if (b.hasSlot())
            SetSlot(b, v);
        FigureRedraw()();
        break;
    case BoundLink::None:
        values.keep(i, v);
        if (b.hasSlot())
            SetSlot(b, v);
        break;
    }
}
} // namespace

BoundValues::BoundValues()
{
    reset();
}

int BoundValues::value(int binding) const
{
    // A binding that was not found reads as 0 here, so callers can pass the result of a lookup
    // straight on.
    if (binding < 0 || binding >= int(values_.size()))
        return 0;
    const ControlBinding& b = ControlBindings()[size_t(binding)];
    if (b.isChoice())
        return Document().choice(ShowChoice(b.choice)) ? 1 : 0;
    return values_[size_t(binding)];
}

void BoundValues::keep(int binding, int value)
{
    if (binding < 0 || binding >= int(values_.size()) || values_[size_t(binding)] == value)
        return;
    values_[size_t(binding)] = value;
    // The signal is for values without a slot. A change to one with a slot is announced through
    // the document by SetSlot().
    if (!ControlBindings()[size_t(binding)].hasSlot())
        Q_EMIT valueChanged(binding);
}

void BoundValues::reset()
{
    const auto& t = ControlBindings();
    // The first call, from the constructor, fills the values silently. Later calls go through
    // keep(), which signals just the slotless values that really change; neither path writes the
    // settings.
    if (values_.size() != t.size()) {
        values_.resize(t.size());
        for (size_t i = 0; i < t.size(); ++i)
            values_[i] = t[i].form;
        return;
    }
    for (size_t i = 0; i < t.size(); ++i)
        keep(int(i), t[i].form); // a window shows the values without a slot again
}

BoundValues& Bound()
{
    static BoundValues values;
    return values;
}

// Checks a value from outside and applies it. For a bar of 1 to 100, 5 and 5.0 pass, while 5.5,
// the text "5", true and 101 are refused and leave everything as it was.
bool SetBoundValue(int binding, const QVariant& value)
{
    if (binding < 0 || binding >= int(ControlBindings().size()))
        return false;
    const ControlBinding& b = ControlBindings()[size_t(binding)];
    // Only a whole number reaches a control: no text, no fraction, no clamping.
    bool ok = false;
    int64_t v = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        v = value.toLongLong(&ok);
        break;
    case QMetaType::Bool:
        ok = b.kind == BoundKind::Check;
        v = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        ok = std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e9;
        v = ok ? int64_t(d) : 0; // an infinite or huge double has no integer to convert to
        break;
    }
    default:
        break;
    }
    if (!ok || v < b.min || v > b.max)
        return false;
    Apply(binding, int(v));
    return true;
}

void SyncBoundControl(int binding)
{
    if (binding < 0 || binding >= int(ControlBindings().size()))
        return;
    const ControlBinding& b = ControlBindings()[size_t(binding)];
    if (!b.hasSlot())
        return;
    // Here the slot is the source, so a number out of range is clamped, not refused: a stored 300
    // moves a bar of 1 to 250 to 250. If the control already has the result, Apply() is skipped,
    // which avoids a needless step and redraw.
    const int v = int(std::clamp<int64_t>(b.valueOfSlot(SettingsBlock[b.slot]), b.min, b.max));
    if (v != Bound().value(binding))
        Apply(binding, v);
}

// Goes in table order and reads each slot when its turn comes, so a slot that an earlier coupling
// has changed is taken with its new value.
void SyncBoundGroup(BoundGroup group)
{
    const auto& t = ControlBindings();
    for (int i = 0; i < int(t.size()); ++i)
        if (t[size_t(i)].group == group)
            SyncBoundControl(i);
}

void SetFigureRedraw(std::function<void()> redraw)
{
    // An empty function brings the headless redraw back; storing it as it is would make the next
    // call throw.
    FigureRedraw() = redraw ? std::move(redraw) : std::function<void()>(HeadlessFigureRedraw);
}

// Fills the speeds and levels from the kept control values, not from the settings slots, and
// leaves the other fields of the input alone.
void ReadEffectBars(EffectsInput& in)
{
    const Partners& p = Pairs();
    const BoundValues& v = Bound();
    in.moveSpeedX = v.value(p.moveSpeedX);
    in.moveLevelX = v.value(p.moveLevelX);
    in.moveSpeedY = v.value(p.moveSpeedY);
    in.moveLevelY = v.value(p.moveLevelY);
    in.rotateSpeed = v.value(p.rotateSpeed);
    in.rotateSwing = v.value(p.rotateSwing);
    in.sizeSpeedX = v.value(p.sizeSpeedX);
    in.sizeLevelX = v.value(p.sizeLevelX);
    in.sizeSpeedY = v.value(p.sizeSpeedY);
    in.sizeLevelY = v.value(p.sizeLevelY);
}
