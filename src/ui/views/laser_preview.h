#pragma once
// The 64 x 64 preview of the output frame. It keeps the picture it was last given
// (the mapped points and the beam switch) and asks for a repaint, through update(),
// only when that picture changes.
#include "core/store.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>

class QPainter;

class TLaserPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int Side = 64;
    static constexpr int32_t UnitsPerPixel = 30000000;

    explicit TLaserPreview(QWidget* parent = nullptr);

    // Takes a new picture from an output frame (slots 0 .. 4089 points, slot 4090
    // Leng) and its attributes: point 0, points 2 .. Leng - 2 and back to point 0,
    // each segment in the colour of the point it leads to with the beam on and grey
    // with it off; a segment that leads to a blanked point stays dark. Returns
    // whether the picture changed, in which case a repaint has been asked for.
    bool present(const int32_t* frame, const PointAttr* attrs, bool beamOn);
    // Every point lit in the start colour.
    bool present(const int32_t* frame, bool beamOn);

    // The preview's side on the screen (at least Side); the picture is scaled to it.
    void setSide(int side);

    // Draws the current picture with p, in the 64 x 64 picture's pixels (0, 0 top left).
    void paintTo(QPainter& p) const;

    int pointCount() const { return count_; }
    bool beamOn() const { return beamOn_; }
    int repaintRequests() const { return repaintRequests_; }

    static QPoint MapPoint(int32_t x, int32_t y) { return {32 + x / UnitsPerPixel, 32 + y / UnitsPerPixel}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The drawn points: point 0, points 2 .. L - 2, point 0 again (at most 2044),
    // each with the attribute of the segment that leads to it.
    std::array<QPoint, FramePointCount> points_{};
    std::array<PointAttr, FramePointCount> attrs_{};
    int count_ = 0; // 0: nothing is drawn
    bool beamOn_ = true;
    int repaintRequests_ = 0;
};
