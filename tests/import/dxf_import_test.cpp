// DXF drawings written by libdxflib's own writer read back through the
// importer: each kind of entity where it should be, in its own colour or its
// layer's; and a file of a million entities refused with its name.
#include "import/dxf_import.h"

#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
QString WriteSample(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("sample.dxf"));
    DL_Dxf dxf;
    std::unique_ptr<DL_WriterA> dw(dxf.out(path.toLocal8Bit().constData(), DL_Codes::AC1015));
    EXPECT_TRUE(dw);
    dxf.writeHeader(*dw);
    dw->sectionEnd();
    dw->sectionTables();
    dxf.writeVPort(*dw);
    dw->tableLinetypes(1);
    dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
    dw->tableEnd();
    dw->tableLayers(3);
    dxf.writeLayer(*dw, DL_LayerData("0", 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    dxf.writeLayer(*dw, DL_LayerData("RED", 0), DL_Attributes("", 1, 0, "CONTINUOUS", 1.0));
    dxf.writeLayer(*dw, DL_LayerData("BLUE", 0), DL_Attributes("", 5, 0, "CONTINUOUS", 1.0));
    dw->tableEnd();
    dw->sectionEnd();
    dw->sectionEntities();
    const DL_Attributes byRed("RED", 256, 0, "BYLAYER", 1.0), byBlue("BLUE", 256, 0, "BYLAYER", 1.0),
        green("0", 3, 0, "BYLAYER", 1.0);
    dxf.writeLine(*dw, DL_LineData(0, 0, 0, 100, 50, 0), byRed);
    dxf.writeCircle(*dw, DL_CircleData(50, 50, 0, 20), byBlue);
    dxf.writeArc(*dw, DL_ArcData(0, 0, 0, 30, 0, 90), green);
    // A slot: two straight sides and two half circles (bulge 1).
    dxf.writePolyline(*dw, DL_PolylineData(4, 0, 0, 1), byRed);
    dxf.writeVertex(*dw, DL_VertexData(0, -100, 0, 0));
    dxf.writeVertex(*dw, DL_VertexData(40, -100, 0, 1));
    dxf.writeVertex(*dw, DL_VertexData(40, -80, 0, 0));
    dxf.writeVertex(*dw, DL_VertexData(0, -80, 0, 1));
    dxf.writePolylineEnd(*dw);
    // A cubic spline with a clamped knot vector: one Bézier span.
    dxf.writeSpline(*dw, DL_SplineData(3, 8, 4, 0, 8), byBlue);
    for (double k : {0, 0, 0, 0, 1, 1, 1, 1})
        dxf.writeKnot(*dw, DL_KnotData(k));
    for (auto [x, y] : {std::pair{200.0, 0.0}, {200.0, 100.0}, {300.0, 100.0}, {300.0, 0.0}})
        dxf.writeControlPoint(*dw, DL_ControlPointData(x, y, 0, 1));
    dw->sectionEnd();
    dxf.writeObjects(*dw);
    dxf.writeObjectsEnd(*dw);
    dw->dxfEOF();
    dw->close();
    return path;
}

// Distance from p to the stroke's polyline.
double Near(const DrawnStroke& s, QPointF p)
{
    double best = INFINITY;
    for (size_t k = 0; k + 1 < s.points.size(); ++k) {
        const QPointF a = s.points[k], d = s.points[k + 1] - a;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        const double t = len2 > 0 ? std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2, 0.0, 1.0) : 0;
        const QPointF q = a + d * t;
        best = std::min(best, std::hypot(q.x() - p.x(), q.y() - p.y()));
    }
    return best;
}
} // namespace

TEST(DxfImportTest, EveryKindOfEntityComesBackWhereItWasInItsColour)
{
    QTemporaryDir dir;
    const DxfImport dxf = ReadDxfFile(WriteSample(dir), 1e-4);
    ASSERT_TRUE(dxf.ok) << dxf.error.toStdString();
    ASSERT_EQ(dxf.drawing.strokes.size(), 5u);
    const PointColour red{255, 0, 0, false}, blue{0, 0, 255, false}, green{0, 255, 0, false};
    const auto& s = dxf.drawing.strokes;
    // Y is turned down.
    EXPECT_EQ(s[0].points, (std::vector<QPointF>{{0, 0}, {100, -50}}));
    EXPECT_EQ(s[0].colour, red);
    EXPECT_EQ(s[1].colour, blue);
    for (const QPointF& p : s[1].points)
        EXPECT_NEAR(std::hypot(p.x() - 50, p.y() + 50), 20, 1e-9);
    EXPECT_LT(Near(s[1], {70, -50}), 0.05);
    EXPECT_LT(Near(s[1], {50, -30}), 0.05);
    EXPECT_EQ(s[2].colour, green);
    EXPECT_NEAR(s[2].points.front().x(), 30, 1e-9);
    EXPECT_NEAR(s[2].points.back().y(), -30, 1e-9);
    EXPECT_LT(Near(s[2], {30 * std::cos(M_PI / 4), -30 * std::sin(M_PI / 4)}), 0.05);
    // The slot is closed and its round ends reach 10 beyond its straight sides.
    EXPECT_EQ(s[3].points.front(), s[3].points.back());
    EXPECT_LT(Near(s[3], {50, 90}), 0.05);
    EXPECT_LT(Near(s[3], {-10, 90}), 0.05);
    EXPECT_EQ(s[3].colour, red);
    // The spline from its first to its last control point through the
    // Bézier's middle (250, 75).
    EXPECT_NEAR(s[4].points.front().x(), 200, 1e-9);
    EXPECT_NEAR(s[4].points.back().x(), 300, 1e-9);
    EXPECT_LT(Near(s[4], {250, -75}), 0.05);
    EXPECT_EQ(s[4].colour, blue);
    EXPECT_EQ(dxf.layers, 3);
}

TEST(DxfImportTest, BadFilesAreRefusedNamingTheFile)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // A million entities, written as compactly as DXF allows.
    QByteArray million = "0\nSECTION\n2\nENTITIES\n";
    million.reserve(50'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        million += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
    million += "0\nENDSEC\n0\nEOF\n";
    const Case cases[] = {
        {"picture.dxf", "\x89PNG\r\n\x1a\n not a drawing"},
        {"million.dxf", million},
        // A comment naming libdxflib's version, which its reader converts and throws on.
        {"comment.dxf", QByteArray("999\ndxflib\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n")},
        // A spline announcing two billion knots: libdxflib would allocate them all first.
        {"knots.dxf", "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n71\n3\n72\n2000000000\n73\n4\n0\nENDSEC\n0\nEOF\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const DxfImport dxf = ReadDxfFile(path);
        EXPECT_FALSE(dxf.ok);
        EXPECT_TRUE(dxf.error.contains(QLatin1String(c.name))) << dxf.error.toStdString();
        EXPECT_TRUE(dxf.drawing.strokes.empty());
    }
    EXPECT_FALSE(ReadDxfFile(dir.filePath(QStringLiteral("missing.dxf"))).ok);
}

TEST(DxfImportTest, ArcsOfAnglesFarBeyondATurnAreDrawnOnceRound)
{
    // Angles as a broken writer gives them: huge, or no number at all.
    const QByteArray dxf = "0\nSECTION\n2\nENTITIES\n"
                           "0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n1e300\n51\n-1e300\n"
                           "0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n0\n51\n6.46e42\n"
                           "0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n370\n51\n10\n"
                           "0\nENDSEC\n0\nEOF\n";
    const DxfImport read = ReadDxf(dxf, QStringLiteral("angles.dxf"), 1e-4);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    ASSERT_EQ(read.drawing.strokes.size(), 3u);
    for (const DrawnStroke& s : read.drawing.strokes) {
        EXPECT_LE(s.points.size(), 300u);
        for (const QPointF& p : s.points)
            EXPECT_LE(std::hypot(p.x(), p.y()), 10.0 + 1e-9);
    }
    // 370 .. 10 degrees is a whole turn (DXF sweeps counter-clockwise).
    EXPECT_GT(read.drawing.strokes[2].points.size(), 8u);
}
