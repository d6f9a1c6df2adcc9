#include "ui/views/film_strip.h"

#include "core/store.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor Grey(160, 160, 164);
const std::array<QColor, 3> TopMarkColours{QColor(50, 250, 50), QColor(50, 190, 50), QColor(50, 150, 50)};
const std::array<QColor, 3> BottomMarkColours{QColor(255, 50, 50), QColor(190, 50, 50), QColor(50, 50, 190)};

// Scratch for one frame's polyline; reused by every paint, never reallocated.
std::array<QPoint, FramePointCount> Polyline;

QPen Pen(const QColor& colour)
{
    QPen pen(colour);
    pen.setWidth(1);
    pen.setCosmetic(true);
    return pen;
}

// A jump of the beam to a blanked point: faint and dotted, so the user sees where it goes.
QPen BlankedPen()
{
    QPen pen = Pen(QColor(96, 96, 96));
    pen.setStyle(Qt::DotLine);
    return pen;
}

QColor ColourOf(PointAttr a)
{
    const PointColour c = DecodeAttr(a);
    return QColor(c.r, c.g, c.b);
}

// What a segment is drawn with: its end point's attribute, all blanked ones alike.
constexpr PointAttr BlankedKey = 0xFFFFFFFFu;
inline PointAttr SegmentKey(PointAttr a) { return AttrBlanked(a) ? BlankedKey : a; }

// The points actually drawn, each with the attribute of the segment leading to
// it; reused by every paint.
std::array<PointAttr, FramePointCount> PolylineKeys;

// Points 0 .. last of the polyline, each segment in the pen of the point it leads
// to; consecutive segments of one pen go out as one polyline (a frame of one
// colour, as every frame was before colours, is one polyline in lime). A segment
// of a pen of its own whose two ends land on one pixel is left out when a solid
// segment follows: that segment starts on the pixel and paints it over, so the
// picture is the same, and a frame of many points in colours of their own (most
// of them a pixel apart or less in a cell) costs one pen and one call per visible
// segment.
void DrawColouredPolyline(QPainter& painter, const PointAttr* attrs, int last)
{
    int count = 1;
    PointAttr before = ~SegmentKey(attrs[1]); // the pen of the last segment kept
    for (int j = 1; j <= last; ++j) {
        const PointAttr key = SegmentKey(attrs[j]);
        // Only a segment that is a run of its own goes, only before a solid segment
        // and never joining two runs into one: within a run of one pen a point
        // repeated changes how Qt joins and dots the polyline.
        const PointAttr after = j < last ? SegmentKey(attrs[j + 1]) : key;
        if (after != key && after != BlankedKey && key != before && before != after && Polyline[j] == Polyline[count - 1])
            continue;
        Polyline[count] = Polyline[j];
        PolylineKeys[count] = key;
        before = key;
        ++count;
    }
    QPen pen = Pen(Lime);
    int runStart = 0; // the run's first point; its segments lead to runStart + 1 ..
    PointAttr key = PolylineKeys[1];
    PointAttr penKey = 0; // the painter starts with the start colour's pen
    for (int j = 2; j <= count; ++j) {
        const PointAttr next = j < count ? PolylineKeys[j] : ~key;
        if (next == key)
            continue;
        if (key != penKey) {
            if (key == BlankedKey) {
                painter.setPen(BlankedPen());
            } else {
                pen.setColor(ColourOf(key));
                painter.setPen(pen);
            }
            penKey = key;
        }
        painter.drawPolyline(Polyline.data() + runStart, j - runStart);
        runStart = j - 1;
        key = next;
    }
    if (penKey != 0)
        painter.setPen(Pen(Lime));
}

// The outline that covers the pixels from (x1, y1) up to but not including (x2, y2).
void Outline(QPainter& painter, int x1, int y1, int x2, int y2)
{
    painter.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}
} // namespace

void TapeLinesXY(QPainter& painter, int centre)
{
    painter.setPen(Pen(Lime));
    for (int i = 0; i < Cinema::Cells; ++i) {
        const int64_t k = int64_t(centre) - Cinema::CurrentCell + i;
        if (k < 0 || k > MaxKadrIndex)
            continue; // no frame of the store in this cell
        const int32_t* frame = Kadr(int(k));
        const int last = BoundedLeng(frame[LengSlot]);
        if (last < 1)
            continue; // a single point draws nothing
        const int ox = Cinema::OriginX + Cinema::Pitch * i;
        for (int j = 0; j <= last; ++j)
            Polyline[j] = QPoint(ox + frame[2 * j] / Cinema::Scale, Cinema::OriginY + frame[2 * j + 1] / Cinema::Scale);
        DrawColouredPolyline(painter, KadrAttr(int(k)), last); // point 0's colour is never drawn
    }
}

void GrideCinema(QPainter& painter, int width, int height)
{
    painter.setBrush(Qt::NoBrush);
    const auto marks = [&](int y, const std::array<QColor, 3>& colours) {
        for (int k = 0; k < Cinema::MarkCount; ++k) {
            const int x = Cinema::MarkLeft + Cinema::MarkPitch * k;
            painter.setPen(Pen(colours[k % 3]));
            Outline(painter, x, y, x + Cinema::MarkWidth, y + Cinema::MarkHeight);
        }
    };
    marks(height - Cinema::BottomMarkInset, BottomMarkColours);
    marks(Cinema::TopMarkY, TopMarkColours);
    for (int i = 0; i < Cinema::Cells; ++i) {
        painter.setPen(Pen(i == Cinema::CurrentCell ? Red : Grey));
        const int x = Cinema::SquareLeft + Cinema::Pitch * i;
        Outline(painter, x, Cinema::SquareTop, x + Cinema::SquareSize, Cinema::SquareTop + Cinema::SquareSize);
    }
    painter.setPen(Pen(Grey));
    Outline(painter, 0, 0, width - 2, height - 2);
    Outline(painter, 1, 1, width - 1, height - 1);
}

QRect CinemaCellArea(int cell, int height)
{
    const int ox = Cinema::OriginX + Cinema::Pitch * cell;
    return QRect(ox - Cinema::Reach, 0, 2 * Cinema::Reach + 1, height);
}

void PaintCinema(QPainter& painter, int width, int height, int centre)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(0, 0, width, height, Qt::black);
    TapeLinesXY(painter, centre);
    GrideCinema(painter, width, height);
}

TFilmStrip::TFilmStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBoxCinema"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::DragMoveCursor);
    // Every right press reaches mousePressEvent, which opens the popup menu itself.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TFilmStrip::setScale(double scale)
{
    scale_ = std::max(scale, 1.0);
    setFixedSize(int(std::lround(Cinema::Width * scale_)), int(std::lround(Cinema::Height * scale_)));
    update();
}

void TFilmStrip::updateDrawing(const QRect& area)
{
    if (scale_ == 1.0) {
        update(area);
        return;
    }
    const QRectF scaled(area.x() * scale_, area.y() * scale_, area.width() * scale_, area.height() * scale_);
    update(scaled.toAlignedRect().adjusted(-1, -1, 1, 1));
}

QPoint TFilmStrip::toDrawing(const QPointF& at) const
{
    if (scale_ == 1.0)
        return at.toPoint();
    return QPoint(int(std::floor(at.x() / scale_)), int(std::floor(at.y() / scale_)));
}

void TFilmStrip::paintEvent(QPaintEvent* event)
{
    ++paintCount_;
    lastPaintRect_ = event->rect();
    QPainter painter(this);
    if (scale_ != 1.0)
        painter.scale(width() / double(Cinema::Width), height() / double(Cinema::Height));
    if (onPaint)
        onPaint(painter);
    else
        PaintCinema(painter, Cinema::Width, Cinema::Height, CurrentKadr);
}

void TFilmStrip::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = toDrawing(event->position());
    if (onMouseDown)
        onMouseDown(event->button(), at.x(), at.y());
    if (event->button() == Qt::RightButton && popupMenu)
        popupMenu->popup(event->globalPosition().toPoint());
    event->accept();
}

void TFilmStrip::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = toDrawing(event->position());
    if (onMouseMove)
        onMouseMove(at.x(), at.y());
}

void TFilmStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press of the pair has acted already; the second acts as an
    // ordinary press once the double click's own work is done.
    if (event->button() == Qt::LeftButton && onDblClick)
        onDblClick();
    mousePressEvent(event);
}
