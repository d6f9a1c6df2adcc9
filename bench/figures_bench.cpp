// Figure generation costs: one run of each generator kind, one animated-figure
// step through the main window with all five channels on, and one whole effects
// tick of the window (animated figure, every effect, beam settings and the
// preview's repaint request). The animated figure regenerates within a tick, so
// each stands beside the 30 ms period.
#include "state/lasting_state.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "figures/figures.h"
#include "ui/application.h"
#include "ui/main_window/base_form.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>
#include <QTimer>

namespace {

// Density bar position of the line-built figures: the finest spacing the bar gives.
constexpr int32_t FinestDensity = 10;

void SetFigureSlots(int size, int corners)
{
    SettingsBlock[Slot::FigureSizeX] = size;
    SettingsBlock[Slot::FigureSizeY] = size;
    SettingsBlock[Slot::FigureOption] = 120;
    SettingsBlock[Slot::FigureCorners] = corners;
    SettingsBlock[Slot::FigureInner] = 50;
}

// One generator run of the kind: 1 circle, 2 spiral, 3 grid, 4 polygon, 5 star,
// 6 pointed figure, 7 hot points, 8 sine. Sizes 250 and corners 8 give the
// largest grid (halves grid, cross and frame).
void RunGenerator(benchmark::State& state, int32_t kind)
{
    ResetLastingState();
    SetFigureSlots(250, 8);
    int32_t option = 120;
    for (auto _ : state) {
        // A new option every run: the circle is made afresh, not taken from its last run.
        option ^= 1;
        SettingsBlock[Slot::FigureOption] = option;
        GreateFigureOfKind(kind, FinestDensity);
        benchmark::DoNotOptimize(MadeBuffer[LengSlot]);
    }
    state.counters["points"] = MadeBuffer[LengSlot] + 1;
    AgainstTickPeriod(state);
}

const bool GeneratorsRegistered = [] {
    const struct {
        const char* name;
        int32_t kind;
    } kinds[] = {{"BM_GreateCucle", 1},      {"BM_GreateSpiral", 2}, {"BM_GreateSinus", 8},
                 {"BM_GreateMnogoUglov", 4}, {"BM_GreateStars", 5},  {"BM_GreatePika", 6},
                 {"BM_GreateSetka", 3},      {"BM_GreateHotPix", 7}};
    for (const auto& k : kinds)
        benchmark::RegisterBenchmark(k.name, RunGenerator, k.kind)->Unit(benchmark::kMicrosecond);
    return true;
}();

// The real main window, its effects timer stopped so that only the benchmark ticks.
TBaseForm* StartWindows()
{
    ResetLastingState();
    CreateAppWindows();
    TBaseForm* form = BaseForm;
    form->findChild<QTimer*>(QStringLiteral("TimerEffects"))->stop();
    return form;
}

// A circle selected and every channel of the animated figure on at speed 1: the
// circle is made directly and then once more for each bar that moved.
void SwitchOnAnimatedFigure(TBaseForm* form)
{
    Control<TCheckBox>(form, "CheckBoxSizeTogeze")->setChecked(false);
    Control<TScrollBar>(form, "ScrollBarGorzStat")->setPosition(200);
    Control<TScrollBar>(form, "ScrollBarVertStat")->setPosition(200);
    Control<TScrollBar>(form, "ScrollBarSizeInStat")->setPosition(50);
    Control<TScrollBar>(form, "ScrollBarOptionStat")->setPosition(120);
    Control<TScrollBar>(form, "ScrollBarCornerStat")->setPosition(5);
    Control<TSpeedButton>(form, "SpeedButtonCucle")->click();
    for (const char* b : {"SpeedButtonSpeedX", "SpeedButtonSpeedY", "SpeedButtonSpeedin", "SpeedButtonSpeedkolvo",
                          "SpeedButtonSpeedCorner"})
        Control<TSpeedButton>(form, b)->click(); // on, as a user switches it
    for (const char* b : {"ScrollBarDinamSpeedX", "ScrollBarDinamSpeedY", "ScrollBarDinamSpeedIn",
                          "ScrollBarDinamSpeedKolvo", "ScrollBarDinamSpeedCorner"})
        Control<TScrollBar>(form, b)->setPosition(1);
}

void BM_GreateDinamicFiguraAllChannels(benchmark::State& state)
{
    TBaseForm* form = StartWindows();
    SwitchOnAnimatedFigure(form);
    for (auto _ : state) {
        form->GreateDinamicFigura();
        benchmark::DoNotOptimize(MadeBuffer[LengSlot]);
    }
    AgainstTickPeriod(state);
    DestroyAppWindows();
}
BENCHMARK(BM_GreateDinamicFiguraAllChannels)->Unit(benchmark::kMicrosecond);

// TimerEffectsTimer with the animated figure, movement, oscillation, separate
// size pulsing, axis exchange, both inversions and moved beam settings.
void BM_TimerEffectsTickEverythingOn(benchmark::State& state)
{
    TBaseForm* form = StartWindows();
    SwitchOnAnimatedFigure(form);
    Control<TCheckBox>(form, "CheckBoxSdwig")->setChecked(true);
    Control<TRadioGroup>(form, "RadioGroupRotate")->setItemIndex(3);
    Control<TRadioGroup>(form, "RadioGroupEffekt")->setItemIndex(1);
    for (const char* box : {"CheckBoxX_Ycheng", "CheckBoxInvX", "CheckBoxInvY"})
        Control<TCheckBox>(form, box)->setChecked(true);
    Control<TScrollBar>(form, "ScrollBarBeemPosX")->setPosition(150);
    Control<TScrollBar>(form, "ScrollBarBeamRotate")->setPosition(140);
    Control<TScrollBar>(form, "ScrollBarBeamSizeX")->setPosition(200);
    for (auto _ : state) {
        form->TimerEffectsTimer();
        benchmark::DoNotOptimize(UsbBuffer[0]);
    }
    AgainstTickPeriod(state);
    DestroyAppWindows();
}
BENCHMARK(BM_TimerEffectsTickEverythingOn)->Unit(benchmark::kMicrosecond);

} // namespace
