#pragma once
// A picture of one output in device units: its full range, where its corners
// are drawn (dragged here, taken only when the drag ends), its blind zones,
// and what the scanners would trace of the stream.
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
    void setTrace(std::vector<TracedPoint> trace);
    // Where a device position is drawn, and back.
    QPointF toPixel(DevicePos p) const;
    DevicePos toDevice(QPointF pixel) const;
    // The corner being dragged (-1: none).
    int dragged() const { return dragged_; }

Q_SIGNALS:
    // A drag ended with the corners as they are now drawn.
    void cornersDropped(const Corners& corners);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Corners corners_ = RestingCorners;
    std::vector<BlindZone> zones_;
    std::vector<TracedPoint> trace_;
    int dragged_ = -1;
};
