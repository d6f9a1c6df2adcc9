#pragma once
// A picture of one output in device units: its full range, where its corners
// are drawn (dragged here, taken only when the drag ends), its blind zones
// (drawn here point by point, their points dragged, a zone removed by a right
// click inside it), the grid warp's points (dragged), and what the scanners
// would trace of the stream. Every change leaves the picture only whole: when
// a drag ends or a zone is closed.
#include "devices/output_geometry.h"
#include "devices/scanner_model.h"

#include <QWidget>

#include <vector>

class TOutputPicture : public QWidget {
    Q_OBJECT
public:
    explicit TOutputPicture(QWidget* parent = nullptr);
    void setCorners(const Corners& corners);
    const Corners& corners() const { return corners_; }
    void setBlindZones(const std::vector<BlindZone>& zones);
    const std::vector<BlindZone>& blindZones() const { return zones_; }
    void setWarp(const GridWarp& warp);
    void setTrace(std::vector<TracedPoint> trace);
    // Where a device position is drawn, and back.
    QPointF toPixel(DevicePos p) const;
    DevicePos toDevice(QPointF pixel) const;
    // The corner being dragged (-1: none).
    int dragged() const { return dragged_; }
    // Drawing a zone: each left click adds a point; a click on its first point
    // (after three) closes it; Escape or the end of drawing drops it.
    void setDrawing(bool on);
    bool drawing() const { return drawing_; }
    const std::vector<DevicePos>& pendingZone() const { return pending_; }
    // Pixels within which a click takes a point.
    static constexpr double Reach = 8;

Q_SIGNALS:
    // A drag ended with the corners as they are now drawn.
    void cornersDropped(const Corners& corners);
    // A zone was closed: its points in device units.
    void zoneDrawn(const std::vector<DevicePos>& polygon);
    // A drag of zone `index`'s point ended with the zone as it is now drawn.
    void zoneMoved(int index, const std::vector<DevicePos>& polygon);
    // A right click inside zone `index`.
    void zoneRemoved(int index);
    // A drag of a grid point ended with the grid as it is now drawn.
    void warpDropped(const GridWarp& warp);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double distance(DevicePos p, QPointF pixel) const;
    Corners corners_ = RestingCorners;
    std::vector<BlindZone> zones_;
    GridWarp warp_;
    std::vector<TracedPoint> trace_;
    int dragged_ = -1;                   // a corner
    int draggedZone_ = -1, draggedVertex_ = -1;
    int draggedNode_ = -1;               // a grid point
    bool drawing_ = false;
    std::vector<DevicePos> pending_;
};
