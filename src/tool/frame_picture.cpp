#include "tool/frame_picture.h"

#include "core/store.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <vector>

void PaintKadrPicture(QPaintDevice* device, int k, int side, bool antialiased)
{
    QPainter painter(device);
    painter.fillRect(0, 0, side, side, Qt::black);
    const int32_t* kadr = Kadr(ClampKadr(k));
    const PointAttr* attrs = KadrAttr(ClampKadr(k));
    // Every point 0 .. Leng, and back to point 0 as the beam goes when the frame repeats.
    const int32_t leng = kadr[LengSlot];
    const int n = leng < 1 ? 0 : BoundedLeng(leng) + 1;
    if (n < 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    const double half = side / 2.0;
    const auto at = [&](int j) {
        return QPointF(half + double(kadr[2 * j]) / 1e9 * half, half + double(kadr[2 * j + 1]) / 1e9 * half);
    };
    // A cosmetic one-pixel pen, as the simulator's lines: the fastest stroke
    // QPainter has. Runs of lit points of one colour go out as one polyline.
    QPen pen;
    pen.setCosmetic(true);
    pen.setWidth(1);
    std::vector<QPointF> run;
    run.reserve(size_t(n) + 1);
    QRgb runColour = 0;
    const auto flush = [&] {
        if (run.size() >= 2) {
            pen.setColor(QColor::fromRgb(runColour));
            painter.setPen(pen);
            painter.drawPolyline(run.data(), int(run.size()));
        }
        run.clear();
    };
    for (int i = 1; i <= n; ++i) {
        const int to = i % n; // the last segment closes the loop back to point 0
        const PointColour c = DecodeAttr(attrs[to]);
        if (c.blanked) {
            flush();
            continue;
        }
        const QRgb colour = qRgb(c.r, c.g, c.b);
        if (run.empty() || colour != runColour) {
            flush();
            runColour = colour;
            run.push_back(at(i - 1));
        }
        run.push_back(at(to));
    }
    flush();
}

QImage KadrPicture(int k, int side, bool antialiased)
{
    QImage image(side, side, QImage::Format_RGB32);
    PaintKadrPicture(&image, k, side, antialiased);
    return image;
}
