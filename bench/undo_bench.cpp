// The undo history's steps against a memcpy of what they keep: a step of a
// command on one full frame (its 4096 slots and 2048 attributes) against a
// memcpy of that frame, and a step over the whole tape of a full show against a
// memcpy of the tape's points and attributes (BM_Memcpy24MB). The memory of
// 100 one-frame steps is reported beside 100 frames' bytes.
#include "core/store.h"
#include "edit/undo_history.h"
#include "state/lasting_state.h"

#include "bench_common.h"

#include <cstring>
#include <vector>

namespace {
void FillShow()
{
    for (int k = 0; k < KadrCount; ++k) {
        int32_t* f = Kadr(k);
        for (int s = 0; s < KadrSlotCount; ++s)
            f[s] = k * 7 + s + 1;
        for (int j = 0; j < KadrAttrCount; ++j)
            KadrAttr(k)[j] = PointAttr(j + 1);
    }
    LastKadr = MaxKadrIndex;
}

// One step of a command on frame 500; the history keeps 100 of them, so that
// the steps that fall off the end cost what they cost in use.
void BM_UndoStepOneFrame(benchmark::State& state)
{
    ResetLastingState();
    FillShow();
    UndoHistory& h = ShowHistory();
    for (auto _ : state) {
        UndoStep step("bench");
        step.kadr(500);
        benchmark::ClobberMemory();
    }
    state.counters["bytes of 100 steps"] = double(h.bytes()) * 100.0 / std::max(h.undoCount(), 1);
    state.counters["100 frames"] = double(100 * UndoHistory::KadrBytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(UndoHistory::KadrBytes));
    Against(state, "BM_MemcpyOneFrame");
    ResetLastingState();
}
BENCHMARK(BM_UndoStepOneFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOneFrame(benchmark::State& state)
{
    static std::vector<char> from(UndoHistory::KadrBytes, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_MemcpyOneFrame)->Unit(benchmark::kMicrosecond);

// A step over every frame and the spare slots of a full show (New, Open, a
// range over all frames); the history is emptied between steps, outside the timing.
void BM_UndoStepWholeTape(benchmark::State& state)
{
    ResetLastingState();
    FillShow();
    UndoHistory& h = ShowHistory();
    for (auto _ : state) {
        {
            UndoStep step("bench");
            step.kadrs(0, MaxKadrIndex).spare().settings();
            benchmark::ClobberMemory();
        }
        state.PauseTiming();
        h.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(KadrCount * UndoHistory::KadrBytes));
    Against(state, "BM_Memcpy24MB");
    ResetLastingState();
}
BENCHMARK(BM_UndoStepWholeTape)->Unit(benchmark::kMillisecond);

// Undo and redo of a one-frame step: two swaps of the frame.
void BM_UndoRedoOneFrame(benchmark::State& state)
{
    ResetLastingState();
    FillShow();
    UndoHistory& h = ShowHistory();
    {
        UndoStep step("bench");
        step.kadr(500);
    }
    for (auto _ : state) {
        h.undo();
        h.redo();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * UndoHistory::KadrBytes));
    Against(state, "BM_MemcpyOneFrame");
    ResetLastingState();
}
BENCHMARK(BM_UndoRedoOneFrame)->Unit(benchmark::kMicrosecond);
} // namespace
