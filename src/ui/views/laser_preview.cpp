#include "ui/views/laser_preview.h"

#include <QPainter>
#include <QPen>

TLaserPreview::TLaserPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBoxLaser"));
    setFixedSize(Side, Side);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TLaserPreview::present(const int32_t* frame, bool beamOn)
{
    // A Leng beyond the frame's last point reads no further than the frame.
    const int leng = BoundedLeng(frame[LengSlot]);
    std::array<QPoint, FramePointCount> next;
    int n = 0;
    if (leng >= 4) {
        next[n++] = MapPoint(frame[0], frame[1]);
        for (int j = 2; j <= leng - 2; ++j)
            next[n++] = MapPoint(frame[2 * j], frame[2 * j + 1]);
        next[n++] = next[0];
    }
    bool changed = n != count_ || beamOn != beamOn_;
    for (int i = 0; !changed && i < n; ++i)
        changed = next[i] != points_[i];
    if (!changed)
        return false;
    std::copy(next.begin(), next.begin() + n, points_.begin());
    count_ = n;
    beamOn_ = beamOn;
    ++repaintRequests_;
    update();
    return true;
}

void TLaserPreview::paintTo(QPainter& p) const
{
    p.fillRect(QRect(0, 0, Side, Side), Qt::black);
    if (count_ < 2)
        return;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(beamOn_ ? QColor(0, 255, 0) : QColor(128, 128, 128), 1, Qt::SolidLine));
    p.setClipRect(QRect(0, 0, Side, Side));
    p.drawPolyline(points_.data(), count_);
}

void TLaserPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintTo(p);
}
