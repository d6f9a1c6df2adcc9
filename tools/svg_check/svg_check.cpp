// The imported SVG drawings against rsvg-convert's pictures of the same files:
// the overlap of their 2 px outlines for each file (tests/support/svg_overlap.h),
// worst first, and the set's mean and worst.
//   orv-svg-check [--pictures DIR] FILE_OR_FOLDER...
// --pictures writes for each file both pictures side by side and over each
// other (NAME.png: the import in red, rsvg-convert in blue, both in black).
#include "support/svg_overlap.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {
QImage Compared(const svg_overlap::Measure& m)
{
    // Three panels with 4 px between them: for w = 100 they start at 0, 104 and 208, and the
    // picture is 308 wide. The size is taken from rsvg's picture, and both are read at the same
    // coordinates.
    const int w = m.rsvg.width(), h = m.rsvg.height();
    QImage out(3 * w + 8, h, QImage::Format_RGB32);
    out.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // An alpha of 32 or less counts as empty, which leaves out the faintest edge pixels.
            const bool ours = qAlpha(m.ours.pixel(x, y)) > 32, rsvg = qAlpha(m.rsvg.pixel(x, y)) > 32;
            if (ours)
                out.setPixel(x, y, qRgb(220, 0, 0));
            if (rsvg)
                out.setPixel(x + w + 4, y, qRgb(0, 0, 220));
            if (ours || rsvg)
                out.setPixel(x + 2 * w + 8, y, ours && rsvg ? qRgb(0, 0, 0) : ours ? qRgb(220, 0, 0) : qRgb(0, 0, 220));
        }
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform when it is made. A value
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString pictures;
    // The option is recognised only as the first argument.
    if (args.size() >= 2 && args[0] == QLatin1String("--pictures")) {
        pictures = args[1];
        args = args.mid(2);
        QDir().mkpath(pictures);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: orv-svg-check [--pictures DIR] FILE_OR_FOLDER...\n");
        return 2;
    }
    QStringList files;
    for (const QString& a : args) {
        if (QFileInfo(a).isDir()) {
            QDirIterator it(a, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
            QStringList here;
            while (it.hasNext())
                here << it.next();
            // QDirIterator promises no order. Sorting within each folder makes runs repeatable and
            // keeps the order of the arguments.
            here.sort();
            files << here;
        } else {
            files << a;
        }
    }
    // Sized once before the threads start; each thread writes only to the slots it has drawn, so
    // no lock is needed.
    std::vector<svg_overlap::Measure> measures(size_t(files.size()));
    std::atomic<qsizetype> next{0};
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when it is unknown; the clamp makes that 1, and turns 16
    // into 3.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 3u);
    for (unsigned w = 0; w < count; ++w)
        workers.emplace_back([&] {
            // The atomic increment gives each index to one thread, and a slow file does not hold
            // up the others.
            for (qsizetype k; (k = next++) < files.size();)
                measures[size_t(k)] = svg_overlap::MeasureOverlap(svg_overlap::Read(files[k]));
        });
    // The results may be read only after all the threads have ended.
    for (std::thread& t : workers)
        t.join();
    std::vector<qsizetype> order(size_t(files.size()));
    for (qsizetype k = 0; k < files.size(); ++k)
        order[size_t(k)] = k;
    // Failed files have a negative iou and so come first; equal values keep the order of the
    // files.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return measures[size_t(a)].iou < measures[size_t(b)].iou; });
    double sum = 0, worst = 1;
    int measured = 0, failed = 0;
    for (qsizetype k : order) {
        const svg_overlap::Measure& m = measures[size_t(k)];
        // Failures stay out of the mean, the worst value and the picture numbers.
        if (m.iou < 0) {
            ++failed;
            std::printf("  -    %s: %s\n", qPrintable(files[k]), qPrintable(m.error));
            continue;
        }
        std::printf("%.3f %s\n", m.iou, qPrintable(files[k]));
        sum += m.iou;
        worst = std::min(worst, m.iou);
        ++measured;
        if (!pictures.isEmpty()) {
            // The number is the rank from the worst, as in 0001-name.png, and keeps files of the
            // same name in different folders apart.
            const QString base = QDir(pictures).filePath(QString::number(measured).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-') +
                                                         QFileInfo(files[k]).completeBaseName());
            Compared(m).save(base + QStringLiteral(".png"));
        }
    }
    std::printf("files %d, mean %.3f, worst %.3f, below 0.9: %ld, not read: %d\n", measured, measured ? sum / measured : 0.0, worst,
                long(std::count_if(measures.begin(), measures.end(), [](const svg_overlap::Measure& m) { return m.iou >= 0 && m.iou < 0.9; })),
                failed);
    // A low overlap does not change the exit code; only a file that could not be measured does.
    return failed ? 1 : 0;
}
