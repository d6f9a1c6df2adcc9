// Saving and loading a 1000-frame show (8 MB) beside a plain write and read of
// the same bytes, and the encode and decode alone.
#include "core/safe_file.h"
#include "core/show_file.h"
#include "core/store.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<int32_t>& FullTape()
{
    static std::vector<int32_t> tape = [] {
        std::vector<int32_t> t(TapeSlotCount);
        for (int i = 0; i < TapeSlotCount; ++i)
            t[i] = int32_t(uint32_t(i) * 2654435761u);
        for (int k = 0; k < KadrCount; ++k)
            t[KadrBase(k) + LengSlot] = k % 2045;
        return t;
    }();
    return tape;
}

QString BenchFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("bench.alz"));
}

void EncodeShow1000(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeShow(FullTape().data(), MaxKadrIndex));
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
}
BENCHMARK(EncodeShow1000)->Unit(benchmark::kMillisecond);

void DecodeShow1000(benchmark::State& state)
{
    const QByteArray bytes = EncodeShow(FullTape().data(), MaxKadrIndex);
    std::vector<int32_t> tape(TapeSlotCount);
    int32_t last = 0;
    for (auto _ : state) {
        DecodeShow(bytes, tape.data(), &last);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
}
BENCHMARK(DecodeShow1000)->Unit(benchmark::kMillisecond);

void SaveShow1000(benchmark::State& state)
{
    QString error;
    for (auto _ : state)
        if (!WriteWholeFile(BenchFile(), EncodeShow(FullTape().data(), MaxKadrIndex), &error))
            state.SkipWithError(qPrintable(error));
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
}
BENCHMARK(SaveShow1000)->Unit(benchmark::kMillisecond);

void PlainWrite8MB(benchmark::State& state)
{
    const QByteArray bytes = EncodeShow(FullTape().data(), MaxKadrIndex);
    QString error;
    for (auto _ : state)
        if (!WriteWholeFile(BenchFile(), bytes, &error))
            state.SkipWithError(qPrintable(error));
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
}
BENCHMARK(PlainWrite8MB)->Unit(benchmark::kMillisecond);

void LoadShow1000(benchmark::State& state)
{
    QString error;
    WriteWholeFile(BenchFile(), EncodeShow(FullTape().data(), MaxKadrIndex), &error);
    std::vector<int32_t> tape(TapeSlotCount);
    int32_t last = 0;
    for (auto _ : state) {
        QByteArray bytes;
        if (!ReadWholeFile(BenchFile(), &bytes, &error, ShowMaxBytes + 2))
            state.SkipWithError(qPrintable(error));
        DecodeShow(bytes, tape.data(), &last);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
}
BENCHMARK(LoadShow1000)->Unit(benchmark::kMillisecond);

void PlainRead8MB(benchmark::State& state)
{
    QString error;
    WriteWholeFile(BenchFile(), EncodeShow(FullTape().data(), MaxKadrIndex), &error);
    for (auto _ : state) {
        QByteArray bytes;
        if (!ReadWholeFile(BenchFile(), &bytes, &error))
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
}
BENCHMARK(PlainRead8MB)->Unit(benchmark::kMillisecond);

} // namespace

// Weak, so that every benchmark file of orv_bench can carry one and the link
// keeps a single main.
__attribute__((weak)) int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
