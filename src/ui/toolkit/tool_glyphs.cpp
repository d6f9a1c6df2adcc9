#include "ui/toolkit/tool_glyphs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace {

// Every glyph is drawn in a 20 x 20 box; thin outlines sit on half pixels so they
// stay sharp at the base size.
const QColor Ink(38, 42, 52);
const QColor Figure(0, 0, 160);      // the figure glyphs' blue
const QColor Green(0, 135, 60);
const QColor Red(195, 30, 30);
const QColor Paper(255, 255, 255);
const QColor FolderFill(242, 204, 96);
const QColor Screen(16, 20, 24);
const QColor Beam(40, 230, 80);

void Pen(QPainter& p, const QColor& color, double width = 1.0)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
}

double Rad(double deg) { return deg * std::numbers::pi / 180.0; }

// A straight arrow: shaft and a filled head at `to`.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, double width = 2.0, double head = 4.5)
{
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    const double len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const QPointF base(to.x() - ux * head, to.y() - uy * head);
    Pen(p, color, width);
    p.drawLine(from, base);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double half = head * 0.75;
    p.drawPolygon(QPolygonF{to, QPointF(base.x() - uy * half, base.y() + ux * half),
                            QPointF(base.x() + uy * half, base.y() - ux * half)});
    p.setBrush(Qt::NoBrush);
}

// An arc (angles in degrees, 0 at three o'clock, counter-clockwise positive)
// with a filled head at its end.
void ArcArrow(QPainter& p, QPointF c, double r, double startDeg, double spanDeg, const QColor& color, double width = 1.8)
{
    Pen(p, color, width);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const double headDeg = (spanDeg > 0 ? 1 : -1) * (3.5 / r) * 180.0 / std::numbers::pi; // the head's length
    p.drawArc(box, int(startDeg * 16), int((spanDeg - headDeg) * 16));
    const double end = Rad(startDeg + spanDeg);
    const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
    // tangent in the direction of travel
    const double s = spanDeg > 0 ? 1 : -1;
    const double tx = -std::sin(end) * s, ty = -std::cos(end) * s;
    const double head = 4.5, half = 3.4;
    const QPointF base(tip.x() - tx * head, tip.y() - ty * head);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF{tip, QPointF(base.x() - ty * half, base.y() + tx * half),
                            QPointF(base.x() + ty * half, base.y() - tx * half)});
    p.setBrush(Qt::NoBrush);
}

void Plus(QPainter& p, QPointF c, double r = 3.5)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawEllipse(c, r + 1.5, r + 1.5);
    Pen(p, Green, 2.2);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.setBrush(Qt::NoBrush);
}

void Cross(QPainter& p, QPointF c, double r, double width = 2.2)
{
    Pen(p, Red, width);
    p.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
    p.drawLine(QPointF(c.x() + r, c.y() - r), QPointF(c.x() - r, c.y() + r));
}

// One frame of the show: a box with a small circle in it.
void FrameBox(QPainter& p, QRectF r, bool figure = true, Qt::PenStyle style = Qt::SolidLine)
{
    Pen(p, Ink, 1.0);
    QPen pen = p.pen();
    pen.setStyle(style);
    p.setPen(pen);
    p.setBrush(Paper);
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
    if (figure) {
        Pen(p, Figure, 1.3);
        const double rad = std::min(r.width(), r.height()) * 0.28;
        p.drawEllipse(r.center(), rad, rad);
    }
}

// A sheet of paper with a folded corner.
void Page(QPainter& p, QRectF r)
{
    const double fold = 4;
    QPolygonF sheet{r.topLeft(), QPointF(r.right() - fold, r.top()), QPointF(r.right(), r.top() + fold),
                    r.bottomRight(), r.bottomLeft()};
    Pen(p, Ink, 1.0);
    p.setBrush(Paper);
    p.drawPolygon(sheet);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                             QPointF(r.right(), r.top() + fold)});
}

// A floppy disk.
void Floppy(QPainter& p, QRectF r)
{
    const double cut = r.width() * 0.2;
    QPolygonF body{r.topLeft(), QPointF(r.right() - cut, r.top()), QPointF(r.right(), r.top() + cut), r.bottomRight(),
                   r.bottomLeft()};
    Pen(p, Ink, 1.0);
    p.setBrush(QColor(70, 110, 190));
    p.drawPolygon(body);
    // the shutter at the top and the label below
    p.setBrush(QColor(225, 228, 235));
    const double w = r.width(), h = r.height();
    p.drawRect(QRectF(r.left() + w * 0.25, r.top(), w * 0.45, h * 0.32));
    p.setBrush(Paper);
    p.drawRect(QRectF(r.left() + w * 0.15, r.top() + h * 0.55, w * 0.7, h * 0.45));
    p.setBrush(Qt::NoBrush);
}

// A strip of film standing upright, with its perforation.
void FilmStrip(QPainter& p, QRectF r)
{
    Pen(p, Ink, 1.0);
    p.setBrush(QColor(70, 74, 84));
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    for (double y = r.top() + 1.5; y + 1.5 <= r.bottom(); y += 3.5) {
        p.drawRect(QRectF(r.left() + 1, y, 1.5, 1.5));
        p.drawRect(QRectF(r.right() - 2.5, y, 1.5, 1.5));
    }
    p.setBrush(QColor(200, 220, 255));
    const double inner = r.width() - 8;
    p.drawRect(QRectF(r.left() + 4, r.top() + 2, inner, r.height() / 2 - 3));
    p.drawRect(QRectF(r.left() + 4, r.center().y() + 1, inner, r.height() / 2 - 3));
    p.setBrush(Qt::NoBrush);
}

// A clipboard with its clip.
void Clipboard(QPainter& p, QRectF r)
{
    Pen(p, Ink, 1.0);
    p.setBrush(QColor(196, 160, 110));
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(Paper);
    p.drawRect(r.adjusted(2, 3, -2, -2));
    p.setBrush(QColor(150, 155, 165));
    p.drawRect(QRectF(r.center().x() - 3, r.top() - 1, 6, 3));
    p.setBrush(Qt::NoBrush);
}

void Folder(QPainter& p)
{
    Pen(p, Ink, 1.0);
    p.setBrush(QColor(214, 170, 60));
    p.drawPolygon(QPolygonF{QPointF(1.5, 4.5), QPointF(7, 4.5), QPointF(8.5, 6.5), QPointF(16.5, 6.5),
                            QPointF(16.5, 16.5), QPointF(1.5, 16.5)});
    p.setBrush(FolderFill);
    p.drawPolygon(QPolygonF{QPointF(4.5, 9.5), QPointF(19, 9.5), QPointF(16.5, 16.5), QPointF(1.5, 16.5)});
    p.setBrush(Qt::NoBrush);
}

void Letter(QPainter& p, QRectF r, const QString& text, const QColor& color, int pixelSize, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// A round badge with one letter, for help and about.
void Badge(QPainter& p, const QString& text, const QColor& fill)
{
    Pen(p, Ink, 1.0);
    p.setBrush(fill);
    p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    p.setBrush(Qt::NoBrush);
    Letter(p, QRectF(1, 1.5, 18, 18), text, Paper, 13);
}

void Gear(QPainter& p)
{
    const QPointF c(10, 10);
    QPolygonF outline;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = Rad(i * 360.0 / (teeth * 4) + 360.0 / (teeth * 8));
        const double r = (i % 4 < 2) ? 8.5 : 6.2;
        outline << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    Pen(p, Ink, 1.0);
    p.setBrush(QColor(150, 156, 168));
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    path.addEllipse(c, 2.8, 2.8);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
}

void Monitor(QPainter& p)
{
    Pen(p, Ink, 1.0);
    p.setBrush(Screen);
    p.drawRoundedRect(QRectF(1.5, 2.5, 17, 12), 1, 1);
    p.setBrush(QColor(120, 125, 135));
    p.drawRect(QRectF(8.5, 14.5, 3, 2));
    p.drawRect(QRectF(5.5, 16.5, 9, 1.5));
    p.setBrush(Qt::NoBrush);
    Pen(p, Beam, 1.3);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double a = Rad(i * 36 - 90);
        const double r = i % 2 ? 2.0 : 4.6;
        star << QPointF(10 + r * std::cos(a), 8.7 + r * std::sin(a));
    }
    p.drawPolygon(star);
}

void Usb(QPainter& p)
{
    Pen(p, Ink, 1.6);
    p.drawLine(QPointF(10, 4), QPointF(10, 15.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPolygon(QPolygonF{QPointF(10, 1), QPointF(12.6, 5), QPointF(7.4, 5)});
    p.drawEllipse(QPointF(10, 16.5), 2.4, 2.4);
    Pen(p, Ink, 1.4);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{QPointF(10, 13), QPointF(5, 10), QPointF(5, 7.5)});
    p.drawPolyline(QPolygonF{QPointF(10, 11), QPointF(15, 8.5), QPointF(15, 6.5)});
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(5, 6.5), 1.8, 1.8);
    p.drawRect(QRectF(13.4, 3.6, 3.2, 3.2));
    p.setBrush(Qt::NoBrush);
}

void Scissors(QPainter& p)
{
    Pen(p, Ink, 1.5);
    p.drawLine(QPointF(5.5, 2), QPointF(12.5, 13));
    p.drawLine(QPointF(14.5, 2), QPointF(7.5, 13));
    Pen(p, Red, 1.5);
    p.drawEllipse(QPointF(6, 15.5), 2.8, 2.8);
    p.drawEllipse(QPointF(14, 15.5), 2.8, 2.8);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(10, 9.9), 1.1, 1.1);
    p.setBrush(Qt::NoBrush);
}

// A mirror: a filled triangle, its outlined image and the dashed axis between.
void Mirror(QPainter& p, bool leftRight)
{
    p.save();
    if (!leftRight) {
        p.translate(10, 10);
        p.rotate(90);
        p.translate(-10, -10);
    }
    Pen(p, Ink, 1.0);
    p.setBrush(Figure);
    p.drawPolygon(QPolygonF{QPointF(8, 3), QPointF(8, 17), QPointF(1.5, 17)});
    p.setBrush(Qt::NoBrush);
    Pen(p, Figure, 1.2);
    p.drawPolygon(QPolygonF{QPointF(12, 3), QPointF(12, 17), QPointF(18.5, 17)});
    QPen axis(Red, 1.0, Qt::DashLine);
    axis.setDashPattern({2, 1.5});
    p.setPen(axis);
    p.drawLine(QPointF(10, 0.5), QPointF(10, 19.5));
    p.restore();
}

void Shift(QPainter& p, double angleDeg)
{
    p.save();
    p.translate(10, 10);
    p.rotate(angleDeg);
    p.translate(-10, -10);
    Arrow(p, QPointF(17, 10), QPointF(2, 10), Figure, 3.0, 7.0);
    p.restore();
}

// Four corner arrows pointing in (shrink) or out (enlarge) around a square.
void Scale(QPainter& p, bool enlarge)
{
    Pen(p, Ink, 1.0);
    p.setBrush(Paper);
    p.drawRect(enlarge ? QRectF(6.5, 6.5, 7, 7) : QRectF(7.5, 7.5, 5, 5));
    p.setBrush(Qt::NoBrush);
    const QPointF corners[4] = {{1.5, 1.5}, {18.5, 1.5}, {18.5, 18.5}, {1.5, 18.5}};
    for (const QPointF& corner : corners) {
        const QPointF inner(10 + (corner.x() - 10) * 0.42, 10 + (corner.y() - 10) * 0.42);
        if (enlarge)
            Arrow(p, inner, corner, Figure, 1.6, 4.2);
        else
            Arrow(p, corner, inner, Figure, 1.6, 4.2);
    }
}

// Numbered square of the spare buttons.
void Numbered(QPainter& p, int n)
{
    Pen(p, Ink, 1.0);
    p.setBrush(QColor(232, 235, 240));
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 2, 2);
    p.setBrush(Qt::NoBrush);
    Letter(p, QRectF(2.5, 3, 15, 15), QString::number(n), Ink, 11);
}

void Draw(QPainter& p, const QString& name)
{
    if (name == QLatin1String("SpeedButtonNewTape")) {
        FilmStrip(p, QRectF(3.5, 0.5, 10, 19));
        Plus(p, QPointF(14.5, 14.5));
    } else if (name == QLatin1String("SpeedButtonLoadTape")) {
        Folder(p);
    } else if (name == QLatin1String("SpeedButtonSaveAsTape")) {
        Floppy(p, QRectF(1.5, 1.5, 14, 14));
        // a pencil writing a new name
        p.save();
        p.translate(14, 14);
        p.rotate(-45);
        Pen(p, Ink, 0.8);
        p.setBrush(QColor(250, 190, 60));
        p.drawRect(QRectF(-1.8, -8, 3.6, 9));
        p.setBrush(QColor(240, 210, 170));
        p.drawPolygon(QPolygonF{QPointF(-1.8, 1), QPointF(1.8, 1), QPointF(0, 5)});
        p.restore();
    } else if (name == QLatin1String("SpeedButtonSaveTape")) {
        Floppy(p, QRectF(2.5, 2.5, 15, 15));
    } else if (name == QLatin1String("SpeedButtonOpenInsertKadr")) {
        Page(p, QRectF(1.5, 0.5, 12, 16));
        Pen(p, Figure, 1.3);
        p.drawEllipse(QPointF(7.5, 8.5), 3.5, 3.5);
        Plus(p, QPointF(14.5, 14.5));
    } else if (name == QLatin1String("SpeedButtonSaveKadr")) {
        Page(p, QRectF(1.5, 0.5, 12, 16));
        Pen(p, Figure, 1.3);
        p.drawEllipse(QPointF(7.5, 8.5), 3.5, 3.5);
        Floppy(p, QRectF(10.5, 10.5, 9, 9));
    } else if (name == QLatin1String("SpeedButtonUndo")) {
        ArcArrow(p, QPointF(10.5, 11), 6.5, -60, 230, Ink, 2.0);
    } else if (name == QLatin1String("SpeedButtonRefresh")) {
        ArcArrow(p, QPointF(10, 10), 7, 100, 150, Green, 1.8);
        ArcArrow(p, QPointF(10, 10), 7, 280, 150, Green, 1.8);
    } else if (name == QLatin1String("SpeedButtonTools")) {
        Gear(p);
    } else if (name == QLatin1String("SpeedButtonColor")) {
        Badge(p, QStringLiteral("?"), QColor(40, 110, 200));
    } else if (name == QLatin1String("SpeedButtonAbout")) {
        Badge(p, QStringLiteral("i"), QColor(60, 140, 90));
    } else if (name == QLatin1String("SpeedButtonGLaser")) {
        Monitor(p);
    } else if (name == QLatin1String("SpeedButtonNeoUSB")) {
        Usb(p);
    } else if (name == QLatin1String("SpeedButtonCutKadr")) {
        Scissors(p);
    } else if (name == QLatin1String("SpeedButtonCopyKadrToBuff")) {
        FrameBox(p, QRectF(1.5, 1.5, 11, 11));
        FrameBox(p, QRectF(7.5, 7.5, 11, 11));
    } else if (name == QLatin1String("SpeedButtonPasteKadr")) {
        Clipboard(p, QRectF(1.5, 2.5, 13, 16));
        FrameBox(p, QRectF(8.5, 8.5, 10, 10));
        ArcArrow(p, QPointF(13.5, 13.5), 2.6, 90, 270, Green, 1.2);
    } else if (name == QLatin1String("SpeedButtonPasteKadrInsert")) {
        Clipboard(p, QRectF(1.5, 2.5, 13, 16));
        Pen(p, Figure, 1.3);
        p.drawEllipse(QPointF(8, 11), 3, 3);
        Plus(p, QPointF(14.5, 14.5));
    } else if (name == QLatin1String("SpeedButtonClearKadr")) {
        FrameBox(p, QRectF(1.5, 1.5, 15, 15), false);
        // an eraser leaving the frame empty
        p.save();
        p.translate(13, 13);
        p.rotate(-45);
        Pen(p, Ink, 0.9);
        p.setBrush(QColor(240, 130, 150));
        p.drawRect(QRectF(-3, -6, 6, 7));
        p.setBrush(QColor(90, 120, 200));
        p.drawRect(QRectF(-3, 1, 6, 5));
        p.restore();
    } else if (name == QLatin1String("SpeedButtonDelkadr")) {
        FrameBox(p, QRectF(2.5, 2.5, 15, 15));
        Cross(p, QPointF(10, 10), 6, 2.4);
    } else if (name == QLatin1String("SpeedButtonDelUpMax")) {
        FrameBox(p, QRectF(0.5, 5.5, 7, 9));
        FrameBox(p, QRectF(11.5, 5.5, 7, 9), false, Qt::DotLine);
        Pen(p, Red, 2.0);
        p.drawLine(QPointF(9.5, 1), QPointF(9.5, 19));
        Cross(p, QPointF(15, 10), 2.6, 1.6);
    } else if (name == QLatin1String("SpeedButtonMirrorGor")) {
        Mirror(p, true);
    } else if (name == QLatin1String("SpeedButtonMirrorVert")) {
        Mirror(p, false);
    } else if (name == QLatin1String("SpeedButtonRotateTape")) {
        Pen(p, Ink, 1.0);
        p.setBrush(Figure);
        p.drawRect(QRectF(6.5, 7.5, 7, 5));
        p.setBrush(Qt::NoBrush);
        ArcArrow(p, QPointF(10, 10), 8, 180, -270, Green, 1.6);
    } else if (name == QLatin1String("SpeedButtonMadeTapeRotate")) {
        Pen(p, Figure, 1.3);
        p.drawEllipse(QPointF(10, 10.5), 7, 7);
        ArcArrow(p, QPointF(10, 10.5), 7, 90, -70, Ink, 1.6);
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        p.drawEllipse(QPointF(10, 3.5), 2.3, 2.3);
        p.setBrush(Qt::NoBrush);
    } else if (name == QLatin1String("SpeedButtonDoubleKadr")) {
        FrameBox(p, QRectF(0.5, 4.5, 8, 10));
        FrameBox(p, QRectF(11.5, 4.5, 8, 10));
        Plus(p, QPointF(15.5, 15.5), 2.8);
    } else if (name == QLatin1String("SpeedButtonSdvigLeft")) {
        Shift(p, 0);
    } else if (name == QLatin1String("SpeedButtonSdvigRgt")) {
        Shift(p, 180);
    } else if (name == QLatin1String("SpeedButtonSdvigUp")) {
        Shift(p, 90);
    } else if (name == QLatin1String("SpeedButtonSdvigDown")) {
        Shift(p, 270);
    } else if (name == QLatin1String("SpeedButtonKadrMenee")) {
        Scale(p, false);
    } else if (name == QLatin1String("SpeedButtonKadrBolse")) {
        Scale(p, true);
    } else if (name == QLatin1String("SpeedButtonSwapBegEnd")) {
        p.save();
        p.translate(10, 10);
        p.rotate(90);
        p.translate(-10, -10);
        FilmStrip(p, QRectF(5.5, 0.5, 9, 19));
        p.restore();
        Arrow(p, QPointF(3, 2.5), QPointF(17, 2.5), Red, 1.6, 4);
        Arrow(p, QPointF(17, 17.5), QPointF(3, 17.5), Red, 1.6, 4);
    } else if (name == QLatin1String("SpeedButtonCopyGroup")) {
        for (int i = 0; i < 3; ++i)
            FrameBox(p, QRectF(0.5 + i * 6.5, 1.5, 5, 6), false);
        for (int i = 0; i < 3; ++i)
            FrameBox(p, QRectF(0.5 + i * 6.5, 12.5, 5, 6), false, Qt::DotLine);
        Arrow(p, QPointF(10, 8), QPointF(10, 12.5), Green, 1.6, 3.5);
    } else if (name == QLatin1String("SpeedButtonAvtoMorphing")) {
        Pen(p, Figure, 1.3);
        p.drawEllipse(QPointF(5, 6), 3.5, 3.5);
        p.drawRect(QRectF(11.5, 10.5, 7, 7));
        Pen(p, Ink, 1.2);
        QPainterPath path(QPointF(5, 11));
        path.cubicTo(QPointF(5, 16), QPointF(9, 16), QPointF(10.5, 14));
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        p.drawPolygon(QPolygonF{QPointF(11.5, 12.5), QPointF(11.2, 15.5), QPointF(8.8, 13.6)});
        p.setBrush(Qt::NoBrush);
    } else if (name.startsWith(QLatin1String("SpeedButtonEdit"))) {
        Numbered(p, name.mid(15).toInt());
    }
}

bool HasGlyph(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("SpeedButtonNewTape"), QStringLiteral("SpeedButtonLoadTape"),
        QStringLiteral("SpeedButtonSaveAsTape"), QStringLiteral("SpeedButtonSaveTape"),
        QStringLiteral("SpeedButtonOpenInsertKadr"), QStringLiteral("SpeedButtonSaveKadr"),
        QStringLiteral("SpeedButtonUndo"), QStringLiteral("SpeedButtonRefresh"), QStringLiteral("SpeedButtonTools"),
        QStringLiteral("SpeedButtonColor"), QStringLiteral("SpeedButtonAbout"), QStringLiteral("SpeedButtonGLaser"),
        QStringLiteral("SpeedButtonNeoUSB"), QStringLiteral("SpeedButtonCutKadr"),
        QStringLiteral("SpeedButtonCopyKadrToBuff"), QStringLiteral("SpeedButtonPasteKadr"),
        QStringLiteral("SpeedButtonPasteKadrInsert"), QStringLiteral("SpeedButtonClearKadr"),
        QStringLiteral("SpeedButtonDelkadr"), QStringLiteral("SpeedButtonDelUpMax"),
        QStringLiteral("SpeedButtonMirrorGor"), QStringLiteral("SpeedButtonMirrorVert"),
        QStringLiteral("SpeedButtonRotateTape"), QStringLiteral("SpeedButtonMadeTapeRotate"),
        QStringLiteral("SpeedButtonDoubleKadr"), QStringLiteral("SpeedButtonSdvigLeft"),
        QStringLiteral("SpeedButtonSdvigRgt"), QStringLiteral("SpeedButtonSdvigUp"),
        QStringLiteral("SpeedButtonSdvigDown"), QStringLiteral("SpeedButtonKadrMenee"),
        QStringLiteral("SpeedButtonKadrBolse"), QStringLiteral("SpeedButtonSwapBegEnd"),
        QStringLiteral("SpeedButtonCopyGroup"), QStringLiteral("SpeedButtonAvtoMorphing"),
    };
    if (names.contains(name))
        return true;
    if (name.startsWith(QLatin1String("SpeedButtonEdit"))) {
        bool ok = false;
        const int n = name.mid(15).toInt(&ok);
        return ok && n >= 1 && n <= 8;
    }
    return false;
}

QPixmap Render(const QString& name, int scale)
{
    QPixmap pix(ToolGlyphSize * scale, ToolGlyphSize * scale);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    Draw(p, name);
    p.end();
    return pix;
}

} // namespace

QIcon ToolGlyph(const QString& objectName)
{
    if (!HasGlyph(objectName))
        return QIcon();
    QIcon icon;
    icon.addPixmap(Render(objectName, 1));
    icon.addPixmap(Render(objectName, 2)); // for screens with twice the pixel density
    return icon;
}
