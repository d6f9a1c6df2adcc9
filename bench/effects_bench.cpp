// The effects engine's costs beside its 30 ms period: one tick's computation
// (without drawing) with every effect and beam setting on, one affine rotation
// pass over the 2041 points, and the same pass step by step with RotateXY.
#include "state/lasting_state.h"
#include "core/store.h"
#include "edit/rotate_xy.h"
#include "output/effects_engine.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void FillWorkingFrame()
{
    for (int j = 0; j < TransformPointCount; ++j) {
        const double a = j * 0.0031;
        MadeBuffer[2 * j] = int32_t(std::cos(a) * 600000000);
        MadeBuffer[2 * j + 1] = int32_t(std::sin(a * 3) * 600000000);
    }
    MadeBuffer[LengSlot] = TransformPointCount - 1;
}

void BM_EffectsTickAllOn(benchmark::State& state)
{
    ResetLastingState();
    FillWorkingFrame();
    EffectsInput in;
    in.moveOn = 1;
    in.rotateMode = 3; // oscillation: a rotation pass every tick
    in.sizeMode = 1;   // separate size pulsing: a second pass
    in.exchangeXY = in.invertX = in.invertY = 1;
    in.beamPosX = 150;
    in.beamPosY = 100;
    in.beamSizeX = 250;
    in.beamSizeY = 200;
    in.beamRotate = 140;
    in.rotateSpeed = 3;
    in.rotateSwing = 60;
    in.sizeSpeedX = 3;
    in.sizeSpeedY = 5;
    for (auto _ : state) {
        EffectsStep(in);
        benchmark::DoNotOptimize(UsbBuffer[0]);
        benchmark::ClobberMemory();
    }
    AgainstTickPeriod(state);
}
BENCHMARK(BM_EffectsTickAllOn)->Unit(benchmark::kMicrosecond);

void BM_RotatePassAffine(benchmark::State& state)
{
    ResetLastingState();
    FillWorkingFrame();
    std::copy(MadeBuffer, MadeBuffer + 4098, JobBuffer);
    RotateScaleX = 1.025L;
    RotateScaleY = 0.9L;
    int32_t angle = 0;
    for (auto _ : state) {
        RotateAreaJob(angle);
        angle = (angle + 7) % 360;
        benchmark::DoNotOptimize(JobBuffer[0]);
        benchmark::ClobberMemory();
        std::copy(MadeBuffer, MadeBuffer + 2 * TransformPointCount, JobBuffer); // keep the values bounded
    }
    AgainstTickPeriod(state);
}
BENCHMARK(BM_RotatePassAffine)->Unit(benchmark::kMicrosecond);

// For comparison: the same pass with RotateXY point by point, as the frame
// commands turn a frame.
void BM_RotatePassStepByStep(benchmark::State& state)
{
    ResetLastingState();
    FillWorkingFrame();
    std::copy(MadeBuffer, MadeBuffer + 4098, JobBuffer);
    RotateScaleX = 1.025L;
    RotateScaleY = 0.9L;
    int32_t angle = 0;
    for (auto _ : state) {
        for (int p = 0; p < TransformPointCount; ++p) {
            const PointXY q = RotateXY(JobBuffer[2 * p], JobBuffer[2 * p + 1], angle + 180);
            JobBuffer[2 * p] = q.x;
            JobBuffer[2 * p + 1] = q.y;
        }
        angle = (angle + 7) % 360;
        benchmark::DoNotOptimize(JobBuffer[0]);
        benchmark::ClobberMemory();
        std::copy(MadeBuffer, MadeBuffer + 2 * TransformPointCount, JobBuffer);
    }
    AgainstTickPeriod(state);
}
BENCHMARK(BM_RotatePassStepByStep)->Unit(benchmark::kMicrosecond);

} // namespace
