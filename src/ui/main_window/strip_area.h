#pragma once
// The film strip of the main window: the strip itself with its black square,
// the eleven frame numbers over its cells, the frame bar under it and its
// popup menu, and the frame the mouse points at. It builds the controls into
// the window's client area and keeps them to itself; the window reaches them
// through this interface only (and tests by objectName).
#include <array>
#include <cstdint>
#include <functional>

#include <Qt>

class QFrame;
class QLabel;
class QMenu;
class QPainter;
class QWidget;
class TFilmStrip;
class TScrollBar;

// Its texts keep the window's translation context, "TBaseForm".
class TStripArea {
public:
    // What the window does with the strip's presses, moves, paints, the bar's
    // changes and the menu's showing.
    struct Handlers {
        std::function<void(QPainter&)> paint;
        std::function<void(Qt::MouseButton, int, int)> mouseDown;
        std::function<void(int, int)> mouseMove;
        std::function<void()> dblClick;
        std::function<void()> barChange;
        std::function<void()> menuPopup;
    };
    // Builds into clientArea; the menu belongs to menuOwner (the window).
    TStripArea(QWidget* clientArea, QWidget* menuOwner, const Handlers& handlers);
    TStripArea(const TStripArea&) = delete;
    TStripArea& operator=(const TStripArea&) = delete;

    // The eleven numbers show the frames around current.
    void showNumbers(int32_t current);
    // A move over the strip's middle band at x points at the frame of that cell,
    // when the store has one; returns the frame pointed at.
    int32_t pointAt(int x, int32_t current);
    int32_t pointedKadr() const { return PointedKadr; }
    // The frame items of the menu act on the frame pointed at (also one a
    // command gave).
    void point(int32_t k) { PointedKadr = k; }

    // The menu's frame submenu shows the frame pointed at.
    void showPointedInMenu();

    TFilmStrip* strip() const { return PaintBoxCinema; }
    QFrame* square() const { return ShapeCinema; }
    TScrollBar* bar() const { return ScrollBarTape; }
    QMenu* menu() const { return PopupMenuTape; }

private:
    int32_t PointedKadr = 0;
    TFilmStrip* PaintBoxCinema = nullptr;
    QFrame* ShapeCinema = nullptr;
    std::array<QLabel*, 11> Labeltape{}; // Labeltape01 .. Labeltape11
    TScrollBar* ScrollBarTape = nullptr;
    QMenu* PopupMenuTape = nullptr;
};
