// Figure generation costs: one circle, the largest grid, and one animated-figure
// tick through the main window with all five channels on.
#include "core/lasting_state.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "figures/figures.h"
#include "ui/application.h"
#include "ui/base_form.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void SetFigureSlots(int size, int corners)
{
    SettingsBlock[Slot::FigureSizeX] = size;
    SettingsBlock[Slot::FigureSizeY] = size;
    SettingsBlock[Slot::FigureOption] = 120;
    SettingsBlock[Slot::FigureCorners] = corners;
    SettingsBlock[Slot::FigureInner] = 50;
}

void BM_GreateCucle(benchmark::State& state)
{
    ResetLastingState();
    SetFigureSlots(200, 5);
    for (auto _ : state) {
        GreateCucle();
        benchmark::DoNotOptimize(MadeBuffer[LengSlot]);
    }
}
BENCHMARK(BM_GreateCucle);

// Sizes 250, finest density, halves grid, cross and frame: about 2010 points.
void BM_GreateSetkaLargest(benchmark::State& state)
{
    ResetLastingState();
    SetFigureSlots(250, 8);
    for (auto _ : state) {
        GreateSetka(10);
        benchmark::DoNotOptimize(MadeBuffer[LengSlot]);
    }
}
BENCHMARK(BM_GreateSetkaLargest);

QApplication* EnsureApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "orv_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return &app;
}

// One tick with a circle selected and every channel on at speed 1: the circle
// is made directly and then once more for each bar that moved.
void BM_GreateDinamicFiguraAllChannels(benchmark::State& state)
{
    EnsureApplication();
    ResetLastingState();
    CreateAppWindows();
    TBaseForm* form = BaseForm;
    form->TimerEffects->stop();
    form->CheckBoxSizeTogeze->setChecked(false);
    form->ScrollBarGorzStat->setPosition(200);
    form->ScrollBarVertStat->setPosition(200);
    form->ScrollBarSizeInStat->setPosition(50);
    form->ScrollBarOptionStat->setPosition(120);
    form->ScrollBarCornerStat->setPosition(5);
    form->SpeedButtonCucle->click();
    for (TSpeedButton* b : {form->SpeedButtonSpeedX, form->SpeedButtonSpeedY, form->SpeedButtonSpeedin,
                            form->SpeedButtonSpeedkolvo, form->SpeedButtonSpeedCorner})
        b->setDown(true);
    for (TScrollBar* b : {form->ScrollBarDinamSpeedX, form->ScrollBarDinamSpeedY, form->ScrollBarDinamSpeedIn,
                          form->ScrollBarDinamSpeedKolvo, form->ScrollBarDinamSpeedCorner})
        b->setPosition(1);
    for (auto _ : state) {
        form->GreateDinamicFigura();
        benchmark::DoNotOptimize(MadeBuffer[LengSlot]);
    }
    DestroyAppWindows();
}
BENCHMARK(BM_GreateDinamicFiguraAllChannels)->Unit(benchmark::kMicrosecond);

} // namespace

// The benchmark entry, unless another benchmark file of the program brings one.
__attribute__((weak)) int main(int argc, char** argv)
{
    EnsureApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
