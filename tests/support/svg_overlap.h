#pragma once
// How closely an imported SVG drawing follows rsvg-convert's picture of the
// same file: both drawn as 2 px outlines of every shape at the same size
// (rsvg-convert told so by a style sheet put in front of the file's own), the
// lit pixels of each widened by a pixel, and their overlap (intersection over
// union). Text is left out of both, each renderer drawing it in its own fonts.
// The import test and tools/svg-check measure with it.
#include "import/svg_import.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace svg_overlap {

constexpr int Width = 256;

// The file with every shape drawn as a 2 px outline (unitsPerPixel user units
// a pixel) and no text or picture.
inline QByteArray OutlinesOnly(QByteArray svg, double unitsPerPixel)
{
    const QByteArray style =
        "<style type=\"text/css\">* { fill: none !important; stroke: #000 !important; stroke-width: " +
        QByteArray::number(2 * unitsPerPixel) +
        " !important; stroke-dasharray: none !important; marker: none !important;"
        " opacity: 1 !important; stroke-opacity: 1 !important; } text, image { display: none !important; }</style>";
    static const QRegularExpression open(QStringLiteral("<svg[^>]*>"));
    const QString text = QString::fromUtf8(svg);
    const QRegularExpressionMatch m = open.match(text);
    if (!m.hasMatch())
        return svg;
    svg.insert(text.left(m.capturedEnd()).toUtf8().size(), style);
    return svg;
}

// A number written with a point and no digit after it ("10."), which
// rsvg-convert refuses (leaving out the shape) and other renderers take,
// written without the point for it.
inline QByteArray WithoutBarePoints(const QByteArray& svg)
{
    static const QRegularExpression bare(QStringLiteral("(\\d)\\.(?=[\"'\\s,;)])"));
    return QString::fromUtf8(svg).replace(bare, QStringLiteral("\\1")).toUtf8();
}

inline QImage RsvgPicture(const QByteArray& svg, double unitsPerPixel)
{
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QString::number(Width), QStringLiteral("-f"), QStringLiteral("png")});
    if (!rsvg.waitForStarted())
        return {};
    rsvg.write(OutlinesOnly(WithoutBarePoints(svg), unitsPerPixel));
    rsvg.closeWriteChannel();
    rsvg.waitForFinished(30000);
    return QImage::fromData(rsvg.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_ARGB32);
}

// Where the view box lands in a picture of the given size, as rsvg-convert
// places it: the root's width and height (else the view box) give the picture's
// shape, and the view box is fitted into it by preserveAspectRatio (by default
// centred and whole, at one scale on both axes).
inline QTransform ViewBoxToPicture(const QByteArray& svg, const QRectF& box, QSize size)
{
    QXmlStreamReader xml(svg);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    const QXmlStreamAttributes a = xml.attributes();
    // Width and height in one unit give the shape (a percentage or two units: the view box's).
    static const QRegularExpression length(QStringLiteral("^\\s*([-+0-9.eE]+)\\s*(px|pt|pc|mm|cm|in)?\\s*$"));
    const QRegularExpressionMatch w = length.match(a.value(QLatin1String("width"))), h = length.match(a.value(QLatin1String("height")));
    double vw = w.hasMatch() ? w.captured(1).toDouble() : 0, vh = h.hasMatch() ? h.captured(1).toDouble() : 0;
    if (vw <= 0 || vh <= 0 || w.captured(2) != h.captured(2)) {
        vw = box.width();
        vh = box.height();
    }
    // The picture's own width and the height the shape gives it, before rsvg rounds it to pixels.
    const double W = size.width(), H = W * vh / vw;
    const QString aspect = a.value(QLatin1String("preserveAspectRatio")).toString().simplified();
    QTransform t;
    if (aspect.startsWith(QLatin1String("none"))) {
        t.scale(W / box.width(), H / box.height());
    } else {
        const bool slice = aspect.contains(QLatin1String("slice"));
        const double s = slice ? std::max(W / box.width(), H / box.height()) : std::min(W / box.width(), H / box.height());
        const auto place = [&](const char* min, const char* max, double room) {
            return aspect.contains(QLatin1String(min)) ? 0.0 : aspect.contains(QLatin1String(max)) ? room : room / 2;
        };
        t.translate(place("xMin", "xMax", W - s * box.width()), place("YMin", "YMax", H - s * box.height()));
        t.scale(s, s);
    }
    t.translate(-box.left(), -box.top());
    return t;
}

inline QImage OurPicture(const SvgImport& svg, const QTransform& toPicture, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin); // SVG's own caps and joins
    pen.setMiterLimit(4);
    painter.setPen(pen);
    for (const DrawnStroke& s : svg.drawing.strokes) {
        QPolygonF line;
        for (const QPointF& p : s.points)
            line << toPicture.map(p);
        painter.drawPolyline(line);
    }
    return image;
}

// The lit pixels, each widened by a pixel on every side: two rasterisers
// differ by half a pixel along a 2 px line, which is no difference of shape.
inline std::vector<char> Lit(const QImage& image)
{
    const int w = image.width(), h = image.height();
    std::vector<char> lit(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) > 32)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                            lit[size_t((y + dy) * w + x + dx)] = 1;
    return lit;
}

inline double LitOverlap(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 0;
    const std::vector<char> la = Lit(a), lb = Lit(b);
    int both = 0, either = 0;
    for (size_t k = 0; k < la.size(); ++k) {
        both += la[k] && lb[k];
        either += la[k] || lb[k];
    }
    return either ? double(both) / either : 1.0;
}

inline QByteArray WithoutText(QByteArray svg)
{
    static const QRegularExpression text(QStringLiteral("<(text|flowRoot)\\b[\\s\\S]*?</\\1>"));
    return QString::fromUtf8(svg).remove(text).toUtf8();
}

inline QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Measure {
    double iou = -1;      // -1 where either side failed
    QString error;        // why
    QImage ours, rsvg;    // the two pictures compared
};

inline Measure MeasureOverlap(const QByteArray& file)
{
    Measure m;
    const QByteArray bytes = WithoutText(file);
    const SvgImport svg = ReadSvg(bytes, 2e-4);
    if (!svg.ok) {
        m.error = svg.error;
        return m;
    }
    const QTransform toPicture = ViewBoxToPicture(bytes, svg.viewBox, QSize(Width, Width));
    m.rsvg = RsvgPicture(bytes, 2 / (std::abs(toPicture.m11()) + std::abs(toPicture.m22())));
    if (m.rsvg.isNull()) {
        m.error = QStringLiteral("rsvg-convert drew nothing");
        return m;
    }
    m.ours = OurPicture(svg, toPicture, m.rsvg.size());
    m.iou = LitOverlap(m.ours, m.rsvg);
    return m;
}

} // namespace svg_overlap
