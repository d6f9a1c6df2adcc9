#pragma once
// The rules of the range fields B .. F and the copy target, on the document's
// range (ShowRange): what typing into a field, a mark from the strip and the
// range commands' tidying do to the other fields and to the show's last frame.
//
// A field set by a rule takes a value inside its bounds; a typed value may be
// any int (the sums of the rules are formed in 64 bits). A field whose value
// changes runs its rule at once, so one change can run the others in turn:
//   begin  — when B >= F - 1, F := B + 2;
//   finish — when B >= F - 1, B := F - 2; LastKadr := F - 1 (inside the store,
//            one undo step with the field's merge key); when F >= T, T := F + 1;
//   copy target — no rule.
#include <cstdint>

enum class RangeField { Begin, Finish, CopyTarget };

// The bounds of the fields, as their spin boxes have them.
struct RangeBounds {
    int min, max;
};
RangeBounds RangeFieldBounds(RangeField field);

// A value typed into a field (kept as typed; its rule runs when it changed).
void TypeRangeField(RangeField field, int value);
// A value set by a rule or a mark (bounded to the field; its rule runs when it changed).
void SetRangeField(RangeField field, int64_t value);

// A mark from the strip on frame index k: the field takes k + 1, then the ends
// are put in order and apart.
void MarkRangeField(RangeField field, int64_t k);

// What the range commands do first: B and F inside the show and in order, the
// copy target behind F.
void NormalizeRange();
