#pragma once
// The timeline window: a window of its own, opened from "Управление" →
// "Таймлайн" ("window.timeline"): the timeline view under a line that names
// the clock and the tempo. It follows the timeline's changes and, while the
// player plays, moves its play head.
#include <QWidget>

class QLabel;
class QScrollArea;
class QTimer;
class TTimelineView;
class CommandTable;

class TTimelineForm : public QWidget {
    Q_OBJECT
public:
    explicit TTimelineForm(QWidget* parent = nullptr);
    TTimelineView* view() const { return view_; }
    QLabel* status() const { return status_; }
    void showStatus();

private:
    TTimelineView* view_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* playhead_ = nullptr;
};

// The window (made on first use, a child of the main window: it goes with it).
TTimelineForm* TimelineWindow();
// "window.timeline" opens it.
void RegisterTimelineWindow(CommandTable& table);
