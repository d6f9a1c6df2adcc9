#include "timeline/timeline_model.h"

#include "core/lasting_owners.h"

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
    return *model;
}

namespace {
const LastingOwner registered("timeline", [] { ShowTimeline().reset(); });
}
