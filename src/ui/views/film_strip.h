#pragma once
// The film strip's drawing surface, PaintBoxCinema: eleven frames side by side
// as small line drawings, the current frame in the fifth cell, with sprocket
// marks along both edges. The drawing routines paint on any QPainter, so the
// strip can be rendered into an image as well as on screen.
#include <QRect>
#include <QWidget>

#include <functional>

class QMenu;
class QPainter;

namespace Cinema {
inline constexpr int Width = 767;
inline constexpr int Height = 89;
inline constexpr int Cells = 11;           // cells 0 .. 10
inline constexpr int CurrentCell = 4;      // the current frame's cell
inline constexpr int Pitch = 69;           // pixels from one cell to the next
inline constexpr int SquareLeft = 10;      // square of cell i: (10 + 69 i, 12) .. (74 + 69 i, 76)
inline constexpr int SquareTop = 12;
inline constexpr int SquareSize = 64;
inline constexpr int OriginX = 42;         // frame (0, 0) of cell i lands on (42 + 69 i, 44)
inline constexpr int OriginY = 44;
inline constexpr int Scale = 30000000;     // frame units per pixel
inline constexpr int MarkCount = 33;       // sprocket marks per row
inline constexpr int MarkLeft = 12;        // mark k: (12 + 23 k, y) .. (19 + 23 k, y + 5)
inline constexpr int MarkPitch = 23;
inline constexpr int MarkWidth = 7;
inline constexpr int MarkHeight = 5;
inline constexpr int TopMarkY = 4;
inline constexpr int BottomMarkInset = 10; // bottom row at y = H - 10
inline constexpr int TopBandEnd = 10;      // top band y < 10, frame band 10 < y < 70,
inline constexpr int BottomBandStart = 70; // bottom band y > 70
inline constexpr int LabelLeft = 22;       // label i + 1 at x = 22 + 69 i on the strip

// Cell offset from the current cell and third of the cell under a press at x.
constexpr int CellOffset(int x) { return (x - SquareLeft) / Pitch - CurrentCell; }
constexpr int CellThird(int x) { return ((x - SquareLeft) / MarkPitch) % 3; }
// Every pixel a frame of cell i can reach (its points land up to 71 pixels from
// the cell's origin), the whole height of the strip.
inline constexpr int Reach = 72;
} // namespace Cinema

QRect CinemaCellArea(int cell, int height);

// The drawings of the eleven cells around frame centre: each segment in the
// colour of the point it leads to (lime, the start colour, unless the point says
// otherwise), a segment to a blanked point as a faint dotted line. A cell whose
// frame lies outside the store draws nothing; a walk never leaves the frame's points.
void TapeLinesXY(QPainter& painter, int centre);
// Sprocket marks (bottom row, then top row), the eleven frame squares (the
// current one red) and the double grey border, for a surface of width x height.
void GrideCinema(QPainter& painter, int width, int height);
// The whole strip drawing: black ground, TapeLinesXY, GrideCinema.
void PaintCinema(QPainter& painter, int width, int height, int centre);

class TFilmStrip : public QWidget {
    Q_OBJECT
public:
    explicit TFilmStrip(QWidget* parent = nullptr);

    std::function<void(QPainter&)> onPaint;
    std::function<void(Qt::MouseButton, int, int)> onMouseDown;
    std::function<void(int, int)> onMouseMove;
    std::function<void()> onDblClick;
    // Opened by a right press, after the press itself was handled.
    QMenu* popupMenu = nullptr;

    // The strip on the screen is the 767 x 89 drawing scaled by a factor (1 at
    // the window's design size): onPaint draws in the drawing's pixels, the
    // mouse reports them too.
    void setScale(double scale);
    double scale() const { return scale_; }
    // Asks for a repaint of an area given in the drawing's pixels.
    void updateDrawing(const QRect& area);

    // Paint events handled so far (the strip repaints once however many redraws were asked).
    int paintCount() const { return paintCount_; }
    // The area the last paint event asked for.
    QRect lastPaintRect() const { return lastPaintRect_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint toDrawing(const QPointF& at) const;

    double scale_ = 1.0;
    int paintCount_ = 0;
    QRect lastPaintRect_;
};
