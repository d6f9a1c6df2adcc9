#pragma once
// The figure page's values that the settings block does not keep: the
// positions of its bars (a generator may clamp a figure slot below its bar's
// position, and the effect file keeps the bar's), the density of the line
// figures and the animated figure's channels. They are the one home of these
// values: the bound values of the figure page's bars (document/control_bindings.h)
// read and write them, the figure making, the animated figure's tick and the
// effect file read them, and the window's bars and channel buttons show them.
#include "figures/dinamic_figura.h"

#include <cstdint>

struct FigurePageValues {
    int32_t density = 55; // "Точек на Pixl"
    int32_t sizeX = 200, sizeY = 200, inner = 50, option = 120, corners = 5;
    DinamicBars channels = {
        {false, 1, 20, 200}, // X
        {false, 3, 20, 200}, // Y
        {false, 3, 20, 70},  // In
        {false, 7, 3, 9},    // N (the corner count)
        {false, 5, 20, 200}, // S (the corner shift)
    };
};

FigurePageValues& FigurePage();
// The page's values as an effect file keeps them (the figure kind left at 0).
EffectSetup FigurePageSetup();
// Back to the values of a new page.
void ResetFigurePage();
