/*
 * Keeps the begin, finish and copy target fields in step with each other and with the show's last
 * frame. A write goes through Store, and when the value really changed, RunRule moves the other
 * fields by SetRangeField, which clamps and may run further rules. Typed values are stored without
 * clamping, so commands that need an ordered range inside the show call NormalizeRange before
 * reading it.
 */
#include "document/range_fields.h"

#include "core/store.h"
#include "document/show_document.h"
#include "document/undo_merge.h"
#include "edit/undo_history.h"

#include <QtGlobal>

#include <algorithm>

namespace {
int& Value(ShowRange& r, RangeField field)
{
    switch (field) {
    case RangeField::Begin:
        return r.begin;
    case RangeField::Finish:
        return r.finish;
    case RangeField::CopyTarget:
        break;
    }
    return r.copyTarget;
}

int64_t Read(RangeField field)
{
    ShowRange r = Document().range();
    return Value(r, field);
}

void RunRule(RangeField field);

// Stores the value; false when the field already held it (no rule runs then).
bool Store(RangeField field, int value)
{
    ShowRange r = Document().range();
    // This also ends the chain of rules that call each other: a field already at its value starts
    // nothing more.
    if (Value(r, field) == value)
        return false;
    Value(r, field) = value;
    Document().setRange(r);
    return true;
}

void RunRule(RangeField field)
{
    using enum RangeField;
    if (field == Begin) {
        // Keeps a frame between the ends: begin 8 with finish 3 moves finish to 10.
        if (Read(Begin) >= Read(Finish) - 1)
            SetRangeField(Finish, Read(Begin) + 2);
    } else if (field == Finish) {
        if (Read(Begin) >= Read(Finish) - 1)
            SetRangeField(Begin, Read(Finish) - 2);
        // A typed end can be any number: the show still ends inside the tape.
        UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Установить последний кадр "), UndoMerge::FinishField);
        // Finish is read afresh because moving begin may have changed it: typing 2 with begin at 5
        // sets begin to 1, which pushes finish to 3.
        const int32_t last = ClampKadr(Read(Finish) - 1);
        if (last != LastKadr) {
            LastKadr = last;
            Document().note(ShowPart::Range); // the finish panel shows it
        }
        if (Read(Finish) >= Read(CopyTarget))
            SetRangeField(CopyTarget, Read(Finish) + 1);
    }
}

// After a mark: the ends in order and apart, for what the change rules leave
// (a typed end of 1 or less with the begin at 1).
void OrderMarkedEnds()
{
    using enum RangeField;
    // Both values are read before either is set, as setting one can move the other. Finish -5 with
    // begin 1 ends as 1 and 3, through the clamping.
    if (Read(Finish) < Read(Begin)) {
        const int64_t f = Read(Finish);
        const int64_t b = Read(Begin);
        SetRangeField(Finish, b);
        SetRangeField(Begin, f);
    }
    if (Read(Finish) == Read(Begin))
        SetRangeField(Finish, Read(Begin) + 1);
}
} // namespace

RangeBounds RangeFieldBounds(RangeField field)
{
    switch (field) {
    case RangeField::Begin:
        return {1, 990};
    case RangeField::Finish:
        return {3, 1000};
    case RangeField::CopyTarget:
        break;
    }
    return {3, 1090};
}

void TypeRangeField(RangeField field, int value)
{
    if (Store(field, value))
        RunRule(field);
}

void SetRangeField(RangeField field, int64_t value)
{
    const RangeBounds b = RangeFieldBounds(field);
    if (Store(field, int(std::clamp<int64_t>(value, b.min, b.max))))
        RunRule(field);
}

void MarkRangeField(RangeField field, int64_t k)
{
    SetRangeField(field, k + 1);
    OrderMarkedEnds();
}

void NormalizeRange()
{
    using enum RangeField;
    // The clamping in SetRangeField turns this 0 into 1, and the 2 and 0 given below into 3.
    if (Read(Begin) <= 0)
        SetRangeField(Begin, 0);
    if (Read(Finish) <= 0)
        SetRangeField(Finish, 2);
    if (Read(Finish) >= int64_t(LastKadr) + 1)
        SetRangeField(Finish, int64_t(LastKadr) + 1);
    if (Read(Begin) > Read(Finish)) {
        const int64_t b = Read(Begin);
        const int64_t f = Read(Finish);
        SetRangeField(Begin, f);
        SetRangeField(Finish, b);
    }
    if (Read(CopyTarget) <= 0)
        SetRangeField(CopyTarget, 0);
    if (Read(CopyTarget) <= Read(Finish))
        SetRangeField(CopyTarget, Read(Finish) + 1);
}
