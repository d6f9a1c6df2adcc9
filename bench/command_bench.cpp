// Running a command by id against the click path: "Копировать" of a full
// frame run as Commands().run("frame.copy"), as the tool button's click, and
// as the handler the click ran before the command table (the limit).
#include "core/store.h"
#include "document/command_table.h"
#include "state/lasting_state.h"
#include "ui/application.h"
#include "ui/main_window/base_form.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>
#include <QTimer>

namespace {
// The real main window with a frame of 2045 points current, its timers stopped
// so that only the benchmark runs.
TBaseForm* StartWindowsWithAFullFrame()
{
    ResetLastingState();
    CreateAppWindows();
    TBaseForm* form = BaseForm;
    form->findChild<QTimer*>(QStringLiteral("TimerEffects"))->stop();
    form->findChild<QTimer*>(QStringLiteral("TimerTape"))->stop();
    for (int i = 0; i < 2 * 2045; ++i)
        Kadr(0)[i] = (i * 7919) % 2'000'000'000 - 1'000'000'000;
    Kadr(0)[LengSlot] = 2044;
    CurrentKadr = 0;
    return form;
}

void BM_CopyByHandler(benchmark::State& state)
{
    TBaseForm* form = StartWindowsWithAFullFrame();
    for (auto _ : state) {
        form->SpeedButtonCopyKadrToBuffClick();
        benchmark::DoNotOptimize(KadrClipboard[0]);
    }
    DestroyAppWindows();
}
BENCHMARK(BM_CopyByHandler)->Unit(benchmark::kMicrosecond);

void BM_CopyById(benchmark::State& state)
{
    Against(state, "BM_CopyByHandler");
    TBaseForm* form = StartWindowsWithAFullFrame();
    (void)form;
    const QString id = QStringLiteral("frame.copy");
    for (auto _ : state) {
        Commands().run(id);
        benchmark::DoNotOptimize(KadrClipboard[0]);
    }
    DestroyAppWindows();
}
BENCHMARK(BM_CopyById)->Unit(benchmark::kMicrosecond);

void BM_CopyByButtonClick(benchmark::State& state)
{
    Against(state, "BM_CopyByHandler");
    TBaseForm* form = StartWindowsWithAFullFrame();
    for (auto _ : state) {
        form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonCopyKadrToBuff"))->click();
        benchmark::DoNotOptimize(KadrClipboard[0]);
    }
    DestroyAppWindows();
}
BENCHMARK(BM_CopyByButtonClick)->Unit(benchmark::kMicrosecond);
} // namespace
