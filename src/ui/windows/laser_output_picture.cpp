/*
 * Draws one laser output in device units and lets the mouse edit the widget's own copies of the
 * corners, blind zones and grid warp. Setters fill those copies; a left press picks a point by
 * setting an index, moves rewrite that point, and the release clears the index and signals the
 * result. While an index is set, the setter of the same kind is refused. Distances are measured in
 * pixels through toPixel, and mouse positions are stored through toDevice.
 */
#include "ui/windows/laser_output_picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

TOutputPicture::TOutputPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OutputPicture"));
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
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
    // A new list could be shorter, leaving draggedZone_ and draggedVertex_ past its end on the
    // next move. The refused list is dropped, not kept for later.
    if (draggedZone_ >= 0)
        return;
    zones_ = zones;
    update();
}

void TOutputPicture::setWarp(const GridWarp& warp)
{
    if (draggedNode_ >= 0)
        return;
    warp_ = warp;
    update();
}

void TOutputPicture::setTrace(std::vector<TracedPoint> trace)
{
    trace_ = std::move(trace);
    update();
}

void TOutputPicture::setDrawing(bool on)
{
    drawing_ = on;
    pending_.clear();
    update();
}

QPointF TOutputPicture::toPixel(DevicePos p) const
{
    // Device y grows upwards and pixel y downwards, hence the 1.0 minus. The range spans width() -
    // 1, so -32768 lands on pixel 0 and 32767 on the last column.
    return {(p.x + 32768.0) / 65535.0 * (width() - 1), (1.0 - (p.y + 32768.0) / 65535.0) * (height() - 1)};
}

DevicePos TOutputPicture::toDevice(QPointF pixel) const
{
    // max(1, ...) keeps a picture one pixel wide from dividing by zero. With a width of 101, pixel
    // 100 gives 32767; pixel 150, reached by dragging outside the widget, gives 65534.5, which the
    // clamp brings back to 32767.
    const double x = pixel.x() / std::max(1, width() - 1) * 65535.0 - 32768.0;
    const double y = (1.0 - pixel.y() / std::max(1, height() - 1)) * 65535.0 - 32768.0;
    return {std::clamp(std::round(x), -32768.0, 32767.0), std::clamp(std::round(y), -32768.0, 32767.0)};
}

double TOutputPicture::distance(DevicePos p, QPointF pixel) const
{
    const QPointF d = toPixel(p) - pixel;
    return std::hypot(d.x(), d.y());
}

void TOutputPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (warp_.active()) {
        p.setPen(QPen(QColor(70, 130, 200), 1));
        // Nodes lie row by row: with 3 columns, node (1, 2) is element 2 * 3 + 1 = 7.
        const auto node = [&](int i, int j) { return toPixel(warp_.nodes[std::size_t(j * warp_.columns + i)]); };
        for (int j = 0; j < warp_.rows; ++j)
            for (int i = 0; i < warp_.columns; ++i) {
                if (i + 1 < warp_.columns)
                    p.drawLine(node(i, j), node(i + 1, j));
                if (j + 1 < warp_.rows)
                    p.drawLine(node(i, j), node(i, j + 1));
            }
    }
    if (!warp_.nodes.empty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 130, 200));
        for (std::size_t k = 0; k < warp_.nodes.size(); ++k)
            p.drawEllipse(toPixel(warp_.nodes[k]), int(k) == draggedNode_ ? 4 : 2.5, int(k) == draggedNode_ ? 4 : 2.5);
    }
    for (const BlindZone& z : zones_) {
        QPolygonF poly;
        for (const DevicePos& d : z.polygon)
            poly << toPixel(d);
        p.setPen(QPen(QColor(200, 60, 60), 1));
        p.setBrush(QColor(200, 60, 60, z.dimPercent >= 100 ? 110 : 50));
        p.drawPolygon(poly);
        p.setBrush(QColor(230, 90, 90));
        for (const QPointF& v : poly)
            p.drawEllipse(v, 2.5, 2.5);
    }
    if (!pending_.empty()) {
        QPolygonF line;
        for (const DevicePos& d : pending_)
            line << toPixel(d);
        p.setPen(QPen(QColor(255, 120, 120), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        p.setBrush(QColor(255, 120, 120));
        for (const QPointF& v : line)
            p.drawEllipse(v, 3, 3);
    }
    p.setBrush(Qt::NoBrush);
    // The trace: each stretch in the colour the beam shows on it.
    for (std::size_t j = 1; j < trace_.size(); ++j) {
        const TracedPoint& a = trace_[j - 1];
        const TracedPoint& b = trace_[j];
        // A stretch takes the colour of its end point; if that is dark, the beam moves there unlit
        // and nothing is drawn.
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
    const QPointF at = event->position();
    if (event->button() == Qt::RightButton) {
        if (drawing_)
            return;
        // Back to front: later zones are painted over earlier ones, so where two overlap the click
        // takes the upper one. Only the signal is sent; zones_ changes when setBlindZones is
        // called.
        for (int z = int(zones_.size()) - 1; z >= 0; --z)
            if (InsidePolygon(zones_[std::size_t(z)].polygon, toDevice(at))) {
                Q_EMIT zoneRemoved(z);
                return;
            }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (drawing_) {
        if (pending_.size() >= 3 && distance(pending_.front(), at) <= Reach) {
            // The points leave pending_ before the signal, so a receiver that reads pendingZone
            // finds no half-drawn zone. drawing_ stays on, and the next click starts another zone.
            const std::vector<DevicePos> polygon = std::move(pending_);
            pending_.clear();
            update();
            Q_EMIT zoneDrawn(polygon);
            return;
        }
        pending_.push_back(toDevice(at));
        update();
        return;
    }
    // The nearest within reach: a corner first, then a zone's point, then a grid point.
    double best = Reach;
    // best shrinks to the nearest hit so far; the strict < leaves a point exactly 8 pixels away
    // untaken. Kind goes before distance: a corner at 7 pixels is taken although a zone's point
    // lies at 1.
    for (int k = 0; k < 4; ++k)
        if (const double d = distance(corners_[std::size_t(k)], at); d < best) {
            best = d;
            dragged_ = k;
        }
    if (dragged_ < 0)
        for (std::size_t z = 0; z < zones_.size(); ++z)
            for (std::size_t v = 0; v < zones_[z].polygon.size(); ++v)
                if (const double d = distance(zones_[z].polygon[v], at); d < best) {
                    best = d;
                    draggedZone_ = int(z);
                    draggedVertex_ = int(v);
                }
    if (dragged_ < 0 && draggedZone_ < 0)
        for (std::size_t k = 0; k < warp_.nodes.size(); ++k)
            if (const double d = distance(warp_.nodes[k], at); d < best) {
                best = d;
                draggedNode_ = int(k);
            }
    update();
}

void TOutputPicture::mouseMoveEvent(QMouseEvent* event)
{
    const DevicePos at = toDevice(event->position());
    if (dragged_ >= 0)
        corners_[std::size_t(dragged_)] = at;
    else if (draggedZone_ >= 0)
        zones_[std::size_t(draggedZone_)].polygon[std::size_t(draggedVertex_)] = at;
    else if (draggedNode_ >= 0)
        warp_.nodes[std::size_t(draggedNode_)] = at;
    else
        return;
    update();
}

void TOutputPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const DevicePos at = toDevice(event->position());
    if (dragged_ >= 0) {
        corners_[std::size_t(dragged_)] = at;
        // Cleared before the signal, so a receiver that answers with setCorners is not refused. A
        // plain click on a corner also ends here and sends the corners.
        dragged_ = -1;
        update();
        Q_EMIT cornersDropped(corners_);
    } else if (draggedZone_ >= 0) {
        const int z = draggedZone_;
        zones_[std::size_t(z)].polygon[std::size_t(draggedVertex_)] = at;
        draggedZone_ = draggedVertex_ = -1;
        update();
        Q_EMIT zoneMoved(z, zones_[std::size_t(z)].polygon);
    } else if (draggedNode_ >= 0) {
        warp_.nodes[std::size_t(draggedNode_)] = at;
        draggedNode_ = -1;
        update();
        Q_EMIT warpDropped(warp_);
    }
}

void TOutputPicture::keyPressEvent(QKeyEvent* event)
{
    // Escape is consumed only when there are points to drop, and drawing_ stays on for a fresh
    // start. Otherwise the key goes on to QWidget's own handling.
    if (event->key() == Qt::Key_Escape && drawing_ && !pending_.empty()) {
        pending_.clear();
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}
