// Saving and loading a 1000-frame show (8 MB) through the program's own routines
// (EncodeShow and the safe whole-file write, the whole-file read and DecodeShow)
// beside a plain write and read of the same bytes, and the encode and decode alone.
#include "core/drawing_colour.h"
#include "core/safe_file.h"
#include "core/show_file.h"
#include "core/store.h"

#include "bench_common.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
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

// Open of a show of n frames as the editor opens it, into the store itself: the
// whole-file read, the decode, the clear of every slot past the file's words and
// the attributes lit in the drawing colour. Each run opens the same show again.
QString ShowFileOf(int frames)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show%1.alz").arg(frames));
    if (!QFile::exists(path)) {
        QString error;
        WriteWholeFile(path, ShowBytes().left(ShowFileSize(frames - 1)), &error);
    }
    return path;
}

void BM_OpenShow(benchmark::State& state)
{
    const int frames = int(state.range(0));
    const QString path = ShowFileOf(frames);
    QString error;
    for (auto _ : state) {
        QByteArray bytes;
        if (!ReadWholeFile(path, &bytes, &error, ShowMaxBytes + 2))
            state.SkipWithError(qPrintable(error));
        DecodeShow(bytes, Tape, &LastKadr);
        LightTapeInDrawingColour(LastKadr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ShowFileSize(frames - 1));
    Against(state, ("BM_PlainReadDecode/frames:" + std::to_string(frames)).c_str());
}
BENCHMARK(BM_OpenShow)->Arg(10)->Arg(100)->Arg(1000)->ArgName("frames")->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same file read with QFile and every word decoded by one plain loop into a
// buffer of the tape's size (a little-endian machine's words).
void BM_PlainReadDecode(benchmark::State& state)
{
    const int frames = int(state.range(0));
    const QString path = ShowFileOf(frames);
    static std::vector<int32_t> slots(TapeSlotCount);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError(qPrintable(file.errorString()));
        const QByteArray bytes = file.readAll();
        const char* in = bytes.constData();
        const qsizetype words = bytes.size() / 2;
        int32_t* __restrict out = slots.data();
        for (qsizetype i = 0; i < words; ++i) {
            uint16_t word; // as a little-endian machine holds it
            std::memcpy(&word, in + 2 * i, 2);
            out[i] = int32_t(uint32_t(int32_t(word) - 32768) << 16);
        }
        benchmark::DoNotOptimize(slots.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ShowFileSize(frames - 1));
}
BENCHMARK(BM_PlainReadDecode)->Arg(10)->Arg(100)->Arg(1000)->ArgName("frames")->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
