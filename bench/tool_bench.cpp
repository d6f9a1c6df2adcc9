// orv-tool as a process beside the same work in process plus the start of a bare
// Qt core program: info of a 1000-frame show of 2045 points a frame, and its
// conversion to ILDA format 5.
#include "core/safe_file.h"
#include "core/show_file.h"
#include "core/store.h"
#include "state/lasting_state.h"
#include "tool/show_facts.h"
#include "tool/tool_ilda.h"
#include "tool/tool_load.h"

#include "bench_common.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times each command as a child process and, for comparison, as calls in this process followed by
// a start of the bare program, so the difference is what the tool adds of its own. The runs share
// one show file, built on first use and kept with the outputs in a temporary directory that is
// removed at exit. Building it overwrites the global store, which the in-process runs load into as
// well, so it must not fall between a load and the use of what was loaded.
QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& FullShow()
{
    static const QString path = [] {
        ResetLastingState();
        for (int k = 0; k < KadrCount; ++k) {
            for (int j = 0; j < FramePointCount; ++j) {
                // The unsigned product wraps modulo 2^32 where a signed one would overflow: for k
                // 0 and j 1, 7919 * 2654435761 leaves 906844735.
                Kadr(k)[2 * j] = int32_t(uint32_t(j * 7919 + k) * 2654435761u);
                Kadr(k)[2 * j + 1] = int32_t(uint32_t(j * 104729 + k) * 2246822519u);
            }
            Kadr(k)[LengSlot] = MaxPointIndex;
        }
        const QString file = Dir().filePath(QStringLiteral("full.alz"));
        QString error;
        WriteWholeFile(file, EncodeShow(Tape, MaxKadrIndex), &error);
        ResetLastingState();
        return file;
    }();
    return path;
}

void RunProcess(benchmark::State& state, const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    // waitForFinished also returns false when the program cannot start, so a missing program fails
    // the run instead of passing for a fast one.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        state.SkipWithError("the process failed");
}

void InfoInProcess()
{
    ToolLoad load;
    QString error;
    LoadIntoStore(FullShow(), &load, &error);
    benchmark::DoNotOptimize(FactsOfStore());
}

bool ConvertInProcess()
{
    ToolLoad load;
    QString error;
    QByteArray bytes;
    const QString out = Dir().filePath(QStringLiteral("inprocess.ild"));
    // Each step runs only if the one before it succeeded, so a failed load or encoding writes no
    // file.
    return LoadIntoStore(FullShow(), &load, &error) && EncodeStoreAsIlda(5, out, &bytes, &error)
           && WriteWholeFile(out, bytes, &error);
}

void BM_BareQtCoreStart(benchmark::State& state)
{
    for (auto _ : state)
        RunProcess(state, QStringLiteral(ORV_BARE_CORE_PATH), {});
}
// The child's work does not count as this process's CPU time, so wall time has to be measured.
BENCHMARK(BM_BareQtCoreStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToolInfoInProcessPlusBareStart(benchmark::State& state)
{
    FullShow();
    for (auto _ : state) {
        InfoInProcess();
        RunProcess(state, QStringLiteral(ORV_BARE_CORE_PATH), {});
    }
}
BENCHMARK(BM_ToolInfoInProcessPlusBareStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrvToolInfoProcess(benchmark::State& state)
{
    Against(state, "BM_ToolInfoInProcessPlusBareStart");
    for (auto _ : state)
        RunProcess(state, QStringLiteral(ORV_TOOL_PATH), {QStringLiteral("info"), FullShow()});
}
BENCHMARK(BM_OrvToolInfoProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToolConvertInProcessPlusBareStart(benchmark::State& state)
{
    // Builds the show before the timing begins.
    FullShow();
    for (auto _ : state) {
        if (!ConvertInProcess()) {
            state.SkipWithError("no ILDA writer");
            break;
        }
        RunProcess(state, QStringLiteral(ORV_BARE_CORE_PATH), {});
    }
}
BENCHMARK(BM_ToolConvertInProcessPlusBareStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrvToolConvertProcess(benchmark::State& state)
{
    Against(state, "BM_ToolConvertInProcessPlusBareStart");
    // From the second iteration on, this file is left over from the one before.
    const QString out = Dir().filePath(QStringLiteral("process.ild"));
    for (auto _ : state)
        RunProcess(state, QStringLiteral(ORV_TOOL_PATH),
                   {QStringLiteral("convert"), FullShow(), out, QStringLiteral("--force")});
}
BENCHMARK(BM_OrvToolConvertProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
