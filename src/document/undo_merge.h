#pragma once
// Merge keys of the undo steps that a drag, typing or an animation continues:
// a bar moved through many values in a row is one step (UndoHistory::open).
// The one list of them; the bindings, the figure commands and the range
// fields open their steps with these.
namespace UndoMerge {
enum : int {
    Settings = 1,         // + the settings slot a control writes
    Figure = 1000,        // + the slot of a figure control (+ the slot count for the density bar);
                          //   the figure is redrawn into the current frame
    DinamicFigura = 2000, // the animated figure, while nothing else comes between
    FinishField,          // the finish field: typing a number digit by digit is one step
    TapTempo,             // the timeline's tempo tapped, tap after tap
};
} // namespace UndoMerge
