// Opening and exporting a 1000-frame show of 2045 points as an ILDA file of
// format 5 (16 MB), beside the physical limit of the same work: a plain read of
// the bytes and a plain decoding loop over them into the store's arrays, and a
// plain encoding loop and the safe write of the same bytes.
#include "core/safe_file.h"
#include "core/store.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"

#include "bench_common.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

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

// Open: the whole-file read, and the reader handing each frame to the store.
void BM_OpenIlda1000(benchmark::State& state)
{
    std::vector<int32_t> tape(TapeSlotCount);
    std::vector<PointAttr> attrs(TapeAttrCount);
    QString error;
    BenchFile(); // made before the clock runs
    for (auto _ : state) {
        QByteArray bytes;
        if (!ReadWholeFile(BenchFile(), &bytes, &error))
            state.SkipWithError(qPrintable(error));
        IldaFile file;
        IldaStoreLoad load;
        if (ReadIldaIntoStore(bytes, tape.data(), attrs.data(), &file, &load) != IldaRead::Loaded)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(load);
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
                frame[2 * j] = qFromBigEndian<qint16>(r) * 65536;
                frame[2 * j + 1] = -qFromBigEndian<qint16>(r + 2) * 65536;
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
                qToBigEndian<qint16>(qint16(frame[2 * j] / 65536), out);
                qToBigEndian<qint16>(qint16(-(frame[2 * j + 1] / 65536)), out + 2);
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

} // namespace
