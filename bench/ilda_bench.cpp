// Opening and exporting a 1000-frame show of 2045 points as an ILDA file of
// format 5 (16 MB), beside the physical limit of the same work: a plain read of
// the bytes and a plain decoding loop over them into the store's arrays, and a
// plain encoding loop and the safe write of the same bytes.
#include "core/safe_file.h"
#include "core/store.h"
#include "document/show_open.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_reduce.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"

#include "bench_common.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int RecordBytes = 8;
constexpr qint64 FrameBytes = 32 + qint64(FramePointCount) * RecordBytes;
constexpr qint64 FileBytes = KadrCount * FrameBytes + 32;

struct FullShow {
    std::vector<int32_t> tape = std::vector<int32_t>(TapeSlotCount);
    std::vector<PointAttr> attrs = std::vector<PointAttr>(TapeAttrCount);
    FullShow()
    {
        for (int k = 0; k < KadrCount; ++k) {
            for (int j = 0; j < FramePointCount; ++j) {
                tape[size_t(KadrBase(k) + 2 * j)] = int32_t(uint32_t(j * 2654435761u + k) & 0xFFFF0000u);
                tape[size_t(KadrBase(k) + 2 * j + 1)] = int32_t(uint32_t(j * 40503u + k * 977u) << 16);
                attrs[size_t(k) * KadrAttrCount + size_t(j)] = EncodeAttr({uint8_t(j), uint8_t(k), uint8_t(j ^ k), j % 17 == 0});
            }
            tape[size_t(KadrBase(k) + LengSlot)] = MaxPointIndex;
        }
    }
};

const FullShow& Show()
{
    static const FullShow show;
    return show;
}

const QByteArray& IldaBytes()
{
    static const QByteArray bytes = WriteIlda(StoreToIlda(Show().tape.data(), Show().attrs.data(), MaxKadrIndex),
                                              IldaFormat::True2D, QStringLiteral("bench"));
    return bytes;
}

QString BenchFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString f = dir.filePath(QStringLiteral("bench.ild"));
        QString error;
        WriteWholeFile(f, IldaBytes(), &error);
        return f;
    }();
    return file;
}

QString ExportFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("export.ild"));
}

// Open as the editor does it: the whole-file read, and the reader handing each frame to the store.
void BM_OpenIlda1000(benchmark::State& state)
{
    BenchFile(); // made before the clock runs
    for (auto _ : state) {
        const ShowOpenResult opened = OpenShow(BenchFile(), ShowOpener::Editor);
        if (!opened.loaded)
            state.SkipWithError(qPrintable(opened.reason));
        benchmark::DoNotOptimize(opened);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
    Against(state, "BM_PlainReadDecodeIlda16MB");
}
BENCHMARK(BM_OpenIlda1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The limit: read the same bytes, then one loop over the known layout that puts
// every record's coordinates and colour into the same arrays.
void BM_PlainReadDecodeIlda16MB(benchmark::State& state)
{
    std::vector<int32_t> tape(TapeSlotCount);
    std::vector<PointAttr> attrs(TapeAttrCount);
    BenchFile();
    for (auto _ : state) {
        QFile f(BenchFile());
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError(qPrintable(f.errorString()));
        const QByteArray bytes = f.readAll();
        const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
        for (int k = 0; k < KadrCount; ++k) {
            const uchar* r = in + k * FrameBytes + 32;
            int32_t* frame = tape.data() + KadrBase(k);
            PointAttr* attr = attrs.data() + size_t(k) * KadrAttrCount;
            for (int j = 0; j < FramePointCount; ++j, r += RecordBytes) {
                // ILDA's ±32,767 to the picture's ±10^9, rounded to the nearest.
                const double x = qFromBigEndian<qint16>(r) * (1e9 / 32767), y = qFromBigEndian<qint16>(r + 2) * (1e9 / 32767);
                frame[2 * j] = int32_t(x < 0 ? x - 0.5 : x + 0.5);
                frame[2 * j + 1] = -int32_t(y < 0 ? y - 0.5 : y + 0.5);
                attr[j] = EncodeAttr({r[7], r[6], r[5], (r[4] & 0x40) != 0});
            }
            frame[LengSlot] = MaxPointIndex;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
}
BENCHMARK(BM_PlainReadDecodeIlda16MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Save as ILDA: the frames out of the store, the writer, and the safe write.
void BM_ExportIlda1000(benchmark::State& state)
{
    QString error;
    IldaBytes();
    for (auto _ : state) {
        const QByteArray bytes = WriteIlda(StoreToIlda(Show().tape.data(), Show().attrs.data(), MaxKadrIndex),
                                           IldaFormat::True2D, QStringLiteral("bench"));
        if (!WriteWholeFile(ExportFile(), bytes, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
    Against(state, "BM_PlainEncodeSafeWriteIlda16MB");
}
BENCHMARK(BM_ExportIlda1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The limit: one loop over the store that puts down the same bytes, then the
// same safe write.
void BM_PlainEncodeSafeWriteIlda16MB(benchmark::State& state)
{
    QString error;
    const FullShow& show = Show();
    IldaBytes();
    for (auto _ : state) {
        QByteArray bytes(qsizetype(FileBytes), Qt::Uninitialized);
        auto* out = reinterpret_cast<uchar*>(bytes.data());
        for (int k = 0; k < KadrCount; ++k) {
            std::memcpy(out, IldaBytes().constData() + k * FrameBytes, 32); // the header
            out += 32;
            const int32_t* frame = show.tape.data() + KadrBase(k);
            const PointAttr* attr = show.attrs.data() + size_t(k) * KadrAttrCount;
            for (int j = 0; j < FramePointCount; ++j, out += RecordBytes) {
                const PointColour c = DecodeAttr(attr[j]);
                const int64_t x = int64_t(frame[2 * j]) * 32767, y = int64_t(frame[2 * j + 1]) * 32767;
                const int64_t ix = (x + (x < 0 ? -500000000 : 500000000)) / 1000000000;
                const int64_t iy = -((y + (y < 0 ? -500000000 : 500000000)) / 1000000000);
                qToBigEndian<qint16>(qint16(std::clamp<int64_t>(ix, -32767, 32767)), out);
                qToBigEndian<qint16>(qint16(std::clamp<int64_t>(iy, -32767, 32767)), out + 2);
                out[4] = uchar((c.blanked ? 0x40 : 0) | (j == MaxPointIndex ? 0x80 : 0));
                out[5] = c.b;
                out[6] = c.g;
                out[7] = c.r;
            }
        }
        std::memcpy(out, IldaBytes().constData() + KadrCount * FrameBytes, 32);
        if (!WriteWholeFile(ExportFile(), bytes, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
}
BENCHMARK(BM_PlainEncodeSafeWriteIlda16MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reduction of one frame of 55,014 points (6112 short strokes, 40 % of
// them blanked arrivals, and a spiral) into 2045, beside a plain copy of its points.
const std::vector<IldaPoint>& HugeFrame()
{
    static const std::vector<IldaPoint> frame = [] {
        std::vector<IldaPoint> f;
        for (int i = 0; f.size() < 30000; ++i) {
            const int16_t x = int16_t(-22000 + (i * 7919) % 44000), y = int16_t(-22000 + (i * 104729) % 44000);
            f.push_back({x, y, 0, 0, 0, 0, true});
            for (int j = 1; j <= 4; ++j)
                f.push_back({int16_t(x + j * 40), int16_t(y + j * (i % 7) * 10), 0, 255, uint8_t(i), 0, false});
        }
        f.push_back({0, 0, 0, 0, 0, 0, true});
        for (int i = 0; f.size() < 55014; ++i) {
            const double a = i * 0.01, r = 30000.0 * i / 25013;
            f.push_back({int16_t(r * std::cos(a)), int16_t(r * std::sin(a)), 0, 0, 255, uint8_t(i), false});
        }
        return f;
    }();
    return frame;
}

void BM_ReduceIlda55014(benchmark::State& state)
{
    for (auto _ : state) {
        const IldaReduction reduced = ReduceIldaPoints(HugeFrame(), FramePointCount);
        benchmark::DoNotOptimize(reduced.points.data());
    }
    Against(state, "BM_CopyIlda55014");
}
BENCHMARK(BM_ReduceIlda55014)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CopyIlda55014(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<IldaPoint> copy(HugeFrame());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyIlda55014)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
