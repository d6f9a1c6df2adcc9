#pragma once
// The editor's one timeline, below the windows: the timeline the commands
// change and the player and the timeline window read, its clipboard, and a
// notification after each change (a command, an undo or redo of one).
#include "timeline/timeline.h"

#include <QJsonValue>
#include <QObject>

#include <optional>

class TimelineModel : public QObject {
    Q_OBJECT
public:
    const Timeline& timeline() const { return timeline_; }
    // The live value, for the commands (inside an undo step) and an Open.
    Timeline& edit() { return timeline_; }
    // Replaces the timeline outside the history (Open, New) and tells.
    void replace(Timeline timeline);
    void noteChanged() { Q_EMIT changed(); }

    std::optional<TimelineClip> clipClipboard;
    std::optional<Keyframe> keyClipboard;
    // The project file the timeline was opened from or saved to (empty: none),
    // and the cue grid's part of it, kept as read until the cue grid takes it.
    QString projectPath;
    QJsonValue cues;

    void reset();

Q_SIGNALS:
    void changed();

private:
    Timeline timeline_;
};

TimelineModel& ShowTimeline();
