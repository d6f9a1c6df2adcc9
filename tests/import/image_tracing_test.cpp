// Pictures traced with potrace's library against potrace's own command-line
// tool on the same bitmap with the same settings: the same number of paths
// and the area within 1 %; and a picture too large in its header refused
// before it is read.
#include "import/image_tracing.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Draws a black and white picture, traces it in memory with TraceImage and, through a PBM file,
// with the potrace program, then compares path counts and areas under several settings. RunPotrace
// reduces the program's GeoJSON to a Tool, with RingArea measuring the rings, so both sides end as
// a count and a net area. The PBM must be saved before the program runs. The other tests make
// their own input: grey bars for threshold and inversion, and a PNG assembled byte by byte.
QImage TestPicture()
{
    QImage image(480, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(20, 20, 160, 110));
    QPainterPath ring;
    ring.addRect(220, 30, 200, 120);
    ring.addEllipse(QRectF(260, 50, 120, 80)); // a hole
    p.drawPath(ring);
    p.drawRect(300, 75, 40, 30); // an island in the hole
    p.drawPolygon(QPolygonF({QPointF(40, 300), QPointF(200, 180), QPointF(220, 300)}));
    // The sides run 1, 2, 3, 4 and repeat, which gives three specks each of 1, 4, 9 and 16 pixels
    // for the despeckle settings to separate.
    for (int i = 0; i < 12; ++i)
        p.drawRect(250 + 15 * i, 200 + (i % 3) * 20, 1 + i % 4, 1 + i % 4); // specks of 1 .. 16 pixels
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(60);
    p.setFont(font);
    p.setBrush(Qt::NoBrush);
    // Text is drawn with the pen, so the NoPen of the filled shapes has to be replaced before
    // drawText or the letters would be missing.
    p.setPen(Qt::black);
    p.drawText(QPointF(250, 300), QStringLiteral("Ёж"));
    p.end();
    // A bitmap, so that both tracers see the same pixels.
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).convertToFormat(QImage::Format_RGB32);
}

struct Tool {
    int paths = 0;
    double area = 0;
};

// Shoelace sum over neighbouring points. The ring must repeat its first point at the end, as
// GeoJSON rings do, because no closing edge is added here. For (0,0), (4,0), (4,3), (0,3), (0,0)
// the terms add to 24, so the area is 12; the absolute value makes the direction irrelevant.
double RingArea(const QJsonArray& ring)
{
    double a = 0;
    for (qsizetype k = 0; k + 1 < ring.size(); ++k) {
        const QJsonArray p = ring[k].toArray(), q = ring[k + 1].toArray();
        a += p[0].toDouble() * q[1].toDouble() - q[0].toDouble() * p[1].toDouble();
    }
    return std::abs(a) / 2;
}

Tool RunPotrace(const QString& pbm, double alphamax, int turdsize)
{
    QProcess potrace;
    potrace.start(QStringLiteral("potrace"), {QStringLiteral("-b"), QStringLiteral("geojson"), QStringLiteral("-a"), QString::number(alphamax),
                                              QStringLiteral("-t"), QString::number(turdsize), QStringLiteral("-o"), QStringLiteral("-"), pbm});
    // A program that can't start only records a failure here; its empty output then parses to no
    // features, and the caller's check on the path count ends the test.
    EXPECT_TRUE(potrace.waitForFinished(30000));
    const QJsonDocument json = QJsonDocument::fromJson(potrace.readAllStandardOutput());
    Tool t;
    for (const QJsonValue& f : json.object().value(QLatin1String("features")).toArray()) {
        const QJsonArray rings = f.toObject().value(QLatin1String("geometry")).toObject().value(QLatin1String("coordinates")).toArray();
        for (qsizetype r = 0; r < rings.size(); ++r) {
            ++t.paths;
            // Ring 0 is the outer outline and later rings are holes: areas of 100 and 30 count as
            // two paths with a net area of 70.
            t.area += (r == 0 ? 1 : -1) * RingArea(rings[r].toArray());
        }
    }
    return t;
}
} // namespace

TEST(ImageTracingTest, MatchesPotracesOwnToolInPathsAndArea)
{
    QTemporaryDir dir;
    const QImage picture = TestPicture();
    const QString pbm = dir.filePath(QStringLiteral("picture.pbm"));
    ASSERT_TRUE(picture.convertToFormat(QImage::Format_Mono).save(pbm, "PBM"));
    struct Case {
        double smoothing;
        int despeckle;
    };
    // Despeckle 0 keeps the specks, 2 drops the single pixels, 5 also those of 4 pixels, and 20
    // drops all twelve.
    for (const Case c : {Case{1.0, 2}, {0.0, 0}, {1.3, 20}, {0.5, 5}}) {
        SCOPED_TRACE(testing::Message() << "smoothing " << c.smoothing << ", despeckle " << c.despeckle);
        TraceOptions options;
        options.smoothing = c.smoothing;
        options.despeckle = c.despeckle;
        const TraceResult ours = TraceImage(picture, options);
        ASSERT_TRUE(ours.ok) << ours.error.toStdString();
        const Tool tool = RunPotrace(pbm, c.smoothing, c.despeckle);
        // The ellipse, the ring with its hole, the island and the triangle make five paths, so
        // more than five means letters were traced too. It also keeps the relative area tolerance
        // below from resting on an empty result.
        ASSERT_GT(tool.paths, 5);
        EXPECT_EQ(ours.paths, tool.paths);
        EXPECT_EQ(int(ours.drawing.strokes.size()), ours.paths);
        EXPECT_NEAR(ours.area, tool.area, 0.01 * tool.area);
    }
}

TEST(ImageTracingTest, ThresholdAndInversionChooseTheShapes)
{
    // Three grey bars: the threshold decides how many are shapes.
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 3; ++i)
        p.fillRect(20 + 100 * i, 20, 60, 60, QColor::fromHsvF(0, 0, 0.2 + 0.3 * i)); // 0.2, 0.5, 0.8
    p.end();
    struct Case {
        double threshold;
        bool invert;
        int paths;
    };
    // The thresholds lie well between the bars' brightnesses, so rounding of a grey can't change a
    // count. A picture without shapes still has to succeed, with 0 paths.
    for (const Case c : {Case{0.1, false, 0}, {0.3, false, 1}, {0.6, false, 2}, {0.9, false, 3}, {0.9, true, 4}}) { // inverted: the background, with the three bars as holes
        SCOPED_TRACE(testing::Message() << c.threshold << (c.invert ? " inverted" : ""));
        TraceOptions options;
        options.threshold = c.threshold;
        options.invert = c.invert;
        const TraceResult r = TraceImage(image, options);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.paths, c.paths);
    }
}

TEST(ImageTracingTest, AHugePictureInItsHeaderIsRefusedBeforeReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.png"));
    // A PNG whose header says 100 000 × 100 000 pixels, with no pixel data.
    QByteArray ihdr("IHDR");
    // PNG numbers go most significant byte first: 100000 is 0x000186A0 and is written as 00 01 86
    // A0.
    for (uint32_t v : {100000u, 100000u})
        for (int shift : {24, 16, 8, 0})
            ihdr += char(v >> shift);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    // The chunk's CRC covers its type and data but not its length. It has to be right, so that the
    // refusal comes from the size and not from a damaged header.
    uint32_t crc = 0xFFFFFFFFu;
    for (char byte : ihdr) {
        crc ^= uint8_t(byte);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    // The explicit length is needed because the literal contains zero bytes, at which a plain C
    // string would end.
    QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
    png += ihdr;
    for (int shift : {24, 16, 8, 0})
        png += char(crc >> shift);
    png += QByteArray("\x00\x00\x00\x00IDAT\x35\xaf\x06\x1e\x00\x00\x00\x00IEND\xae\x42\x60\x82", 24);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
    f.close();
    const TraceResult r = TraceImageFile(path, TraceOptions{});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("huge.png"))) << qPrintable(r.error);
    EXPECT_TRUE(r.error.contains(QStringLiteral("100000"))) << qPrintable(r.error);
    EXPECT_FALSE(TraceImageFile(dir.filePath(QStringLiteral("none.png")), TraceOptions{}).ok);
}
