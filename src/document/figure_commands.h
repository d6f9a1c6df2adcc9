#pragma once
// The figure page's commands (figure.*): the figure kinds, the drawing
// colour, the animated figure's channels and its effect files (.fls).
#include <functional>

struct EffectSetup;

// How a loaded effect file reaches the page before its figure kind is set.
// The editor's window moves its bars, whose handlers redraw the figure of the
// kind chosen so far as a drag does; without a window (the default) the same
// happens on the figure page's values and slots.
using FigureSetupApplier = std::function<void(const EffectSetup&)>;
void SetFigureSetupApplier(FigureSetupApplier apply); // empty: back to the default
void ApplyFigureSetupWithoutWindow(const EffectSetup& setup);

// The command ids of the figure kinds 0 .. 8 and of the animated figure's channels.
extern const char* const FigureKindCommands[9];
extern const char* const DinamicChannelCommands[5];
