/*
 * Draws the chosen figure into the current frame, once at the page's density or again on each
 * animation tick. Both ways read the kind from its slot and let FigureStepCovers tell the undo
 * step what will change before anything does. The tick then brings the bars in line with the
 * slots, and the text of a made figure waits in one shared variable until it is taken.
 */
#include "document/figure_making.h"

#include "core/settings_slots.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "document/undo_merge.h"
#include "edit/undo_history.h"
#include "figures/figure_page.h"
#include "figures/figures.h"

#include <QtGlobal>

#include <initializer_list>

namespace {

// Indexed by kind number; entry 0 also serves when nothing was drawn.
const char* const KindTexts[9] = {
    QT_TRANSLATE_NOOP("TBaseForm", " Нет Выбранной фигуры! "),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание окружности"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание спирали"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание сетки"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание многоугольника"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание звезды"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание остроконечной фигуры"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание горячих точек"),
    QT_TRANSLATE_NOOP("TBaseForm", " Создание синусоиды"),
};

// Only the pointer is kept, so the text must outlive it, as the KindTexts literals do.
const char* FigureMadeText = nullptr;

} // namespace

void FigureStepCovers(UndoStep& step)
{
    step.settings();
    if (SettingsBlock[Slot::FigureKind] != 0) // a figure is drawn into the current frame
        step.kadr(ClampKadr(CurrentKadr));
}

const char* MakeFigure(bool* made)
{
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Фигуры"));
    FigureStepCovers(step);
    SettingsBlock[Slot::FigureMark] = 0;
    const int32_t kind = SettingsBlock[Slot::FigureKind];
    const bool drawn = GreateFigureOfKind(kind, FigurePage().density);
    if (made)
        *made = drawn;
    // The range test keeps the index inside the table: a kind of 12 gives entry 0.
    return drawn && kind >= 1 && kind <= 8 ? KindTexts[kind] : KindTexts[0];
}

bool FigureKindChosen()
{
    const int32_t kind = SettingsBlock[Slot::FigureKind];
    return kind >= 1 && kind <= 8;
}

bool StepDinamicFigure()
{
    if (!FigureKindChosen())
        return false;
    const int32_t kind = SettingsBlock[Slot::FigureKind];
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Фигуры"), UndoMerge::DinamicFigura);
    FigureStepCovers(step);
    const DinamicBars& bars = FigurePage().channels;
    StepDinamicChannels(bars);
    // Kinds 3 to 8 are not drawn here; their figure changes when a bar synchronised below moves
    // and redraws it.
    if (kind == 1)
        GreateCucle();
    else if (kind == 2)
        GreateSpiral();
    CountDownDinamicChannels(bars);
    for (const char* bar : {"ScrollBarGorzStat", "ScrollBarVertStat", "ScrollBarSizeInStat", "ScrollBarCornerStat",
                            "ScrollBarOptionStat"})
        SyncBoundControl(BindingOfControl(QString::fromLatin1(bar)));
    return true;
}

void SayFigureMade(const char* text)
{
    FigureMadeText = text;
}

// Taking empties the variable, so a second call without a new figure gives nullptr.
const char* TakeFigureMade()
{
    const char* text = FigureMadeText;
    FigureMadeText = nullptr;
    return text;
}
