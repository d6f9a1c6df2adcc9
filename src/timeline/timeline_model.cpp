#include "timeline/timeline_model.h"

#include "core/lasting_owners.h"
#include "document/show_document.h"
#include "timeline/project_file.h"

void TimelineModel::replace(Timeline timeline)
{
    timeline_ = std::move(timeline);
    Q_EMIT changed();
}

void TimelineModel::reset()
{
    timeline_ = Timeline{};
    clipClipboard.reset();
    keyClipboard.reset();
    projectPath.clear();
    cues = QJsonValue(QJsonValue::Undefined);
    Q_EMIT changed();
}

TimelineModel& ShowTimeline()
{
    static TimelineModel* model = new TimelineModel; // lives as long as the history that keeps its steps
    // A timeline edit is a change to lose, as a frame edit is.
    static const bool watched = (Document().addSavedPart([] { return TimelineDigest(model->timeline()); }), true);
    (void)watched;
    return *model;
}

namespace {
const LastingOwner registered("timeline", [] { ShowTimeline().reset(); });
}
