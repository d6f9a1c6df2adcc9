#pragma once
// Making the chosen figure into the current frame, and the animated figure's
// tick, without a window: they read the figure slots of the settings block
// and the figure page's values (figures/figure_page.h).
#include <cstdint>

class UndoStep;

// What a figure step covers: the settings, and the current frame when a
// figure kind is on (a figure is drawn into it).
void FigureStepCovers(UndoStep& step);

// Makes the figure of the settings' kind into the current frame at the page's
// density, in one undo step "Фигуры". Returns the status line's text for it
// (untranslated, context "TBaseForm"): what was made, or that no figure is
// chosen; *made says whether a figure was drawn.
const char* MakeFigure(bool* made = nullptr);

// Whether a figure kind 1 .. 8 is chosen (the animated figure runs).
bool FigureKindChosen();

// One tick of the animated figure: with a figure kind 1 .. 8 chosen, steps the
// channels that are on, redraws a circle or a spiral and counts down, then the
// figure page's bars follow the slots the channels moved (each bar that moves
// redraws the figure, as a drag of it does); nothing otherwise (false). One
// undo step while the animation runs uninterrupted.
bool StepDinamicFigure();

// The text of the last figure a command made, until taken (nullptr: none).
void SayFigureMade(const char* text);
const char* TakeFigureMade();
