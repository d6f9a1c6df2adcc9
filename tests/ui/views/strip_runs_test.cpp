// The strip leaves out segments whose two ends land on one pixel: its picture must
// stay the one that drawing every segment of the frame, run by run of one pen,
// gives (the reference below), for frames where most points share pixels.
#include "core/store.h"
#include "ui/views/film_strip.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace {

QPen CosmeticPen(const QColor& colour, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour);
    pen.setWidth(1);
    pen.setCosmetic(true);
    pen.setStyle(style);
    return pen;
}

// Every segment of points 0 .. last in the pen of the point it leads to, each run
// of one pen as one polyline, no point left out.
void DrawEveryRun(QPainter& painter, const QPoint* points, const PointAttr* attrs, int last)
{
    const auto key = [&](int j) { return AttrBlanked(attrs[j]) ? 0xFFFFFFFFu : attrs[j]; };
    int runStart = 0;
    for (int j = 2; j <= last + 1; ++j) {
        if (j <= last && key(j) == key(j - 1))
            continue;
        const PointColour c = DecodeAttr(attrs[j - 1]);
        painter.setPen(c.blanked ? CosmeticPen(QColor(96, 96, 96), Qt::DotLine) : CosmeticPen(QColor(c.r, c.g, c.b)));
        painter.drawPolyline(points + runStart, j - runStart);
        runStart = j - 1;
    }
}

QImage Reference(int centre)
{
    QImage image(Cinema::Width, Cinema::Height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::black);
    static std::array<QPoint, FramePointCount> points;
    for (int i = 0; i < Cinema::Cells; ++i) {
        const int k = centre - Cinema::CurrentCell + i;
        const int last = BoundedLeng(KadrLeng(k));
        const int ox = Cinema::OriginX + Cinema::Pitch * i;
        for (int j = 0; j <= last; ++j)
            points[j] = QPoint(ox + Kadr(k)[2 * j] / Cinema::Scale, Cinema::OriginY + Kadr(k)[2 * j + 1] / Cinema::Scale);
        DrawEveryRun(painter, points.data(), KadrAttr(k), last);
    }
    GrideCinema(painter, image.width(), image.height());
    return image;
}

QImage Strip(int centre)
{
    QImage image(Cinema::Width, Cinema::Height, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintCinema(painter, image.width(), image.height(), centre);
    return image;
}

TEST(StripRuns, LeavingOutOnePixelSegmentsChangesNoPixel)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> any(0, 255);
    std::uniform_int_distribution<int32_t> near(-40'000'000, 40'000'000);
    const struct {
        const char* name;
        bool ownColours; // every point a colour of its own, else runs of 50 points
        bool blankedRuns;
        int32_t radius;
    } cases[] = {
        {"rainbow circle", true, false, 900'000'000},
        {"rainbow circle with blanked jumps", true, true, 900'000'000},
        {"runs of one colour", false, true, 600'000'000},
        {"a small knot of points", true, true, 20'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k <= 10; ++k) {
            for (int j = 0; j < FramePointCount; ++j) {
                const double a = 2 * M_PI * j / FramePointCount * (k + 1);
                Kadr(k)[2 * j] = int32_t(c.radius * std::cos(a)) + near(rng);
                Kadr(k)[2 * j + 1] = int32_t(c.radius * std::sin(a)) + near(rng);
                const int run = c.ownColours ? j : j / 50;
                const bool blanked = c.blankedRuns && run % 7 == 3;
                KadrAttr(k)[j] = EncodeAttr({uint8_t(any(rng) | run), uint8_t(run * 5), uint8_t(k * 20), blanked});
            }
            Kadr(k)[LengSlot] = MaxPointIndex - k;
        }
        EXPECT_EQ(Strip(4), Reference(4));
    }
    for (int k = 0; k <= 10; ++k) {
        std::fill_n(Kadr(k), KadrSlotCount, 0);
        std::fill_n(KadrAttr(k), KadrAttrCount, 0);
    }
}

} // namespace
