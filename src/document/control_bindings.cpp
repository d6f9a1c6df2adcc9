#include "document/control_bindings.h"

#include "core/settings_slots.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "figures/figures.h"
#include "core/store.h"
#include "edit/undo_history.h"
#include "output/effects_engine.h"

#include <QCoreApplication>
#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {
using K = BoundKind;
using G = BoundGroup;
using L = BoundLink;

constexpr const char* Rotate = QT_TRANSLATE_NOOP("TBaseForm", "Вращение");
constexpr const char* Move = QT_TRANSLATE_NOOP("TBaseForm", "Движение");
constexpr const char* Size = QT_TRANSLATE_NOOP("TBaseForm", "Размеры");
constexpr const char* Beam = QT_TRANSLATE_NOOP("TBaseForm", "Установки луча ");
constexpr const char* Speed = QT_TRANSLATE_NOOP("TBaseForm", "Скорость смены кадров мультика");
constexpr const char* Figures = QT_TRANSLATE_NOOP("TBaseForm", "Фигуры");
constexpr const char* Options = QT_TRANSLATE_NOOP("TBaseForm", "Окно опций");

// A control that writes settings slot `slot` in a step that merges on it.
ControlBinding SlotControl(const char* control, const char* command, K kind, G group, int slot, int min, int max,
                           int form, const char* step, L link = L::None)
{
    ControlBinding b{control, command, kind, group, slot, min, max, form};
    b.link = link;
    b.stepName = step;
    b.mergeKey = (group == G::Figure ? BoundMerge::Figure : BoundMerge::Settings) + slot;
    return b;
}

ControlBinding Check(const char* control, const char* command, G group, int slot, int form, const char* step)
{
    return SlotControl(control, command, K::Check, group, slot, 0, 1, form, step);
}

// An animated figure channel bar: a value of its own, no step (the animation makes them).
ControlBinding Channel(const char* control, const char* command, int min, int max, int form)
{
    return ControlBinding{control, command, K::Bar, G::Dinamic, -1, min, max, form};
}

ControlBinding Choice(const char* control, const char* command, ShowChoice choice, int form)
{
    ControlBinding b{control, command, K::Check, G::Options, -1, 0, 1, form};
    b.choice = int(choice);
    return b;
}

std::vector<ControlBinding> MakeTable()
{
    std::vector<ControlBinding> t;
    // The figure page, in the order the settings are shown on it.
    t.push_back(SlotControl("ScrollBarGorzStat", "figure.sizeX", K::Bar, G::Figure, Slot::FigureSizeX, 1, 250, 200,
                            Figures, L::FigureSize));
    t.push_back(SlotControl("ScrollBarVertStat", "figure.sizeY", K::Bar, G::Figure, Slot::FigureSizeY, 1, 250, 200,
                            Figures, L::FigureSize));
    t.push_back(SlotControl("ScrollBarSizeInStat", "figure.inner", K::Bar, G::Figure, Slot::FigureInner, 1, 100, 50,
                            Figures, L::Figure));
    t.push_back(SlotControl("ScrollBarOptionStat", "figure.option", K::Bar, G::Figure, Slot::FigureOption, 1, 255,
                            120, Figures, L::Figure));
    t.push_back(SlotControl("ScrollBarCornerStat", "figure.corners", K::Bar, G::Figure, Slot::FigureCorners, 1, 12, 5,
                            Figures, L::Figure));
    t.push_back(Check("CheckBoxSizeTogeze", "figure.sizesLinked", G::Figure, Slot::FigureSizesLinked, 1, Figures));
    {
        ControlBinding points{"ScrollBarPoints", "figure.points", K::Bar, G::Figure, -1, 10, 250, 55};
        points.link = L::Figure;
        points.stepName = Figures;
        points.mergeKey = BoundMerge::Figure + SettingsSlotCount;
        t.push_back(points);
    }
    // The animated figure's channels: speed, lower and upper bound of each.
    t.push_back(Channel("ScrollBarDinamSpeedX", "figure.dinamic.x.speed", 1, 20, 1));
    t.push_back(Channel("ScrollBarDinamLowerX", "figure.dinamic.x.lower", 1, 100, 20));
    t.push_back(Channel("ScrollBarDinamHighX", "figure.dinamic.x.upper", 101, 250, 200));
    t.push_back(Channel("ScrollBarDinamSpeedY", "figure.dinamic.y.speed", 1, 20, 3));
    t.push_back(Channel("ScrollBarDinamLowerY", "figure.dinamic.y.lower", 1, 100, 20));
    t.push_back(Channel("ScrollBarDinamHighY", "figure.dinamic.y.upper", 101, 250, 200));
    t.push_back(Channel("ScrollBarDinamSpeedIn", "figure.dinamic.in.speed", 1, 20, 3));
    t.push_back(Channel("ScrollBarDinamLowerIn", "figure.dinamic.in.lower", 1, 50, 20));
    t.push_back(Channel("ScrollBarDinamHighIn", "figure.dinamic.in.upper", 55, 100, 70));
    t.push_back(Channel("ScrollBarDinamSpeedKolvo", "figure.dinamic.kolvo.speed", 1, 20, 7));
    t.push_back(Channel("ScrollBarDinamLowerKolvo", "figure.dinamic.kolvo.lower", 1, 4, 3));
    t.push_back(Channel("ScrollBarDinamHighKLV", "figure.dinamic.kolvo.upper", 5, 12, 9));
    t.push_back(Channel("ScrollBarDinamSpeedCorner", "figure.dinamic.corner.speed", 1, 20, 5));
    t.push_back(Channel("ScrollBarDinamLowerCorner", "figure.dinamic.corner.lower", 1, 90, 20));
    t.push_back(Channel("ScrollBarDinamHighCorn", "figure.dinamic.corner.upper", 100, 250, 200));

    t.push_back(SlotControl("ScrollBarSpeed", "playback.speed", K::Bar, G::Playback, Slot::PlaybackPeriod, 1, 250,
                            100, Speed));

    // The effect tabs.
    t.push_back(SlotControl("RadioGroupRotate", "effects.rotate.mode", K::Radio, G::Effects, Slot::RotateMode, -1, 3, 0,
                            Rotate));
    t.push_back(SlotControl("ScrollBarSpeedRotate", "effects.rotate.speed", K::Bar, G::Effects, Slot::RotateSpeed, 1,
                            10, 1, Rotate));
    t.push_back(SlotControl("ScrollBarRotateKoleb", "effects.rotate.swing", K::Bar, G::Effects, Slot::RotateSwing, 1,
                            100, 20, Rotate));
    t.push_back(Check("CheckBoxSdwig", "effects.move.on", G::Effects, Slot::MoveOn, 0, Move));
    t.push_back(SlotControl("ScrollBarMoveLevelX", "effects.move.levelX", K::Bar, G::Effects, Slot::MoveLevelX, 1, 100,
                            22, Move, L::MoveLevel));
    t.push_back(SlotControl("ScrollBarMoveLevelY", "effects.move.levelY", K::Bar, G::Effects, Slot::MoveLevelY, 1, 100,
                            20, Move, L::MoveLevel));
    t.push_back(SlotControl("ScrollBarMoveSpeedY", "effects.move.speedY", K::Bar, G::Effects, Slot::MoveSpeedY, 1, 100,
                            20, Move, L::MoveSpeed));
    t.push_back(SlotControl("ScrollBarMoveSpeedX", "effects.move.speedX", K::Bar, G::Effects, Slot::MoveSpeedX, 1, 100,
                            20, Move, L::MoveSpeed));
    t.push_back(Check("CheckBoxMoveTogez", "effects.move.levelsLinked", G::Effects, Slot::MoveLevelsLinked, 1, Move));
    t.push_back(SlotControl("RadioGroupEffekt", "effects.size.mode", K::Radio, G::Effects, Slot::SizeMode, -1, 2, 0,
                            Size));
    t.push_back(SlotControl("ScrollBarEffectXlevel", "effects.size.levelX", K::Bar, G::Effects, Slot::SizeLevelX, 1,
                            100, 30, Size, L::SizeLevel));
    t.push_back(SlotControl("ScrollBarEffectYlevel", "effects.size.levelY", K::Bar, G::Effects, Slot::SizeLevelY, 1,
                            100, 30, Size, L::SizeLevel));
    t.push_back(SlotControl("ScrollBarEffOption", "effects.size.speedY", K::Bar, G::Effects, Slot::SizeSpeedY, 1, 10, 3,
                            Size));
    t.push_back(SlotControl("ScrollBarSpeedEffekt", "effects.size.speedX", K::Bar, G::Effects, Slot::SizeSpeedX, 1, 10,
                            3, Size));

    // The beam settings.
    t.push_back(SlotControl("ScrollBarBeemPosX", "beam.posX", K::Bar, G::Beam, Slot::BeamPosX, 0, 255, 127, Beam));
    t.push_back(SlotControl("ScrollBarBeemPosY", "beam.posY", K::Bar, G::Beam, Slot::BeamPosY, 1, 255, 127, Beam));
    t.push_back(SlotControl("ScrollBarBeamSizeX", "beam.sizeX", K::Bar, G::Beam, Slot::BeamSizeX, 1, 255, 100, Beam));
    t.push_back(SlotControl("ScrollBarBeamSizeY", "beam.sizeY", K::Bar, G::Beam, Slot::BeamSizeY, 1, 255, 100, Beam));
    {
        ControlBinding speed = SlotControl("ScrollBarBeamSpeed", "beam.speed", K::Bar, G::Beam, Slot::BeamSpeed, 15,
                                           250, 50, Beam);
        speed.slotScale = -1; // stored as 255 - position
        speed.slotBase = 255;
        t.push_back(speed);
    }
    t.push_back(SlotControl("ScrollBarBeamRotate", "beam.rotate", K::Bar, G::Beam, Slot::BeamRotate, 0, 255, 127, Beam));
    t.push_back(Check("CheckBoxX_Ycheng", "beam.swapXY", G::Beam, Slot::ExchangeXY, 0, Beam));
    t.push_back(Check("CheckBoxInvY", "beam.invertY", G::Beam, Slot::InvertY, 0, Beam));
    t.push_back(Check("CheckBoxInvX", "beam.invertX", G::Beam, Slot::InvertX, 0, Beam));

    // The options window, in the order it refreshes itself.
    t.push_back(Check("CheckBoxSaveINI", "options.saveIni", G::Options, Slot::SaveIniOnClose, 1, Options));
    t.push_back(Check("CheckBoxLoadINI", "options.loadIni", G::Options, Slot::LoadIniOnOpen, 1, Options));
    t.push_back(SlotControl("ScrollBarSizeTool", "options.sizeStep", K::Bar, G::Options, Slot::FrameSizeStep, 1, 100,
                            10, Options));
    t.push_back(SlotControl("ScrollBarSdwigs", "options.shiftStep", K::Bar, G::Options, Slot::FrameShiftStep, 1, 100,
                            20, Options));
    t.push_back(SlotControl("ScrollBarLevelRotate", "options.rotateAngle", K::Bar, G::Options, Slot::FrameRotateAngle,
                            0, 255, 127, Options));
    t.push_back(Choice("CheckBoxInsertKadr", "options.insertKadr", ShowChoice::InsertKadr, 0));
    t.push_back(Choice("CheckBoxRepeat", "options.repeat", ShowChoice::Repeat, 1));
    t.push_back(Choice("CheckBoxSpringCopyGroup", "options.springCopyGroup", ShowChoice::SpringCopyGroup, 1));
    return t;
}

int IndexOf(const char* control)
{
    return BindingOfControl(QString::fromLatin1(control));
}

// The bindings a coupling reaches, found once.
struct Partners {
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
    static const Partners p;
    return p;
}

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

std::function<void()>& FigureRedraw()
{
    static std::function<void()> redraw = HeadlessFigureRedraw;
    return redraw;
}

void HeadlessFigureRedraw()
{
    UndoStep step(Figures);
    step.settings();
    const int32_t kind = SettingsBlock[Slot::FigureKind];
    if (kind != 0)
        step.kadr(ClampKadr(CurrentKadr));
    SettingsBlock[Slot::FigureMark] = 0;
    const bool made = GreateFigureOfKind(kind, Bound().value(Pairs().points));
    Document().note(ShowChanges().addSlots(Slot::FigureMark, Slot::FigureMark));
    if (made)
        Document().noteKadrs(CurrentKadr, CurrentKadr);
    Commands().host().status(
        QCoreApplication::translate("TBaseForm", made && kind >= 1 && kind <= 8 ? KindTexts[kind] : KindTexts[0]));
}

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
        v = std::min(v, level);
        values.keep(i, v);
        SetSlot(b, v);
        break;
    }
    case BoundLink::SizeLevel:
    case BoundLink::FigureSize: {
        values.keep(i, v);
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

int64_t ControlBinding::valueOfSlot(int32_t slotValue) const
{
    if (kind == BoundKind::Check)
        return slotValue == 1 ? 1 : 0;
    if (slotScale == -1)
        return int64_t(slotBase) - (slotValue & 0xFF);
    return (int64_t(slotValue) - slotBase) / slotScale;
}

const std::vector<ControlBinding>& ControlBindings()
{
    static const std::vector<ControlBinding> table = MakeTable();
    return table;
}

int BindingOfControl(const QString& objectName)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& t = ControlBindings();
        for (int i = 0; i < int(t.size()); ++i)
            h.insert(QString::fromLatin1(t[size_t(i)].control), i);
        return h;
    }();
    return index.value(objectName, -1);
}

int BindingOfCommand(const QString& id)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& t = ControlBindings();
        for (int i = 0; i < int(t.size()); ++i)
            h.insert(QString::fromLatin1(t[size_t(i)].command), i);
        return h;
    }();
    return index.value(id, -1);
}

BoundValues::BoundValues()
{
    reset();
}

int BoundValues::value(int binding) const
{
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
    if (!ControlBindings()[size_t(binding)].hasSlot())
        Q_EMIT valueChanged(binding);
}

void BoundValues::reset()
{
    const auto& t = ControlBindings();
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
        v = int64_t(d);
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
    const int v = int(std::clamp<int64_t>(b.valueOfSlot(SettingsBlock[b.slot]), b.min, b.max));
    if (v != Bound().value(binding))
        Apply(binding, v);
}

void SyncBoundGroup(BoundGroup group)
{
    const auto& t = ControlBindings();
    for (int i = 0; i < int(t.size()); ++i)
        if (t[size_t(i)].group == group)
            SyncBoundControl(i);
}

void SetFigureRedraw(std::function<void()> redraw)
{
    FigureRedraw() = redraw ? std::move(redraw) : std::function<void()>(HeadlessFigureRedraw);
}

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
