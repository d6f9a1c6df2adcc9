// The laser output's share of the effects tick: the whole tick of the main
// window with output armed (every effect on, the full frame handed over to a
// streaming output thread) beside the 30 ms period, the same tick disarmed,
// and the hand-over alone beside a plain memcpy of the same bytes.
#include "core/store.h"
#include "state/lasting_state.h"
#include "support/idn_responder.h"
#include "ui/application.h"
#include "ui/main_window/base_form.h"
#include "devices/laser_outputs.h"
#include "ui/windows/laser_output_form.h"

#include "bench_common.h"

#include <QLineEdit>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <QTimer>

namespace {

// Runs the effects tick by calling its handler straight from the timing loop, on windows built for
// that one benchmark. The tick's input goes into MadeBuffer, and UsbBuffer and UsbAttr hold the
// frame that is handed over. An armed run also needs ArmTo after the windows exist, and each run
// that starts windows ends with DestroyAppWindows.
TBaseForm* StartWithFullFrame()
{
    ResetLastingState();
    CreateAppWindows();
    // With the timer stopped, the ticks timed are the ones the loop calls itself.
    BaseForm->findChild<QTimer*>(QStringLiteral("TimerEffects"))->stop();
    for (int j = 0; j < FramePointCount; ++j) {
        MadeBuffer[2 * j] = int32_t(std::cos(j * 0.01) * 6e8);
        MadeBuffer[2 * j + 1] = int32_t(std::sin(j * 0.03) * 6e8);
    }
    // The slot holds the last point's index, not the count: 2044 stands for 2045 points.
    MadeBuffer[LengSlot] = MaxPointIndex;
    Control<TCheckBox>(BaseForm, "CheckBoxSdwig")->setChecked(true);
    Control<TRadioGroup>(BaseForm, "RadioGroupRotate")->setItemIndex(3);
    Control<TRadioGroup>(BaseForm, "RadioGroupEffekt")->setItemIndex(1);
    return BaseForm;
}

// Goes through the form's own controls, so the order matters: the address is added and the wait
// set before the scan, and a row is chosen before arming.
void ArmTo(const IdnResponder& unit)
{
    TLaserOutputForm* out = LaserOutputForm;
    out->CheckBoxBroadcast->setChecked(false);
    out->EditAddress->setText(QString::fromStdString(unit.addressText()));
    out->SpeedButtonAddAddress->click();
    ProgramOutputs->scanWaitMs = 100;
    out->SpeedButtonScan->click();
    out->ListBoxDevices->setCurrentRow(0);
    out->CheckBoxArm->click();
}

void BM_EffectsTickArmed(benchmark::State& state)
{
    TBaseForm* form = StartWithFullFrame();
    IdnResponder unit;
    ArmTo(unit);
    // After SkipWithError the loop body does not run, but control still reaches DestroyAppWindows
    // below.
    if (!ProgramOutputs->stage().armed())
        state.SkipWithError("output did not arm");
    for (auto _ : state) {
        form->TimerEffectsTimer();
        benchmark::DoNotOptimize(UsbBuffer[0]);
    }
    AgainstTickPeriod(state);
    DestroyAppWindows();
}
BENCHMARK(BM_EffectsTickArmed)->Unit(benchmark::kMicrosecond);

void BM_EffectsTickDisarmed(benchmark::State& state)
{
    TBaseForm* form = StartWithFullFrame();
    for (auto _ : state) {
        form->TimerEffectsTimer();
        benchmark::DoNotOptimize(UsbBuffer[0]);
    }
    AgainstTickPeriod(state);
    DestroyAppWindows();
}
BENCHMARK(BM_EffectsTickDisarmed)->Unit(benchmark::kMicrosecond);

void BM_HandOverFullFrame(benchmark::State& state)
{
    StartWithFullFrame();
    IdnResponder unit;
    ArmTo(unit);
    BaseForm->TimerEffectsTimer();
    // Set after the tick, so a shorter length left by it cannot shrink the frame being timed.
    UsbBuffer[LengSlot] = MaxPointIndex; // every point of a frame
    for (auto _ : state) {
        LaserOutputForm->HandOverFrame(UsbBuffer, UsbAttr);
        benchmark::ClobberMemory();
    }
    state.counters["points"] = BoundedLeng(UsbBuffer[LengSlot]) + 1;
    Against(state, "BM_MemcpyOutputFrame");
    DestroyAppWindows();
}
BENCHMARK(BM_HandOverFullFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOutputFrame(benchmark::State& state)
{
    static OutputFrame target;
    for (auto _ : state) {
        // Makes the compiler treat the source as used and changeable, so the copies stay inside
        // the loop.
        benchmark::DoNotOptimize(UsbBuffer);
        std::memcpy(target.xy.data(), UsbBuffer, sizeof target.xy);
        std::memcpy(target.attr.data(), UsbAttr, sizeof target.attr);
        benchmark::DoNotOptimize(target.xy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOutputFrame)->Unit(benchmark::kMicrosecond);

} // namespace
