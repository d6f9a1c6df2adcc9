// The table of the bound controls: one line for each, in the order the
// controls of a group are synchronised in.
#include "document/control_bindings.h"

#include "core/settings_slots.h"
#include "core/store.h"
#include "document/undo_merge.h"

#include <QHash>
#include <QtGlobal>

namespace {
using K = BoundKind;
using G = BoundGroup;
using L = BoundLink;

// These names label the undo steps. Controls that share one, such as the three rotation controls,
// still get separate merge keys from their slots.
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
    // The values are given by position, so their order must follow the fields of ControlBinding.
    // Here form is the value the control starts with, and BoundValues::reset() goes back to it.
    ControlBinding b{control, command, kind, group, slot, min, max, form};
    b.link = link;
    b.stepName = step;
    // Adding the slot to the base gives two slots of a group different keys, so a run of changes
    // to one bar does not merge with changes to another. The groups other than Figure share the
    // Settings base, which works because their slots differ.
    b.mergeKey = (group == G::Figure ? UndoMerge::Figure : UndoMerge::Settings) + slot;
    return b;
}

ControlBinding Check(const char* control, const char* command, G group, int slot, int form, const char* step)
{
    // A check box is bound as a number from 0 to 1, so SetBoundValue() takes false, true, 0 and 1
    // for it and refuses 2.
    return SlotControl(control, command, K::Check, group, slot, 0, 1, form, step);
}

// An animated figure channel bar: a value of its own, no step (the animation makes them).
ControlBinding Channel(const char* control, const char* command, int min, int max, int form)
{
    // Slot -1 means the value has no place in the settings block. It lives in BoundValues alone,
    // and SyncBoundControl() passes over it.
    return ControlBinding{control, command, K::Bar, G::Dinamic, -1, min, max, form};
}

// Binds a check box to a choice held by the document. BoundValues::value() asks the document for
// it each time, so the value kept from form is not what a reader gets.
ControlBinding Choice(const char* control, const char* command, ShowChoice choice, int form)
{
    ControlBinding b{control, command, K::Check, G::Options, -1, 0, 1, form};
    b.choice = int(choice);
    return b;
}

// A binding is known elsewhere by its position in this vector. The lookups are built from the
// names, so a line can move without breaking them, but the order is also the one SyncBoundGroup()
// works in, and some couplings depend on it.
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
    // The coupling in Apply() reads Slot::FigureSizesLinked directly and not the value kept for
    // this box, so the line may stand after the two size bars.
    t.push_back(Check("CheckBoxSizeTogeze", "figure.sizesLinked", G::Figure, Slot::FigureSizesLinked, 1, Figures));
    {
        // Built by hand because the number of points has no slot. Its merge key adds
        // SettingsSlotCount, one past the last slot number, so it cannot meet the key of a figure
        // setting that has a slot.
        ControlBinding points{"ScrollBarPoints", "figure.points", K::Bar, G::Figure, -1, 10, 250, 55};
        points.link = L::Figure;
        points.stepName = Figures;
        points.mergeKey = UndoMerge::Figure + SettingsSlotCount;
        t.push_back(points);
    }
    // The animated figure's channels: speed, lower and upper bound of each.
    t.push_back(Channel("ScrollBarDinamSpeedX", "figure.dinamic.x.speed", 1, 20, 1));
    // The ranges of the two bounds do not overlap in any of the five channels: here the lower one
    // ends at 100 and the upper one starts at 101, and for "in" they meet at 50 and 55. A lower
    // bound therefore stays below its upper one without a coupling; keep that gap when changing a
    // range.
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
    // Both levels stand before both speeds because a speed is cut to the kept level of its axis.
    // Suppose level 20 is kept and the slots hold level 50 and speed 40: syncing the speed first
    // would cut it to 20, while syncing the level first lets 40 through.
    t.push_back(SlotControl("ScrollBarMoveLevelX", "effects.move.levelX", K::Bar, G::Effects, Slot::MoveLevelX, 1, 100,
                            22, Move, L::MoveLevel));
    t.push_back(SlotControl("ScrollBarMoveLevelY", "effects.move.levelY", K::Bar, G::Effects, Slot::MoveLevelY, 1, 100,
                            20, Move, L::MoveLevel));
    t.push_back(SlotControl("ScrollBarMoveSpeedY", "effects.move.speedY", K::Bar, G::Effects, Slot::MoveSpeedY, 1, 100,
                            20, Move, L::MoveSpeed));
    t.push_back(SlotControl("ScrollBarMoveSpeedX", "effects.move.speedX", K::Bar, G::Effects, Slot::MoveSpeedX, 1, 100,
                            20, Move, L::MoveSpeed));
    t.push_back(Check("CheckBoxMoveTogez", "effects.move.levelsLinked", G::Effects, Slot::MoveLevelsLinked, 1, Move));
    // The range starts at -1, so SetBoundValue() accepts -1 as well as 0 to 2 and refuses 3.
    t.push_back(SlotControl("RadioGroupEffekt", "effects.size.mode", K::Radio, G::Effects, Slot::SizeMode, -1, 2, 0,
                            Size));
    // The two size levels follow each other when Slot::SizeLevelsLinked is 1. No line of this
    // table binds that slot, so it is changed by other means than these controls.
    t.push_back(SlotControl("ScrollBarEffectXlevel", "effects.size.levelX", K::Bar, G::Effects, Slot::SizeLevelX, 1,
                            100, 30, Size, L::SizeLevel));
    t.push_back(SlotControl("ScrollBarEffectYlevel", "effects.size.levelY", K::Bar, G::Effects, Slot::SizeLevelY, 1,
                            100, 30, Size, L::SizeLevel));
    // The control names do not tell the axes apart: this bar is the Y speed and
    // ScrollBarSpeedEffekt, next, is the X speed. Neither is tied to its level, unlike the speeds
    // of the movement.
    t.push_back(SlotControl("ScrollBarEffOption", "effects.size.speedY", K::Bar, G::Effects, Slot::SizeSpeedY, 1, 10, 3,
                            Size));
    t.push_back(SlotControl("ScrollBarSpeedEffekt", "effects.size.speedX", K::Bar, G::Effects, Slot::SizeSpeedX, 1, 10,
                            3, Size));

    // The beam settings.
    t.push_back(SlotControl("ScrollBarBeemPosX", "beam.posX", K::Bar, G::Beam, Slot::BeamPosX, 0, 255, 127, Beam));
    // Starts at 1 where the X position starts at 0, so a value of 0 is accepted for beam.posX and
    // refused for beam.posY.
    t.push_back(SlotControl("ScrollBarBeemPosY", "beam.posY", K::Bar, G::Beam, Slot::BeamPosY, 1, 255, 127, Beam));
    t.push_back(SlotControl("ScrollBarBeamSizeX", "beam.sizeX", K::Bar, G::Beam, Slot::BeamSizeX, 1, 255, 100, Beam));
    t.push_back(SlotControl("ScrollBarBeamSizeY", "beam.sizeY", K::Bar, G::Beam, Slot::BeamSizeY, 1, 255, 100, Beam));
    {
        ControlBinding speed = SlotControl("ScrollBarBeamSpeed", "beam.speed", K::Bar, G::Beam, Slot::BeamSpeed, 15,
                                           250, 50, Beam);
        // The scale and base turn the direction round: position 50 is stored as 205, and the range
        // 15 to 250 becomes 240 down to 5. The limits and the starting value above are positions,
        // not stored numbers.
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
    // Choices carry no step name and no slot. Apply() hands them to the document and returns
    // before it would open an undo step.
    t.push_back(Choice("CheckBoxInsertKadr", "options.insertKadr", ShowChoice::InsertKadr, 0));
    t.push_back(Choice("CheckBoxRepeat", "options.repeat", ShowChoice::Repeat, 1));
    t.push_back(Choice("CheckBoxSpringCopyGroup", "options.springCopyGroup", ShowChoice::SpringCopyGroup, 1));
    return t;
}
} // namespace

// Works out the position a control should show for a stored number. The result may lie outside min
// and max; SyncBoundControl() clamps it.
int64_t ControlBinding::valueOfSlot(int32_t slotValue) const
{
    // Just 1 counts as checked; a stored 2 or -1 reads as unchecked.
    if (kind == BoundKind::Check)
        return slotValue == 1 ? 1 : 0;
    // Only the low byte counts for a reversed slot: 205 gives 255 - 205 = 50, and so does 461,
    // which is 205 + 256. The subtracted part is thus 0 to 255 even for a negative number.
    if (slotScale == -1)
        return int64_t(slotBase) - (slotValue & 0xFF);
    // The subtraction is done in 64 bits so that an extreme stored value cannot overflow. The
    // division drops the remainder towards zero, and slotScale must not be 0.
    return (int64_t(slotValue) - slotBase) / slotScale;
}

const std::vector<ControlBinding>& ControlBindings()
{
    // Built on the first call and constant afterwards, so references to bindings and their indexes
    // stay good for the whole run.
    static const std::vector<ControlBinding> table = MakeTable();
    return table;
}

int BindingOfControl(const QString& objectName)
{
    // QHash::insert() replaces an equal key, so if a control name stood on two lines, the later
    // one would be found.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& t = ControlBindings();
        for (int i = 0; i < int(t.size()); ++i)
            h.insert(QString::fromLatin1(t[size_t(i)].control), i);
        return h;
    }();
    return index.value(objectName, -1);
}

// The same lookup by command id. An unknown id gives -1, which SetBoundValue() and
// SyncBoundControl() turn away and BoundValues::value() reads as 0.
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
