#pragma once
// The figure page's commands (figure.*): the figure kinds, the drawing
// colour, the animated figure's channels and its effect files (.fls).

struct EffectSetup;

// How a loaded effect file reaches the page before its figure kind is set:
// each bar's value, clamped into its range, is set by its value command's
// body, which redraws the figure of the kind chosen so far as a drag does
// (a window shows the values); the channels' on states follow.
void ApplyFigureSetup(const EffectSetup& setup);

// The command ids of the figure kinds 0 .. 8 and of the animated figure's channels.
extern const char* const FigureKindCommands[9];
extern const char* const DinamicChannelCommands[5];
