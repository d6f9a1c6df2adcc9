#pragma once
// The timeline window's drawing area: the picture of timeline_picture.h, the
// mouse wheel zooming (with Ctrl) and scrolling as audio editors do, a clip
// dragged along its track or to another and a lane's key dragged in time and
// value, both snapped to beats unless Shift or Alt is held, and a click on the
// ruler that moves the play head. A clip clicked is the chosen one: Ctrl+C,
// Ctrl+X and Delete copy, cut and delete it, Ctrl+V pastes at the play head on
// its track; the keys act on the chosen key of a lane likewise.
//
// The beat markers stand on the ruler: one is dragged along it, a double click
// there adds one, and a marker clicked is chosen for Delete. The context menu
// adds what belongs where the pointer is: a beat on the ruler, a clip of the
// show's range or of a figure set-up on a track, a key on a lane (or on a new lane of any effect or
// beam control), a track anywhere. Every change runs its command by id. The
// key T taps the tempo.
#include "ui/toolkit/dialogs.h"
#include "ui/windows/timeline_picture.h"

#include <QWidget>

#include <memory>

class QMenu;

class TTimelineView : public QWidget {
    Q_OBJECT
public:
    explicit TTimelineView(QWidget* parent = nullptr);

    TimelineLayout& layout() { return layout_; }
    const TimelineLayout& layout() const { return layout_; }
    void setWaveform(std::shared_ptr<const WaveformSummary> wave);
    QSize sizeHint() const override;
    // The context menu for a point of the view (the caller shows and deletes it).
    QMenu* menuAt(QPoint at);
    // The set-up a figure clip added from the menu plays.
    FileDialog OpenDialogFigureClip;

Q_SIGNALS:
    // The key T: a tap of the tap tempo (the window's tempo row takes it).
    void tapPressed();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    TimelineLayout layout_;
    std::shared_ptr<const WaveformSummary> wave_;
    TimelineDrag drag_;
    QPoint pressedAt_;
    // The chosen clip (track, index) or key (lane, index); -1: none.
    int chosenTrack_ = -1, chosenClip_ = -1;
    int chosenLane_ = -1, chosenKey_ = -1;
    bool keyDragged_ = false;
    // The chosen beat marker; whether it is being dragged.
    int chosenBeat_ = -1;
    bool beatDragged_ = false;
};
