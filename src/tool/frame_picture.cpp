#include "tool/frame_picture.h"

#include "core/store.h"
#include "output/simulator_cache.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

void PaintKadrPicture(QPaintDevice* device, int k, int side, bool antialiased)
{
    QPainter painter(device);
    painter.fillRect(0, 0, side, side, Qt::black);
    const int32_t* kadr = Kadr(ClampKadr(k));
    const PointAttr* attrs = KadrAttr(ClampKadr(k));
    const int n = SimulatorSpan(kadr[LengSlot]);
    if (n < 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    const double half = side / 2.0;
    const auto at = [&](int j) {
        return QPointF(half + double(kadr[2 * j]) / 1e9 * half, half + double(kadr[2 * j + 1]) / 1e9 * half);
    };
    QPen pen;
    pen.setWidthF(std::max(1.0, side / 256.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 1; i <= n; ++i) {
        const int to = i % n; // the last segment closes the loop back to point 0
        const PointColour c = DecodeAttr(attrs[to]);
        if (c.blanked)
            continue;
        pen.setColor(QColor(c.r, c.g, c.b));
        painter.setPen(pen);
        painter.drawLine(at(i - 1), at(to));
    }
}

QImage KadrPicture(int k, int side, bool antialiased)
{
    QImage image(side, side, QImage::Format_RGB32);
    PaintKadrPicture(&image, k, side, antialiased);
    return image;
}
