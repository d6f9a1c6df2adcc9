/*
 * Reduces a picture to a one-bit map, has potrace outline it and turns each outline into a closed
 * stroke. TraceImageFile() checks the size in the header, reads the picture and passes it to
 * TraceImage(), putting the file name before any error. Rows go into the map bottom up and the
 * points are flipped back on the way out, so both steps must stay in agreement.
 */
#include "import/image_tracing.h"

#include "import/curve_flattening.h"

#include <potracelib.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr int WordBits = int(8 * sizeof(potrace_word));

// The shoelace sum, which needs the last point to repeat the first. A unit square gives 1 or -1,
// by its direction.
double SignedArea(const std::vector<QPointF>& p)
{
    double a = 0;
    for (size_t k = 0; k + 1 < p.size(); ++k)
        a += p[k].x() * p[k + 1].y() - p[k + 1].x() * p[k].y();
    return a / 2;
}
} // namespace

TraceResult TraceImage(const QImage& source, const TraceOptions& options)
{
    TraceResult out;
    if (source.isNull()) {
        out.error = QCoreApplication::translate("ImageTracing", "пустое изображение");
        return out;
    }
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    out.size = image.size();
    // Words in a row, rounded up: 70 pixels in 64-bit words take 133 / 64 = 2.
    const int dy = (w + WordBits - 1) / WordBits;
    std::vector<potrace_word> map(size_t(dy) * size_t(h), 0);
    // 0.5 gives 128. At 0 no pixel is dark, and at 1 (255) only pure white stays light.
    const int limit = int(std::lround(std::clamp(options.threshold, 0.0, 1.0) * 255));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        potrace_word* line = map.data() + size_t(h - 1 - y) * size_t(dy); // potrace's first line is the bottom one
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x];
            // Transparent counts as white.
            const int a = qAlpha(c);
            const int lum = (2126 * qRed(c) + 7152 * qGreen(c) + 722 * qBlue(c)) / 10000;
            // The pixel laid over white: black with alpha 128 gives 127, and alpha 0 gives 255
            // whatever the colour.
            const int seen = (lum * a + 255 * (255 - a)) / 255;
            const bool dark = seen < limit;
            // The leftmost pixel takes the highest bit of its word, as potrace expects.
            if (dark != options.invert)
                line[x / WordBits] |= potrace_word(1) << (WordBits - 1 - x % WordBits);
        }
    }
    // The bitmap only points into map, which therefore has to outlive the trace.
    potrace_bitmap_t bitmap{w, h, dy, map.data()};
    std::unique_ptr<potrace_param_t, void (*)(potrace_param_t*)> param(potrace_param_default(), potrace_param_free);
    param->turdsize = std::max(options.despeckle, 0);
    param->alphamax = std::clamp(options.smoothing, 0.0, 1.3334);
    std::unique_ptr<potrace_state_t, void (*)(potrace_state_t*)> state(potrace_trace(param.get(), &bitmap), potrace_state_free);
    if (!state || state->status != POTRACE_STATUS_OK) {
        out.error = QCoreApplication::translate("ImageTracing", "potrace не смог обвести изображение");
        return out;
    }
    auto at = [h](const potrace_dpoint_t& p) { return QPointF(p.x, h - p.y); };
    for (const potrace_path_t* path = state->plist; path; path = path->next) {
        const potrace_curve_t& c = path->curve;
        if (c.n <= 0)
            continue;
        ++out.paths;
        // potrace's curves are closed, so the last segment's end point is where the first one
        // starts.
        Polyline line{at(c.c[c.n - 1][2])};
        for (int i = 0; i < c.n; ++i) {
            if (c.tag[i] == POTRACE_CORNER) {
                line.push_back(at(c.c[i][1]));
                line.push_back(at(c.c[i][2]));
            } else {
                FlattenCubic(line.back(), at(c.c[i][0]), at(c.c[i][1]), at(c.c[i][2]), options.tolerance, line);
            }
        }
        // Makes the ends equal to the bit, which SignedArea() relies on.
        line.back() = line.front();
        const double area = std::abs(SignedArea(line));
        // The flip of Y turns the direction round, so the sign is taken from potrace: '+' for an
        // outline, '-' for a hole.
        out.area += path->sign == '+' ? area : -area;
        out.drawing.strokes.push_back(DrawnStroke{std::move(line), options.colour});
    }
    out.ok = true;
    return out;
}

TraceResult TraceImageFile(const QString& path, const TraceOptions& options)
{
    TraceResult out;
    const QString name = QFileInfo(path).fileName();
    QImageReader reader(path);
    const QSize size = reader.size();
    // The cast keeps the product from overflowing an int. Formats that tell no size beforehand
    // pass here and meet the allocation limit below.
    if (size.isValid() && qint64(size.width()) * size.height() > TracePixelLimit) {
        out.error = QCoreApplication::translate("ImageTracing", "%1: %2 × %3 точек, больше %4 миллионов")
                        .arg(name).arg(size.width()).arg(size.height()).arg(TracePixelLimit >> 20);
        return out;
    }
    if (!reader.canRead()) {
        out.error = QCoreApplication::translate("ImageTracing", "%1: не изображение (%2)").arg(name, reader.errorString());
        return out;
    }
    // In megabytes: 64 Mi pixels of 4 bytes each are 256.
    reader.setAllocationLimit(int((TracePixelLimit * 4) >> 20));
    const QImage image = reader.read();
    if (image.isNull()) {
        out.error = name + QStringLiteral(": ") + reader.errorString();
        return out;
    }
    out = TraceImage(image, options);
    if (!out.ok)
        out.error = name + QStringLiteral(": ") + out.error;
    return out;
}
