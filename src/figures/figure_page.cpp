/*
 * Holds the page's values in one file-local object that callers read and change through a
 * reference, and copies them into an effect set-up on request.
 */
#include "figures/figure_page.h"

#include <algorithm>
#include <iterator>

namespace {
FigurePageValues Page;
} // namespace

FigurePageValues& FigurePage()
{
    return Page;
}

void ResetFigurePage()
{
    Page = FigurePageValues{};
}

EffectSetup FigurePageSetup()
{
    const FigurePageValues& page = FigurePage();
    EffectSetup s;
    s.density = page.density;
    s.sizeX = page.sizeX;
    s.sizeY = page.sizeY;
    s.inner = page.inner;
    s.option = page.option;
    s.corners = page.corners;
    std::copy(std::begin(page.channels), std::end(page.channels), std::begin(s.channels));
    return s;
}
