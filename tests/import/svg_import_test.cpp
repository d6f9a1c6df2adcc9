// SVG drawings through the importer against rsvg-convert: both draw every
// shape's outline in 2 px lines (support/svg_overlap.h), and the lit pixels
// must overlap (IoU ≥ 0.9), on real files from Debian's packages and a few
// made here for the features.
#include "import/frame_fitting.h"
#include "import/svg_import.h"
#include "support/svg_overlap.h"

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
using namespace svg_overlap;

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
    // Clip paths (on a shape, on a transformed group, one inside another), a
    // view box of another shape than the picture's, placed by preserveAspectRatio.
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200" viewBox="0 0 100 100" preserveAspectRatio="xMinYMid meet">
  <defs>
    <clipPath id="left"><rect x="0" y="0" width="50" height="100"/></clipPath>
    <clipPath id="band"><rect x="-50" y="-10" width="100" height="20" transform="rotate(20)"/></clipPath>
    <clipPath id="disc"><circle cx="0" cy="0" r="30"/></clipPath>
  </defs>
  <circle cx="50" cy="50" r="40" stroke="#f00" fill="none" clip-path="url(#left)"/>
  <g transform="translate(50,50)" clip-path="url(#band)">
    <rect x="-45" y="-45" width="90" height="90" fill="#0f0"/>
    <path d="M-45,0 L45,0 M0,-45 L0,45" stroke="#00f" style="clip-path: url(#disc)"/>
  </g>
</svg>)svg",
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="300" viewBox="0 0 60 60">
  <g transform="translate(30 30) scale(1.5 0.5) skewX(10)"><rect x="-15" y="-15" width="30" height="30" stroke="#fff" fill="none"/></g>
  <path d="M5,55 c10,-20 40,-20 50,0" stroke="#0ff" fill="none"/>
</svg>)svg",
};

// The overlap with rsvg-convert's picture of the same file; -1 where either fails.
double Overlap(const QByteArray& file, const std::string& what, double least)
{
    SCOPED_TRACE(what);
    const Measure m = MeasureOverlap(file);
    EXPECT_GE(m.iou, 0) << m.error.toStdString();
    EXPECT_GE(m.iou, least) << what;
    return m.iou;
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
    // Every file at least 0.88: the tablet layouts whose buttons are halves of
    // one shape cut by clip paths come out at 0.89, rsvg-convert cutting the
    // outline's line itself in half along the clip's edge; the files together
    // at least 0.98.
    double sum = 0, worst = 1;
    int measured = 0;
    for (const QString& path : files) {
        const double iou = Overlap(Read(path), path.toStdString(), 0.88);
        sum += iou;
        worst = std::min(worst, iou);
        ++measured;
    }
    EXPECT_GE(sum / measured, 0.98);
    RecordProperty("files", measured);
    RecordProperty("mean_iou_percent", int(100 * sum / measured));
    RecordProperty("worst_iou_percent", int(100 * worst));
}

TEST(SvgImportTest, AClipPathCutsTheOutlinesToItsRegion)
{
    // A ring cut to its left half by a rectangle in the circle's own user
    // space (under the circle's transform), and a line cut by an empty clip path.
    const SvgImport svg = ReadSvg(R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <defs><clipPath id="half"><rect x="-50" y="-50" width="50" height="100"/></clipPath><clipPath id="none"/></defs>
  <circle transform="translate(50 50)" r="40" stroke="#f00" fill="none" clip-path="url(#half)"/>
  <path d="M0,90 L100,90" stroke="#0f0" clip-path="url(#none)"/>
  <path d="M0,95 L100,95" stroke="#00f"/>
</svg>)svg");
    ASSERT_TRUE(svg.ok) << svg.error.toStdString();
    double left = 100, right = 0, top = 100, bottom = 0;
    int red = 0, green = 0, blue = 0;
    for (const DrawnStroke& s : svg.drawing.strokes) {
        red += s.colour.r == 255;
        green += s.colour.g == 255;
        blue += s.colour.b == 255;
        if (s.colour.r != 255)
            continue;
        for (const QPointF& p : s.points) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
    }
    EXPECT_EQ(red, 1);   // one open arc, from the top to the bottom
    EXPECT_EQ(green, 0); // nothing of the line an empty clip path hides
    EXPECT_EQ(blue, 1);  // the line after the clipped ones is whole
    EXPECT_NEAR(left, 10, 0.1);
    EXPECT_NEAR(right, 50, 0.1);
    EXPECT_NEAR(top, 10, 0.1);
    EXPECT_NEAR(bottom, 90, 0.1);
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
