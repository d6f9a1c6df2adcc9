#include "ui/windows/laser_output_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

TOutputPicture::TOutputPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OutputPicture"));
    setMouseTracking(false);
}

void TOutputPicture::setCorners(const Corners& corners)
{
    if (dragged_ >= 0)
        return; // the user's drag wins until it ends
    corners_ = corners;
    update();
}

void TOutputPicture::setBlindZones(const std::vector<BlindZone>& zones)
{
    zones_ = zones;
    update();
}

void TOutputPicture::setTrace(std::vector<TracedPoint> trace)
{
    trace_ = std::move(trace);
    update();
}

QPointF TOutputPicture::toPixel(DevicePos p) const
{
    return {(p.x + 32768.0) / 65535.0 * (width() - 1), (1.0 - (p.y + 32768.0) / 65535.0) * (height() - 1)};
}

DevicePos TOutputPicture::toDevice(QPointF pixel) const
{
    const double x = pixel.x() / std::max(1, width() - 1) * 65535.0 - 32768.0;
    const double y = (1.0 - pixel.y() / std::max(1, height() - 1)) * 65535.0 - 32768.0;
    return {std::clamp(std::round(x), -32768.0, 32767.0), std::clamp(std::round(y), -32768.0, 32767.0)};
}

void TOutputPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    for (const BlindZone& z : zones_) {
        QPolygonF poly;
        for (const DevicePos& d : z.polygon)
            poly << toPixel(d);
        p.setPen(QPen(QColor(200, 60, 60), 1));
        p.setBrush(QColor(200, 60, 60, z.dimPercent >= 100 ? 110 : 50));
        p.drawPolygon(poly);
    }
    p.setBrush(Qt::NoBrush);
    // The trace: each stretch in the colour the beam shows on it.
    for (std::size_t j = 1; j < trace_.size(); ++j) {
        const TracedPoint& a = trace_[j - 1];
        const TracedPoint& b = trace_[j];
        if (!(b.r || b.g || b.b))
            continue;
        p.setPen(QPen(QColor(b.r, b.g, b.b), 1.2));
        p.drawLine(toPixel({a.x, a.y}), toPixel({b.x, b.y}));
    }
    QPolygonF quad;
    for (const DevicePos& c : corners_)
        quad << toPixel(c);
    p.setPen(QPen(QColor(240, 200, 0), 1, Qt::DashLine));
    p.drawPolygon(quad);
    p.setBrush(QColor(240, 200, 0));
    for (int k = 0; k < 4; ++k)
        p.drawEllipse(quad[k], k == dragged_ ? 5 : 4, k == dragged_ ? 5 : 4);
}

void TOutputPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    double best = 10; // pixels
    for (int k = 0; k < 4; ++k) {
        const QPointF d = toPixel(corners_[std::size_t(k)]) - event->position();
        const double distance = std::hypot(d.x(), d.y());
        if (distance < best) {
            best = distance;
            dragged_ = k;
        }
    }
    update();
}

void TOutputPicture::mouseMoveEvent(QMouseEvent* event)
{
    if (dragged_ < 0)
        return;
    corners_[std::size_t(dragged_)] = toDevice(event->position());
    update();
}

void TOutputPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragged_ < 0 || event->button() != Qt::LeftButton)
        return;
    corners_[std::size_t(dragged_)] = toDevice(event->position());
    dragged_ = -1;
    update();
    Q_EMIT cornersDropped(corners_);
}
