#pragma once
// Merge keys of the undo steps that a drag or an animation continues: a bar
// moved through many values in a row is one step (UndoHistory::open).
namespace UndoMerge {
enum : int {
    Settings = 1,       // + the settings slot a control writes
    Figure = 1000,      // + the slot of a figure control; the figure is redrawn into the current frame
    DinamicFigura = 2000,
    FinishField,
};
} // namespace UndoMerge
