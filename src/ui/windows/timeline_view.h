#pragma once
// The timeline window's drawing area: the picture of timeline_picture.h, the
// mouse wheel zooming (with Ctrl) and scrolling as audio editors do, a clip
// dragged along its track or to another, snapped to beats unless Shift or Alt
// is held, and a click on the ruler that moves the play head.
#include "ui/windows/timeline_picture.h"

#include <QWidget>

#include <memory>

class TTimelineView : public QWidget {
    Q_OBJECT
public:
    explicit TTimelineView(QWidget* parent = nullptr);

    TimelineLayout& layout() { return layout_; }
    const TimelineLayout& layout() const { return layout_; }
    void setWaveform(std::shared_ptr<const WaveformSummary> wave);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TimelineLayout layout_;
    std::shared_ptr<const WaveformSummary> wave_;
    TimelineDrag drag_;
    QPoint pressedAt_;
};
