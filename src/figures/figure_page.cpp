#include "figures/figure_page.h"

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
