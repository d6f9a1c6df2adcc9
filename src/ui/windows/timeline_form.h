#pragma once
// The timeline window: the main window's dock under the strip (it floats and docks back), opened from "Управление" →
// "Таймлайн" ("window.timeline"): a row of the project's buttons (open, save,
// export to ILDA at the frame rate beside it), the row of the song and its
// beats (timeline_song_bar.h), a line that names the clock and the tempo, and
// the timeline view. It follows the timeline's changes and,
// while the player plays, moves its play head.
#include "ui/toolkit/dialogs.h"

#include <QWidget>

class QDockWidget;
class QLabel;
class QPushButton;
class QSpinBox;
class QScrollArea;
class QTimer;
class TTimelineView;
class TTimelineSongBar;
class CommandTable;

class TTimelineForm : public QWidget {
    Q_OBJECT
public:
    explicit TTimelineForm(QWidget* parent = nullptr);
    TTimelineView* view() const { return view_; }
    TTimelineSongBar* songBar() const { return songBar_; }
    QLabel* status() const { return status_; }
    void showStatus();
    void openProject();
    void saveProject();
    void exportIlda();

    QPushButton* ButtonOpenProject = nullptr;
    QPushButton* ButtonSaveProject = nullptr;
    QPushButton* ButtonExportIlda = nullptr;
    QSpinBox* SpinExportRate = nullptr;
    FileDialog OpenDialogProject, SaveDialogProject, SaveDialogTimelineIlda;

private:
    TTimelineView* view_ = nullptr;
    TTimelineSongBar* songBar_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* playhead_ = nullptr;
};

// The window (made on first use): the content of the main window's dock
// "DockTimeline", under the strip at first; floated or docked elsewhere, the
// dock's place is kept in the program's settings for the next time.
TTimelineForm* TimelineWindow();
QDockWidget* TimelineDock();
// "window.timeline" opens it.
void RegisterTimelineWindow(CommandTable& table);
