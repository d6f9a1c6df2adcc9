// Saving and loading a 1000-frame show (8 MB) through the program's own routines
// (EncodeShow and the safe whole-file write, the whole-file read and DecodeShow)
// beside a plain write and read of the same bytes, and the encode and decode alone.
#include "core/safe_file.h"
#include "core/show_file.h"
#include "core/store.h"

#include "bench_common.h"

#include <QFile>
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

const QByteArray& ShowBytes()
{
    static const QByteArray bytes = EncodeShow(FullTape().data(), MaxKadrIndex);
    return bytes;
}

QString BenchFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("bench.alz"));
}

QString PlainFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("plain.bin"));
}

void BM_EncodeShow1000(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeShow(FullTape().data(), MaxKadrIndex));
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
}
BENCHMARK(BM_EncodeShow1000)->Unit(benchmark::kMillisecond);

void BM_DecodeShow1000(benchmark::State& state)
{
    std::vector<int32_t> tape(TapeSlotCount);
    int32_t last = 0;
    for (auto _ : state) {
        DecodeShow(ShowBytes(), tape.data(), &last);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
}
BENCHMARK(BM_DecodeShow1000)->Unit(benchmark::kMillisecond);

// Save as: encode, then write through a temporary file that replaces the old one.
void BM_SaveShow1000(benchmark::State& state)
{
    QString error;
    for (auto _ : state)
        if (!WriteWholeFile(BenchFile(), EncodeShow(FullTape().data(), MaxKadrIndex), &error))
            state.SkipWithError(qPrintable(error));
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
    Against(state, "BM_PlainWrite8MB");
}
BENCHMARK(BM_SaveShow1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes written straight over one file.
void BM_PlainWrite8MB(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(PlainFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ShowBytes()) != ShowBytes().size())
            state.SkipWithError(qPrintable(file.errorString()));
    }
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
}
BENCHMARK(BM_PlainWrite8MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Open: read the whole file (bounded), then decode it into a tape.
void BM_LoadShow1000(benchmark::State& state)
{
    QString error;
    WriteWholeFile(BenchFile(), ShowBytes(), &error);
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
    Against(state, "BM_PlainRead8MB");
}
BENCHMARK(BM_LoadShow1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes read straight from the file.
void BM_PlainRead8MB(benchmark::State& state)
{
    {
        QFile file(PlainFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ShowBytes()) != ShowBytes().size())
            state.SkipWithError(qPrintable(file.errorString()));
    }
    for (auto _ : state) {
        QFile file(PlainFile());
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError(qPrintable(file.errorString()));
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * ShowMaxBytes);
}
BENCHMARK(BM_PlainRead8MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
