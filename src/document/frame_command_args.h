#pragma once
// What the frame, range and strip commands share: their arguments and how
// they say what they changed.
//
// A frame command's argument is a frame index of the store (0-based, as
// CurrentKadr); without it the command works on CurrentKadr. A range
// command's arguments are the numbers of the range fields (1-based, as shown):
// begin, finish[, copy target]; given, they go into the fields as typed ones
// would before the command runs, otherwise the fields stay as they are. A
// place left empty (an invalid QVariant()) before a later given number keeps
// its field as it stands: the window sends {QVariant(), 5} for a finish typed
// as 5.
#include "document/command_table.h"

#include <cstdint>
#include <optional>

// Argument i as a whole number; none when it is missing or not a number.
std::optional<int64_t> WholeArg(const CommandArgs& args, int i);
// Argument i, or CurrentKadr when it is missing.
int64_t FrameArg(const CommandArgs& args, int i = 0);
// Whether the range arguments name field values: at most three, each a whole
// number, or an empty place (an invalid QVariant()) before a given one. Text,
// a fraction, an infinity, a truth value, an empty text, an empty last place
// or a fourth argument name none: the range command refuses before it
// changes anything.
bool RangeArgsAreWhole(const CommandArgs& args);
// The range fields take the arguments begin, finish[, copy target] when given.
void TakeRangeArgs(const CommandArgs& args);

// LastKadr and CurrentKadr as a command found them; noteMoves says which of
// them it moved (Frames for LastKadr, Current for CurrentKadr).
struct StoreEnds {
    int32_t last, current;
    static StoreEnds now();
    void noteMoves() const;
};

void RegisterRangeCommands(CommandTable& table); // range.* (range_commands.cpp)
