// A bar dragged through its 255 values: through the bound control of the real
// main window (the value command, its undo step, the view), by the command's
// id without a click, and, beside them, the handler the bar had before it was
// bound (one step, the slot, the label) on a bar of its own.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "edit/undo_history.h"
#include "state/lasting_state.h"
#include "ui/application.h"
#include "ui/main_window/base_form.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QTimer>
#include <QGroupBox>

namespace {

TBaseForm* StartWindows()
{
    ResetLastingState();
    CreateAppWindows();
    BaseForm->findChild<QTimer*>(QStringLiteral("TimerEffects"))->stop();
    BaseForm->findChild<QTimer*>(QStringLiteral("TimerTape"))->stop();
    return BaseForm;
}

// Per value of the drag: counters in nanoseconds per value.
void PerValue(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * 255);
}

void BM_BeamRotateDragThroughTheWindow(benchmark::State& state)
{
    Against(state, "BM_BeamRotateDragOldHandler");
    TScrollBar* bar = Control<TScrollBar>(StartWindows(), "ScrollBarBeamRotate");
    for (auto _ : state)
        for (int v = 0; v <= 255; ++v)
            bar->setPosition(v);
    benchmark::DoNotOptimize(SettingsBlock[Slot::BeamRotate]);
    PerValue(state);
    DestroyAppWindows();
}
BENCHMARK(BM_BeamRotateDragThroughTheWindow)->Unit(benchmark::kMicrosecond);

void BM_BeamRotateDragById(benchmark::State& state)
{
    Against(state, "BM_BeamRotateDragOldHandler");
    StartWindows();
    const QString id = QStringLiteral("beam.rotate");
    for (auto _ : state)
        for (int v = 0; v <= 255; ++v)
            Commands().run(id, {v});
    benchmark::DoNotOptimize(SettingsBlock[Slot::BeamRotate]);
    PerValue(state);
    DestroyAppWindows();
}
BENCHMARK(BM_BeamRotateDragById)->Unit(benchmark::kMicrosecond);

// The handler before the binding, on a bar, its typed-value field and a label
// of its own in the window.
void BM_BeamRotateDragOldHandler(benchmark::State& state)
{
    TBaseForm* form = StartWindows();
    auto* bar = new TScrollBar(QStringLiteral("BenchBar"), 0, 255, 127, 10, form->findChild<QGroupBox*>(QStringLiteral("GroupBoxBeam")));
    auto* label = new QLabel(form->findChild<QGroupBox*>(QStringLiteral("GroupBoxBeam")));
    new TBarField(QStringLiteral("BenchField"), bar, form->findChild<QGroupBox*>(QStringLiteral("GroupBoxBeam"))); // as every bar of the window has
    bar->onChange([bar, label] {
        UndoStep step("bench", 1 + Slot::BeamRotate);
        step.settings();
        SettingsBlock[Slot::BeamRotate] = bar->position();
        label->setText(QStringLiteral("Поворот на %1 гр").arg(bar->position() - 127));
    });
    for (auto _ : state)
        for (int v = 0; v <= 255; ++v)
            bar->setPosition(v);
    benchmark::DoNotOptimize(SettingsBlock[Slot::BeamRotate]);
    PerValue(state);
    DestroyAppWindows();
}
BENCHMARK(BM_BeamRotateDragOldHandler)->Unit(benchmark::kMicrosecond);

} // namespace
