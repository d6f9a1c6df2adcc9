// orv-tool info on an ILDA file where nearly every point has a colour of its
// own (1000 frames of 2045 points, 16 MB, random colours: about 1.92 million
// distinct ones), the load and the facts, beside a plain read of the same bytes.
#include "core/safe_file.h"
#include "state/lasting_state.h"
#include "tool/show_facts.h"
#include "tool/tool_load.h"

#include "bench_common.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds one large ILDA file on first use and times two ways of reading it: a load into the store
// with its facts, and a bare open and read. A fixed seed gives the same bytes in each run. Both
// benchmarks ask for the path before their loops, which keeps the building out of the timing
// whichever runs first.
void PutBigEndian16(QByteArray* bytes, int value)
{
    // Negative values come out in two's complement: -30000 gives 0x8a, 0xd0.
    bytes->append(char(value >> 8 & 0xff));
    bytes->append(char(value & 0xff));
}

const QString& ManyColoursFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        constexpr int Frames = 1000;
        constexpr int Points = 2045;
        QByteArray bytes;
        const auto header = [&](int count, int number) {
            // The length is given because the text holds zero bytes; these 24 bytes and the 8
            // below make the 32-byte ILDA header.
            bytes.append("ILDA\0\0\0\5colours bench   ", 24);
            PutBigEndian16(&bytes, count);
            PutBigEndian16(&bytes, number);
            PutBigEndian16(&bytes, Frames);
            bytes.append("\0\0", 2);
        };
        uint32_t random = 1;
        for (int f = 0; f < Frames; ++f) {
            header(Points, f);
            for (int j = 0; j < Points; ++j) {
                random = random * 1664525u + 1013904223u;
                // The lowest bits of such a generator repeat after few steps, so the upper 24 are
                // taken; the first colour is 0x3c8859.
                const uint32_t colour = random >> 8;
                PutBigEndian16(&bytes, j * 29 - 30000);
                PutBigEndian16(&bytes, f * 61 - 30000);
                // In the status byte, 0x80 marks the last point of a frame.
                bytes.append(char(j == Points - 1 ? 0x80 : 0));
                bytes.append(char(colour >> 16)).append(char(colour >> 8)).append(char(colour));
            }
        }
        // A header with no points ends an ILDA file.
        header(0, 0);
        const QString file = dir.filePath(QStringLiteral("colours.ild"));
        QString error;
        WriteWholeFile(file, bytes, &error);
        return file;
    }();
    return path;
}

void BM_ToolInfoManyColours16MB(benchmark::State& state)
{
    ManyColoursFile();
    for (auto _ : state) {
        ToolLoad load;
        QString error;
        if (!LoadIntoStore(ManyColoursFile(), &load, &error))
            state.SkipWithError(qPrintable(error));
        const ShowFacts facts = FactsOfStore();
        // Some of the 2,045,000 random colours coincide, so the bound sits below the expected
        // count; a load that merged colours fails here instead of looking fast.
        if (facts.colours < 1800000)
            state.SkipWithError("colours lost");
        benchmark::DoNotOptimize(facts);
    }
    ResetLastingState();
    Against(state, "BM_PlainReadManyColours16MB");
}
BENCHMARK(BM_ToolInfoManyColours16MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReadManyColours16MB(benchmark::State& state)
{
    ManyColoursFile();
    for (auto _ : state) {
        QFile file(ManyColoursFile());
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError(qPrintable(file.errorString()));
        benchmark::DoNotOptimize(file.readAll());
    }
}
BENCHMARK(BM_PlainReadManyColours16MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
