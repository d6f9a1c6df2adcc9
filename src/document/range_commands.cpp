// The range commands (reverse, copy, repaint, morphing) and the transforms of
// the current frame; each is one step of the undo history.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/frame_command_args.h"
#include "document/range_fields.h"
#include "document/show_document.h"
#include "edit/morphing.h"
#include "edit/rotate_xy.h"
#include "edit/tape_ranges.h"
#include "edit/transforms.h"
#include "edit/undo_history.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// ----- ranges -----

// Argument i as a whole number; a truth value, which converts to 0 or 1, is none.
std::optional<int64_t> WholeRangeArg(const CommandArgs& args, int i)
{
    if (i < args.size() && args.at(i).typeId() == QMetaType::Bool)
        return std::nullopt;
    return WholeArg(args, i);
}

// An empty argument list is refused here because there is nothing to type; the other range
// commands accept one and work on the fields as they stand.
bool SetRange(const CommandArgs& args)
{
    if (args.isEmpty() || !RangeArgsAreWhole(args))
        return false;
    TakeRangeArgs(args);
    return true;
}

bool Reverse(const CommandArgs& args)
{
    // The check comes before the step and before any field is typed, so a bad argument leaves both
    // the fields and the frames untouched.
    if (!RangeArgsAreWhole(args))
        return false;
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Перевернуть пленку "));
    TakeRangeArgs(args); // a field's own step goes into this one
    // Typed fields can lie out of order or past the show, so the range is normalized before it is
    // turned into frame indices. Fields 3 and 7 then give frames 2 to 6.
    NormalizeRange();
    const int b = Document().range().begin - 1;
    const int f = Document().range().finish - 1;
    step.kadrs(b, f);
    ReverseKadrRange(b, f);
    Document().noteKadrs(b, f);
    return true;
}

bool CopyRange(const CommandArgs& args)
{
    if (!RangeArgsAreWhole(args))
        return false;
    // Taken before the arguments go in: typing a finish can itself move LastKadr, and noteMoves
    // must compare with the value from before that.
    const StoreEnds ends = StoreEnds::now();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Копировать группу кадров"));
    TakeRangeArgs(args); // a field's own step goes into this one
    NormalizeRange();
    const int b = Document().range().begin - 1;
    const int f = Document().range().finish - 1;
    const int t = Document().range().copyTarget - 1;
    // The copy covers as many frames as the source. With begin 3, finish 7 and target 8, b is 2, f
    // is 6 and t is 7, so frames 7 to 11 are named.
    step.kadrs(t, int64_t(t) + (int64_t(f) - b));
    Document().noteKadrs(t, int64_t(t) + (int64_t(f) - b));
    LastKadr = CopyKadrRange(b, f, t);
    // The copy target field may go up to 1090, beyond the last frame of the store, so the index is
    // clamped before it becomes the current frame.
    if (Document().choice(ShowChoice::SpringCopyGroup))
        CurrentKadr = ClampKadr(int64_t(t));
    ends.noteMoves();
    return true;
}

// Unlike the other range commands this one does not normalize: it cuts the range to the show in
// local variables, apart from what typing the arguments does to the fields.
bool Repaint(const CommandArgs& args)
{
    if (!RangeArgsAreWhole(args))
        return false;
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Перекрасить"));
    TakeRangeArgs(args); // a field's own step goes into this one
    // The frames of the range, as the fields stand, that belong to the show; when
    // none does, the current frame.
    int64_t b = std::max<int64_t>(int64_t(Document().range().begin) - 1, 0);
    // With begin 3, finish 7 and LastKadr 4 the frames are 2 to 4. With LastKadr 1 the range is
    // empty (2 > 1) and the current frame is repainted instead, as it is when the fields stand in
    // reverse order.
    int64_t f = std::min<int64_t>(int64_t(Document().range().finish) - 1, LastKadr);
    if (b > f)
        b = f = CurrentKadr;
    step.kadrs(b, f);
    RepaintKadrRange(b, f);
    if (CurrentKadr >= b && CurrentKadr <= f)
        TapeToMade(CurrentKadr); // the working frame shows the new colour
    Document().noteKadrs(b, f);
    return true;
}

// ----- morphing -----

bool RunMorfing(int a, int b)
{
    // Morfing reports by its result whether it could run; on false the user is told that an
    // intermediate frame is needed, and the command fails too.
    if (Morfing(a, b))
        return true;
    Commands().host().tell(HostMessage::Error,
                           QCoreApplication::translate("TBaseForm",
                                                       "Невозможно выполнить морфинг,\n\rбез промежуточного кадра."));
    return false;
}

// A range with no frame in between leaves even the end frame as it was.
bool HasFrameBetween(int a, int b)
{
    // Frames 2 and 4 differ by 2 and have frame 3 between them; frames 2 and 3 differ by 1 and
    // have none.
    return int64_t(ClampKadr(b)) - ClampKadr(a) >= 2;
}

bool MorphLinear(const CommandArgs& args)
{
    if (!RangeArgsAreWhole(args))
        return false;
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Морфинг"));
    TakeRangeArgs(args); // a field's own step goes into this one
    NormalizeRange();
    const int a = Document().range().begin - 1;
    const int b = Document().range().finish - 1;
    // For neighbouring frames the span would run backwards (2 and 3 give 3 to 2), so nothing is
    // named. RunMorfing is still called, since it gives the message.
    if (HasFrameBetween(a, b)) {
        step.kadrs(ClampKadr(a) + 1, ClampKadr(b) - 1);
        Document().noteKadrs(ClampKadr(a) + 1, ClampKadr(b) - 1);
    }
    return RunMorfing(a, b);
}

// Flattens the end frame first and then morphs towards the result, so the order of the two calls
// matters.
bool FlattenAndMorph(const CommandArgs& args, FlattenKind kind)
{
    if (!RangeArgsAreWhole(args))
        return false;
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Морфинг"));
    TakeRangeArgs(args); // a field's own step goes into this one
    NormalizeRange();
    const int a = Document().range().begin - 1;
    const int b = Document().range().finish - 1;
    if (HasFrameBetween(a, b)) {
        // The span includes the end frame, which MorphLinear leaves out, because FlattenKadr
        // changes it. Begin 3 and finish 7 name frames 3 to 6 here, against 3 to 5 there.
        step.kadrs(ClampKadr(a) + 1, ClampKadr(b));
        Document().noteKadrs(ClampKadr(a) + 1, ClampKadr(b));
        FlattenKadr(a, b, kind);
    }
    return RunMorfing(a, b);
}

// ----- transforms of the current frame -----

int32_t SettingSlot(int slot)
{
    return SettingsBlock[slot];
}

// A transform works on the current frame; a frame index given selects that frame first.
template <typename Change>
bool Transform(const CommandArgs& args, const char* name, bool raiseLast, Change change)
{
    if (!args.isEmpty()) {
        const std::optional<int64_t> k = WholeRangeArg(args, 0);
        if (args.size() > 1 || !k || *k < 0 || *k > MaxKadrIndex)
            return false; // names no frame of the store
        // The selection is made before the ends are taken and the step is opened, so noteMoves
        // will not see it and it has to be noted here.
        if (*k != CurrentKadr) {
            CurrentKadr = int32_t(*k);
            Document().note(ShowPart::Current);
        }
    }
    const StoreEnds ends = StoreEnds::now();
    UndoStep step(name);
    step.kadr(ClampKadr(CurrentKadr));
    // Only the shifts ask for this: shifting frame 15 of a show that ends at frame 10 makes 15 the
    // last frame.
    if (raiseLast && CurrentKadr > LastKadr)
        LastKadr = ClampKadr(CurrentKadr);
    change();
    // The working frame is loaded again from the store so that it matches the changed frame.
    TapeToMade(CurrentKadr);
    Document().noteKadrs(ClampKadr(CurrentKadr), ClampKadr(CurrentKadr));
    ends.noteMoves();
    return true;
}

// Scaling is a rotation by zero with the same factor on both axes.
void Scale(long double factor)
{
    SetRotateScales(factor, factor);
    RotateAreaTape(0);
}

// dx and dy are directions of -1, 0 or 1, multiplied by the distance taken from the settings; up
// is negative dy.
void Shift(int dx, int dy)
{
    const int32_t d = ShiftDistance(SettingSlot(Slot::FrameShiftStep));
    ShiftKadr(CurrentKadr, dx * d, dy * d);
}
} // namespace

bool RangeArgsAreWhole(const CommandArgs& args)
{
    // An empty last place is refused, while one before a given number passes: {QVariant(), 5} is
    // good, {5, QVariant()} is not.
    if (args.size() > 3 || (!args.isEmpty() && !args.last().isValid()))
        return false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i).isValid() && !WholeRangeArg(args, i))
            return false;
    }
    return true;
}

// Callers check with RangeArgsAreWhole first, since WholeArg alone would take a truth value as 0
// or 1. An empty place gives no number and is skipped.
void TakeRangeArgs(const CommandArgs& args)
{
    const RangeField fields[] = {RangeField::Begin, RangeField::Finish, RangeField::CopyTarget};
    // Each argument runs its field's rule before the next is typed, so a later one can shift an
    // earlier one. From fields 1 and 3, {5, 6} first moves finish to 7, then typing 6 pulls begin
    // back to 4.
    for (int i = 0; i < 3; ++i) {
        if (const std::optional<int64_t> v = WholeArg(args, i))
            TypeRangeField(fields[i], int(std::clamp<int64_t>(*v, INT32_MIN, INT32_MAX)));
    }
}

void RegisterRangeCommands(CommandTable& table)
{
    Command set;
    set.id = QStringLiteral("range.set");
    set.run = SetRange;
    table.add(std::move(set));
    table.setRun(QStringLiteral("range.reverse"), Reverse);
    table.setRun(QStringLiteral("range.copy"), CopyRange);
    table.setRun(QStringLiteral("frame.repaint"), Repaint);
    table.setRun(QStringLiteral("range.morphLinear"), MorphLinear);
    table.setRun(QStringLiteral("range.morphHorizontal"),
                 [](const CommandArgs& a) { return FlattenAndMorph(a, FlattenKind::Horizontal); });
    table.setRun(QStringLiteral("range.morphVertical"),
                 [](const CommandArgs& a) { return FlattenAndMorph(a, FlattenKind::Vertical); });
    table.setRun(QStringLiteral("range.morphToPoint"),
                 [](const CommandArgs& a) { return FlattenAndMorph(a, FlattenKind::Point); });

    // The stored handler outlives this call, so it captures its values by copy; the table is used
    // by reference only while registering.
    const auto transform = [&table](const char* id, const char* name, bool raiseLast, auto change) {
        table.setRun(QString::fromLatin1(id),
                     [name, raiseLast, change](const CommandArgs& a) { return Transform(a, name, raiseLast, change); });
    };
    transform("range.mirrorHorizontal", QT_TRANSLATE_NOOP("TBaseForm", "Горизонтальное зеркало "), false,
              [] { MirrorKadrX(CurrentKadr); });
    transform("range.mirrorVertical", QT_TRANSLATE_NOOP("TBaseForm", "Вертикальное зеркало "), false,
              [] { MirrorKadrY(CurrentKadr); });
    transform("range.rotate90", QT_TRANSLATE_NOOP("TBaseForm", "Поворот кадра"), false, [] {
        // The scales are set apart from the rotation, so they are put back to 1 here; otherwise
        // those of an earlier resize could still apply.
        SetRotateScales(1.0L, 1.0L);
        RotateAreaTape(RotationAngle(SettingSlot(Slot::FrameRotateAngle)));
    });
    // The slot is read when the command runs, not at registration, so a changed setting counts
    // from the next run.
    transform("range.bigger", QT_TRANSLATE_NOOP("TBaseForm", "Увеличить"), false,
              [] { Scale(EnlargeFactor(SettingSlot(Slot::FrameSizeStep))); });
    transform("range.smaller", QT_TRANSLATE_NOOP("TBaseForm", "Уменьшить "), false,
              [] { Scale(ShrinkFactor(SettingSlot(Slot::FrameSizeStep))); });
    transform("range.shiftLeft", QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть влево"), true, [] { Shift(-1, 0); });
    transform("range.shiftRight", QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть вправо"), true, [] { Shift(1, 0); });
    transform("range.shiftUp", QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть вверх"), true, [] { Shift(0, -1); });
    transform("range.shiftDown", QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть вниз "), true, [] { Shift(0, 1); });
}
