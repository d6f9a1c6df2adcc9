#include "ui/windows/timeline_view.h"

#include "audio/show_clock.h"
#include "document/command_table.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantMap>
#include <QWheelEvent>

#include <algorithm>

TTimelineView::TTimelineView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimelineView"));
    setMouseTracking(false);
    setFocusPolicy(Qt::WheelFocus);
    connect(&ShowTimeline(), &TimelineModel::changed, this, [this] {
        updateGeometry();
        update();
    });
}

void TTimelineView::setWaveform(std::shared_ptr<const WaveformSummary> wave)
{
    wave_ = std::move(wave);
    update();
}

QSize TTimelineView::sizeHint() const
{
    return QSize(800, std::max(layout_.height(ShowTimeline().timeline()), layout_.trackTop(0) + 2 * TimelineLayout::TrackHeight));
}

void TTimelineView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintTimeline(p, layout_, ShowTimeline().timeline(), wave_.get(), Player().clock().positionSeconds(), drag_);
}

void TTimelineView::resizeEvent(QResizeEvent*)
{
    layout_.width = width();
}

void TTimelineView::wheelEvent(QWheelEvent* e)
{
    const QPoint delta = e->angleDelta();
    const double notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    if (e->modifiers() & Qt::ControlModifier) {
        layout_.zoom(std::pow(1.25, -notches), e->position().x()); // away from the user: closer in
    } else {
        // A notch scrolls a tenth of the view, later for a turn towards the user.
        layout_.left = std::max(0.0, layout_.left - notches * 0.1 * layout_.width * layout_.secondsPerPixel);
    }
    update();
    e->accept();
}

void TTimelineView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint at = e->position().toPoint();
    if (at.y() < TimelineLayout::RulerHeight) {
        Player().clock().seek(layout_.timeAt(at.x())); // the play head goes where the ruler was clicked
        update();
        return;
    }
    int track = -1, clip = -1;
    if (layout_.clipAt(ShowTimeline().timeline(), at, &track, &clip)) {
        drag_ = TimelineDrag{track, clip, track, 0.0};
        pressedAt_ = at;
    }
}

void TTimelineView::mouseMoveEvent(QMouseEvent* e)
{
    if (drag_.track < 0)
        return;
    const QPoint at = e->position().toPoint();
    drag_.seconds = (at.x() - pressedAt_.x()) * layout_.secondsPerPixel;
    const int over = layout_.trackAt(ShowTimeline().timeline(), at.y());
    drag_.toTrack = over >= 0 ? over : drag_.track;
    update();
}

void TTimelineView::mouseReleaseEvent(QMouseEvent* e)
{
    if (drag_.track < 0 || e->button() != Qt::LeftButton)
        return;
    mouseMoveEvent(e);
    const TimelineDrag drag = drag_;
    drag_ = TimelineDrag{};
    const Timeline& t = ShowTimeline().timeline();
    if (drag.seconds != 0 || drag.toTrack != drag.track) {
        const TimelineClip& clip = t.tracks[size_t(drag.track)].clips[size_t(drag.clip)];
        const bool free = e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier);
        Commands().run(QStringLiteral("timeline.clip.move"),
                       {QVariantMap{{QStringLiteral("track"), drag.track},
                                    {QStringLiteral("clip"), drag.clip},
                                    {QStringLiteral("toTrack"), drag.toTrack},
                                    {QStringLiteral("start"), std::max(0.0, clip.start + drag.seconds)},
                                    {QStringLiteral("free"), free}}});
    }
    update();
}
