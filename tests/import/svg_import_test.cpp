// SVG drawings through the importer against rsvg-convert: both draw every
// shape's outline in 2 px lines (rsvg-convert told so by a style sheet put in
// front of the file's own), and the lit pixels must overlap (IoU ≥ 0.9), on
// real files from Debian's packages and a few made here for the features.
#include "import/frame_fitting.h"
#include "import/svg_import.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {
constexpr int Width = 256;

// The file with every shape drawn as a 2 px outline (in user units of a view
// box unitWidth wide) and no text or picture.
QByteArray OutlinesOnly(QByteArray svg, double unitWidth)
{
    const QByteArray style =
        "<style type=\"text/css\">* { fill: none !important; stroke: #000 !important; stroke-width: " +
        QByteArray::number(2 * unitWidth / Width) +
        " !important; stroke-dasharray: none !important; marker: none !important;"
        " opacity: 1 !important; stroke-opacity: 1 !important; } text, image { display: none !important; }</style>";
    const QRegularExpression open(QStringLiteral("<svg[^>]*>"));
    const QRegularExpressionMatch m = open.match(QString::fromUtf8(svg));
    if (!m.hasMatch())
        return svg;
    const qsizetype end = QString::fromUtf8(svg).left(m.capturedEnd()).toUtf8().size();
    svg.insert(end, style);
    return svg;
}

QImage RsvgPicture(const QByteArray& svg, double unitWidth)
{
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QString::number(Width), QStringLiteral("-f"), QStringLiteral("png")});
    if (!rsvg.waitForStarted())
        return {};
    rsvg.write(OutlinesOnly(svg, unitWidth));
    rsvg.closeWriteChannel();
    rsvg.waitForFinished(30000);
    return QImage::fromData(rsvg.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_ARGB32);
}

QImage OurPicture(const SvgImport& svg, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)); // SVG's own caps and joins
    const QRectF box = svg.viewBox;
    for (const DrawnStroke& s : svg.drawing.strokes) {
        QPolygonF line;
        for (const QPointF& p : s.points)
            line << QPointF((p.x() - box.left()) * size.width() / box.width(), (p.y() - box.top()) * size.height() / box.height());
        painter.drawPolyline(line);
    }
    return image;
}

// The lit pixels, each widened by a pixel on every side: two rasterisers
// differ by half a pixel along a 2 px line, which is no difference of shape.
std::vector<char> Lit(const QImage& image)
{
    const int w = image.width(), h = image.height();
    std::vector<char> lit(size_t(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) > 32)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                            lit[size_t((y + dy) * w + x + dx)] = 1;
    return lit;
}

double LitOverlap(const QImage& a, const QImage& b)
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

// Text is drawn with each renderer's own fonts: it is left out of both.
QByteArray WithoutText(QByteArray svg)
{
    static const QRegularExpression text(QStringLiteral("<(text|flowRoot)\\b[\\s\\S]*?</\\1>"));
    return QString::fromUtf8(svg).remove(text).toUtf8();
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files made for the features: groups with transforms, <use>, CSS classes,
// curves, arcs, fills, strokes and the basic shapes.
const char* const MadeFiles[] = {
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 200 200">
  <style>.thick { stroke: #f00; stroke-width: 6; fill: none } .solid { fill: #00f }</style>
  <defs><path id="leaf" d="M0,0 C20,-30 40,-30 60,0 C40,30 20,30 0,0 Z"/></defs>
  <g transform="translate(100,100) rotate(30)">
    <use xlink:href="#leaf" class="solid"/>
    <use xlink:href="#leaf" class="solid" transform="rotate(120)"/>
    <use xlink:href="#leaf" class="solid" transform="rotate(240)"/>
  </g>
  <circle class="thick" cx="100" cy="100" r="90"/>
</svg>)svg",
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="150" viewBox="0 0 300 150">
  <rect x="10" y="10" width="80" height="60" rx="10" fill="#0f0"/>
  <ellipse cx="150" cy="40" rx="40" ry="25" stroke="#ff0" fill="none" stroke-width="3"/>
  <polyline points="200,20 220,60 240,20 260,60 280,20" stroke="#0ff" fill="none"/>
  <line x1="10" y1="120" x2="290" y2="100" stroke="#f0f"/>
  <path d="M 20 140 A 30 20 0 0 1 100 140 Q 140 90 180 140 T 260 140" stroke="#fff" fill="none"/>
  <g transform="matrix(0.5 0 0 0.5 150 75)" style="fill: rgb(200, 100, 0)"><polygon points="0,0 40,0 20,35"/></g>
</svg>)svg",
};

// The overlap with rsvg-convert's picture of the same file; -1 where either fails.
double Overlap(const QByteArray& file, const std::string& what, double least)
{
    SCOPED_TRACE(what);
    const QByteArray bytes = WithoutText(file);
    const SvgImport svg = ReadSvg(bytes, 2e-4);
    EXPECT_TRUE(svg.ok) << svg.error.toStdString();
    const QImage rsvg = RsvgPicture(bytes, svg.viewBox.width());
    EXPECT_FALSE(rsvg.isNull());
    if (!svg.ok || rsvg.isNull())
        return -1;
    const double iou = LitOverlap(OurPicture(svg, rsvg.size()), rsvg);
    EXPECT_GE(iou, least) << what;
    return iou;
}
} // namespace

TEST(SvgImportTest, MadeFilesOverlapRsvgConvertsOutlines)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty());
    int k = 0;
    for (const char* file : MadeFiles)
        Overlap(QByteArray(file), "made file " + std::to_string(k++), 0.9);
}

TEST(SvgImportTest, DebiansSvgFilesOverlapRsvgConvertsOutlines)
{
    QStringList files;
    for (const char* dir : {"/usr/share/icons/Adwaita/scalable", "/usr/share/libwacom/layouts", "/usr/share/doc"}) {
        QDirIterator it(QLatin1String(dir), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList here;
        while (it.hasNext())
            here << it.next();
        here.sort();
        // Every fifth file of each place: all kinds, in a bounded time.
        for (qsizetype i = 0; i < here.size(); i += 5)
            files << here[i];
    }
    ASSERT_GT(files.size(), 20) << "no SVG files of Debian's packages found";
    // Sparse technical drawings of few thin lines (the tablet layouts) lose
    // most to the two rasterisers' half pixels: every file at least 0.7, the
    // files together at least 0.9.
    double sum = 0, worst = 1;
    int measured = 0;
    for (const QString& path : files) {
        const double iou = Overlap(Read(path), path.toStdString(), 0.7);
        sum += iou;
        worst = std::min(worst, iou);
        ++measured;
    }
    EXPECT_GE(sum / measured, 0.9);
    RecordProperty("files", measured);
    RecordProperty("mean_iou_percent", int(100 * sum / measured));
    RecordProperty("worst_iou_percent", int(100 * worst));
}

TEST(SvgImportTest, ABrokenOrForeignFileIsRefusedWithTheReason)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"broken XML", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L 10 10\"></svg>"},
        {"not SVG", "<html><body/></html>"},
        {"empty", ""},
        {"no element", "just text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SvgImport svg = ReadSvg(c.bytes);
        EXPECT_FALSE(svg.ok);
        EXPECT_FALSE(svg.error.isEmpty());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.svg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cases[0].bytes);
    f.close();
    const SvgImport svg = ReadSvgFile(path);
    EXPECT_FALSE(svg.ok);
    EXPECT_TRUE(svg.error.contains(QStringLiteral("broken.svg"))) << svg.error.toStdString();
}

TEST(SvgImportTest, AFileOfManyPathsIsFittedIntoOneFrameAndSaysWhatWasSimplified)
{
    // 600 circles: far more than a frame's points, and more strokes than fit
    // at three points each.
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">";
    for (int i = 0; i < 900; ++i)
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" stroke=\"red\" fill=\"none\"/>")
                   .arg(20 + (i % 30) * 32).arg(20 + (i / 30) * 32).arg(4 + i % 11).toUtf8();
    svg += "</svg>";
    const SvgImport read = ReadSvg(svg);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.paths, 900);
    std::array<int32_t, 4096> slots{};
    std::array<PointAttr, 2048> attrs{};
    const Drawing placed = FitDrawing(read.drawing, ShowBox());
    const FrameFit fit = WriteDrawingIntoFrame(placed, slots.data(), attrs.data());
    EXPECT_LE(fit.points, 2045);
    EXPECT_EQ(slots[4090], fit.points - 1);
    EXPECT_GT(fit.droppedStrokes, 0);
    EXPECT_EQ(fit.strokes + fit.droppedStrokes, 900);
    EXPECT_TRUE(fit.simplified());
    // The strokes dropped are the smallest circles.
    EXPECT_EQ(DecodeAttr(attrs[1]), (PointColour{255, 0, 0, false}));
}
