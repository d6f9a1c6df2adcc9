#include "ui/views/laser_preview.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {
const std::array<PointAttr, FramePointCount> StartColours{}; // every point lit in the start colour
}

TLaserPreview::TLaserPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBoxLaser"));
    setFixedSize(Side, Side);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TLaserPreview::present(const int32_t* frame, bool beamOn)
{
    return present(frame, StartColours.data(), beamOn);
}

bool TLaserPreview::present(const int32_t* frame, const PointAttr* attrs, bool beamOn)
{
    // A Leng beyond the frame's last point reads no further than the frame.
    const int leng = BoundedLeng(frame[LengSlot]);
    std::array<QPoint, FramePointCount> next;
    std::array<PointAttr, FramePointCount> nextAttrs;
    int n = 0;
    if (leng >= 4) {
        nextAttrs[n] = attrs[0];
        next[n++] = MapPoint(frame[0], frame[1]);
        for (int j = 2; j <= leng - 2; ++j) {
            nextAttrs[n] = attrs[j];
            next[n++] = MapPoint(frame[2 * j], frame[2 * j + 1]);
        }
        nextAttrs[n] = attrs[0];
        next[n++] = next[0];
    }
    bool changed = n != count_ || beamOn != beamOn_;
    for (int i = 0; !changed && i < n; ++i)
        changed = next[i] != points_[i] || nextAttrs[i] != attrs_[i];
    if (!changed)
        return false;
    std::copy(next.begin(), next.begin() + n, points_.begin());
    std::copy(nextAttrs.begin(), nextAttrs.begin() + n, attrs_.begin());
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
    p.setClipRect(QRect(0, 0, Side, Side));
    // What a segment looks like: nothing when it leads to a blanked point, grey with
    // the beam off, else its point's colour. Runs of one look go out as one polyline.
    const auto look = [this](PointAttr a) -> int64_t {
        if (AttrBlanked(a))
            return -1;
        return beamOn_ ? int64_t(a) : 0;
    };
    int runStart = 0;
    int64_t key = look(attrs_[1]);
    for (int i = 2; i <= count_; ++i) {
        const int64_t next = i < count_ ? look(attrs_[i]) : -2;
        if (next == key)
            continue;
        if (key != -1) {
            const PointColour c = DecodeAttr(attrs_[i - 1]);
            const QColor colour = beamOn_ ? QColor(c.r, c.g, c.b) : QColor(128, 128, 128);
            p.setPen(QPen(colour, 1, Qt::SolidLine));
            p.drawPolyline(points_.data() + runStart, i - runStart);
        }
        runStart = i - 1;
        key = next;
    }
}

void TLaserPreview::setSide(int side)
{
    setFixedSize(std::max(side, int(Side)), std::max(side, int(Side)));
}

void TLaserPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A larger preview shows the same 64 x 64 picture, scaled.
    if (width() != Side)
        p.scale(width() / double(Side), height() / double(Side));
    paintTo(p);
}
