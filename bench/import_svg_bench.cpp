// Importing a 1 MB SVG drawing (paths of curves in groups with transforms)
// beside rsvg-convert rendering the same file (the limit: 1.5 times
// its time), and beside a plain read of its bytes.
#include "import/frame_fitting.h"
#include "import/svg_import.h"

#include "bench_common.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <cmath>

namespace {
// clipped: each group also cut by a clip path of its own (a circle about its start).
QByteArray MegabyteSvg(bool clipped)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">\n";
    int i = 0;
    while (svg.size() < (1 << 20)) {
        const double x = 50 + (i * 37) % 900, y = 50 + (i * 91) % 900;
        if (clipped)
            svg += QStringLiteral("<clipPath id=\"c%1\"><circle cx=\"%2\" cy=\"%3\" r=\"60\"/></clipPath>").arg(i).arg(x + 40).arg(y).toUtf8();
        svg += QStringLiteral("<g transform=\"rotate(%1 %2 %3)\"%5><path d=\"M%2,%3 c10,-20 30,-20 40,0 s30,20 40,0 q20,-30 40,0 l10,10 z\" "
                              "stroke=\"#%4\" fill=\"none\"/></g>\n")
                   .arg(i % 360).arg(x).arg(y).arg(QString::number(0x100000 + (i * 7919) % 0xefffff, 16))
                   .arg(clipped ? QStringLiteral(" clip-path=\"url(#c%1)\"").arg(i) : QString())
                   .toUtf8();
        ++i;
    }
    return svg + "</svg>\n";
}

QString SvgFile(bool clipped = false)
{
    static QTemporaryDir dir;
    const auto write = [](bool c) {
        const QString p = dir.filePath(c ? QStringLiteral("clipped.svg") : QStringLiteral("megabyte.svg"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(MegabyteSvg(c));
        return p;
    };
    static const QString plain = write(false), cut = write(true);
    return clipped ? cut : plain;
}

void BM_ImportSvgMegabyte(benchmark::State& state)
{
    const QString path = SvgFile(state.range(0) != 0);
    std::array<int32_t, 4096> slots{};
    std::array<PointAttr, 2048> attrs{};
    for (auto _ : state) {
        const SvgImport svg = ReadSvgFile(path);
        const FrameFit fit = WriteDrawingIntoFrame(FitDrawing(svg.drawing, ShowBox()), slots.data(), attrs.data());
        benchmark::DoNotOptimize(fit);
        state.counters["paths"] = svg.paths;
    }
    Against(state, state.range(0) ? "BM_ImportSvgMegabyteRsvgConvert/1" : "BM_ImportSvgMegabyteRsvgConvert/0");
}
// 0: paths in transformed groups; 1: each group cut by a clip path too.
BENCHMARK(BM_ImportSvgMegabyte)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// rsvg-convert's render of the same file into a 1000-pixel PNG (its start included).
void BM_ImportSvgMegabyteRsvgConvert(benchmark::State& state)
{
    const QString path = SvgFile(state.range(0) != 0);
    for (auto _ : state) {
        QProcess rsvg;
        rsvg.setStandardOutputFile(QProcess::nullDevice());
        rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QStringLiteral("1000"), path});
        rsvg.waitForFinished(60000);
    }
}
BENCHMARK(BM_ImportSvgMegabyteRsvgConvert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportSvgMegabytePlainRead(benchmark::State& state)
{
    const QString path = SvgFile();
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_ImportSvgMegabytePlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
