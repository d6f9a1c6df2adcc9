/*
 * Draws the timeline and turns mouse and key input on it into timeline commands. A press records
 * what was hit in the chosen indices and, for a clip or beat marker, in drag_; moves only change
 * drag_, which the painting takes as a preview; the release runs one command with the final place.
 * The model therefore stays untouched during a drag, and its changed signal brings the repaint.
 * Indices are kept across events while the timeline can change from elsewhere, so they are checked
 * against the current sizes before they are used to look anything up.
 */
#include "ui/windows/timeline_view.h"

#include "audio/show_clock.h"
#include "document/command_table.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantMap>
#include <QWheelEvent>

#include <algorithm>

TTimelineView::TTimelineView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimelineView"));
    // Without tracking, move events arrive only while a button is held, so a plain hover never
    // reaches the drag code.
    setMouseTracking(false);
    // The view takes focus by click, Tab or wheel, which it needs for keyPressEvent to be called.
    setFocusPolicy(Qt::WheelFocus);
    OpenDialogFigureClip = FileDialog{QStringLiteral("OpenDialogFigureClip"),
                                      QCoreApplication::translate("TBaseForm", "Файлы Динамических изменений *.fls|*.fls"),
                                      QStringLiteral("fls"), {}};
    // The size hint depends on the timeline's contents, so the parent layout is told as well as
    // the view repainted. With this as the context object the connection ends with the view.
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
    // An empty timeline still asks for room for two tracks below the top of the first.
    return QSize(800, std::max(layout_.height(ShowTimeline().timeline()), layout_.trackTop(0) + 2 * TimelineLayout::TrackHeight));
}

void TTimelineView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // wave_ is null until a waveform is set. drag_ is passed along so that a dragged item can be
    // drawn at its new place before the model has it.
    PaintTimeline(p, layout_, ShowTimeline().timeline(), wave_.get(), Player().clock().positionSeconds(), drag_);
}

void TTimelineView::resizeEvent(QResizeEvent*)
{
    // The layout does not know the widget, so its width is kept up to date here; wheel scrolling
    // depends on it.
    layout_.width = width();
}

void TTimelineView::wheelEvent(QWheelEvent* e)
{
    const QPoint delta = e->angleDelta();
    // A wheel notch is 120 units. The horizontal delta stands in when there is no vertical one, as
    // with a sideways wheel.
    const double notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    if (e->modifiers() & Qt::ControlModifier) {
        // One notch away gives a factor of 0.8 and one towards gives 1.25, so the two cancel out.
        // The pointer's x is passed as the point to zoom about.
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
    const Timeline& t = ShowTimeline().timeline();
    chosenBeat_ = -1;
    beatDragged_ = false;
    if (at.y() < TimelineLayout::RulerHeight) {
        const int beat = layout_.markerNear(t.grid, at.x());
        if (beat >= 0) { // a marker: chosen, and dragged while the button is held
            chosenBeat_ = beat;
            // Choosing a marker drops every other choice, so Delete can mean only the marker.
            chosenTrack_ = chosenClip_ = chosenLane_ = chosenKey_ = -1;
            pressedAt_ = at;
            drag_ = TimelineDrag{};
            drag_.beat = beat;
            drag_.beatAt = t.grid.markers[size_t(beat)];
            return;
        }
        Commands().run(QStringLiteral("timeline.seek"), {layout_.timeAt(at.x())}); // the play head goes where the ruler was clicked
        update();
        return;
    }
    int track = -1, clip = -1;
    chosenLane_ = chosenKey_ = -1;
    keyDragged_ = false;
    if (layout_.clipAt(t, at, &track, &clip)) {
        // The clip's own track is also the first target track, so a press without movement changes
        // nothing at release.
        drag_ = TimelineDrag{track, clip, track, 0.0};
        // Within a few pixels of an edge the press takes that edge (a trim).
        const QRect r = layout_.clipRect(t.tracks[size_t(track)].clips[size_t(clip)], track);
        // For a clip drawn from x 100 and 50 pixels wide, right() is 149: from 146 on the press
        // takes the end, up to 103 the start. The end is tested first, so a clip too narrow for
        // both zones is trimmed at its end.
        if (at.x() >= r.right() - 3)
            drag_.part = TimelineDrag::Part::End;
        else if (at.x() <= r.left() + 3)
            drag_.part = TimelineDrag::Part::Start;
        pressedAt_ = at;
        chosenTrack_ = track;
        chosenClip_ = clip;
        return;
    }
    // A press beside the clips still chooses the track, which is all a paste needs.
    chosenTrack_ = layout_.trackAt(t, at.y());
    chosenClip_ = -1;
    const int lane = layout_.laneAt(t, at.y());
    if (lane >= 0) {
        chosenLane_ = lane;
        chosenKey_ = layout_.keyNear(t.lanes[size_t(lane)], at.x());
        pressedAt_ = at;
    }
}

void TTimelineView::mouseMoveEvent(QMouseEvent* e)
{
    if (drag_.beat >= 0) {
        const QPoint at = e->position().toPoint();
        // Up to 2 pixels of movement, both axes added, still count as a click: (1, 1) does, (2, 1)
        // is a drag. Once set, the flag stays, so coming back to the starting point does not turn
        // a drag into a click.
        beatDragged_ = beatDragged_ || (at - pressedAt_).manhattanLength() > 2;
        if (beatDragged_)
            drag_.beatAt = std::max(0.0, layout_.timeAt(at.x()));
        update();
        return;
    }
    // Only the fact of dragging is noted for a key; its new time and value are worked out from the
    // release point.
    if (chosenKey_ >= 0 && (e->buttons() & Qt::LeftButton))
        keyDragged_ = keyDragged_ || (e->position().toPoint() - pressedAt_).manhattanLength() > 2;
    if (drag_.track < 0)
        return;
    const QPoint at = e->position().toPoint();
    // The shift is measured from the press point, not from the last event, so no error builds up:
    // 40 pixels at 0.05 s each are 2 s.
    drag_.seconds = (at.x() - pressedAt_.x()) * layout_.secondsPerPixel;
    const int over = layout_.trackAt(ShowTimeline().timeline(), at.y());
    // A trim stays on its own track, and a whole clip falls back to its own track while the
    // pointer is over none.
    drag_.toTrack = over >= 0 && drag_.part == TimelineDrag::Part::Whole ? over : drag_.track;
    update();
}

void TTimelineView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Shift or Alt at the moment of release is handed to the key and clip commands as "free".
    const bool free = e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier);
    if (drag_.beat >= 0) {
        // The release point is run through the move handler, as the last move event may have come
        // from elsewhere. The drag is then copied and cleared before the command changes the
        // timeline.
        mouseMoveEvent(e);
        const TimelineDrag drag = drag_;
        drag_ = TimelineDrag{};
        // Markers are where the music has them: never snapped.
        if (beatDragged_ && drag.beat < int(ShowTimeline().timeline().grid.markers.size())
            && Commands().run(QStringLiteral("timeline.beat.move"),
                              {QVariantMap{{QStringLiteral("beat"), drag.beat}, {QStringLiteral("time"), drag.beatAt}}}))
            chosenBeat_ = -1; // its index may have changed with its place
        beatDragged_ = false;
        update();
        return;
    }
    if (chosenKey_ >= 0) {
        keyDragged_ = keyDragged_ || (e->position().toPoint() - pressedAt_).manhattanLength() > 2;
        // A click without movement leaves the key chosen, ready for copy, cut or delete.
        if (!keyDragged_)
            return;
        keyDragged_ = false;
        const Timeline& t = ShowTimeline().timeline();
        // The timeline may have changed under the drag (an undo from the main window).
        if (chosenLane_ >= int(t.lanes.size()) || chosenKey_ >= int(t.lanes[size_t(chosenLane_)].keys.size())) {
            chosenLane_ = chosenKey_ = -1;
            return;
        }
        const EffectLane& lane = t.lanes[size_t(chosenLane_)];
        const QPoint at = e->position().toPoint();
        const int top = layout_.laneTop(t, chosenLane_);
        const QString command = lane.command;
        // The pointer's y is held inside the lane, so a release above or below it counts as the
        // lane's edge. The key stays chosen if the command fails.
        if (Commands().run(QStringLiteral("timeline.key.move"),
                           {QVariantMap{{QStringLiteral("lane"), command},
                                        {QStringLiteral("key"), chosenKey_},
                                        {QStringLiteral("time"), std::max(0.0, layout_.timeAt(at.x()))},
                                        {QStringLiteral("value"), layout_.valueAt(lane, top, std::clamp(at.y(), top, top + TimelineLayout::LaneHeight))},
                                        {QStringLiteral("free"), free}}}))
            chosenKey_ = -1; // its index changed with its place
        update();
        return;
    }
    if (drag_.track < 0)
        return;
    mouseMoveEvent(e);
    const TimelineDrag drag = drag_;
    drag_ = TimelineDrag{};
    const Timeline& t = ShowTimeline().timeline();
    // Both indices date from the press, and the clip they named may be gone.
    if (drag.track >= int(t.tracks.size()) || drag.clip >= int(t.tracks[size_t(drag.track)].clips.size())) {
        chosenClip_ = -1; // the timeline changed under the drag
        update();
        return;
    }
    const TimelineClip& clip = t.tracks[size_t(drag.track)].clips[size_t(drag.clip)];
    // Only the dragged edge is named in the arguments: a clip from 10 to 14 s whose end is pulled
    // back by 1.5 s sends "end" 12.5 and no "start".
    if (drag.part != TimelineDrag::Part::Whole && drag.seconds != 0) {
        const bool end = drag.part == TimelineDrag::Part::End;
        Commands().run(QStringLiteral("timeline.clip.trim"),
                       {QVariantMap{{QStringLiteral("track"), drag.track},
                                    {QStringLiteral("clip"), drag.clip},
                                    {QLatin1String(end ? "end" : "start"),
                                     std::max(0.0, (end ? clip.end() : clip.start) + drag.seconds)},
                                    {QStringLiteral("free"), free}}});
    } else if (drag.part == TimelineDrag::Part::Whole && (drag.seconds != 0 || drag.toTrack != drag.track)) {
        // After a move the old track and clip indices may name another clip, so the choice is
        // dropped; a trim keeps it.
        chosenClip_ = -1;
        Commands().run(QStringLiteral("timeline.clip.move"),
                       {QVariantMap{{QStringLiteral("track"), drag.track},
                                    {QStringLiteral("clip"), drag.clip},
                                    {QStringLiteral("toTrack"), drag.toTrack},
                                    {QStringLiteral("start"), std::max(0.0, clip.start + drag.seconds)},
                                    {QStringLiteral("free"), free}}});
    }
    update();
}

void TTimelineView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    // Only an empty spot on the ruler adds a beat; a double click on an existing marker goes on to
    // the base handler.
    if (e->button() == Qt::LeftButton && at.y() < TimelineLayout::RulerHeight
        && layout_.markerNear(ShowTimeline().timeline().grid, at.x()) < 0) {
        Commands().run(QStringLiteral("timeline.beat.add"),
                       {QVariantMap{{QStringLiteral("time"), std::max(0.0, layout_.timeAt(at.x()))}}});
        return;
    }
    // The base handler calls mousePressEvent, so the second press of a double click still chooses
    // and drags like any other.
    QWidget::mouseDoubleClickEvent(e);
}

void TTimelineView::keyPressEvent(QKeyEvent* e)
{
    // The keypad flag is ignored, but T with Ctrl, Shift or another modifier is left for other
    // uses.
    if (e->key() == Qt::Key_T && !(e->modifiers() & ~Qt::KeypadModifier)) {
        Q_EMIT tapPressed(); // a key of its own here: the letters of the main window fire its pads
        e->accept();
        return;
    }
    // The marker comes before lanes and tracks, and its index is forgotten even if it was already
    // out of range.
    if (chosenBeat_ >= 0 && e->matches(QKeySequence::Delete)) {
        if (chosenBeat_ < int(ShowTimeline().timeline().grid.markers.size()))
            Commands().run(QStringLiteral("timeline.beat.delete"), {QVariantMap{{QStringLiteral("beat"), chosenBeat_}}});
        chosenBeat_ = -1;
        e->accept();
        update();
        return;
    }
    const bool copy = e->matches(QKeySequence::Copy), cut = e->matches(QKeySequence::Cut),
               paste = e->matches(QKeySequence::Paste), remove = e->matches(QKeySequence::Delete);
    if (!copy && !cut && !paste && !remove) {
        // Keys not handled here go to the base class, which lets them pass on to the parent.
        QWidget::keyPressEvent(e);
        return;
    }
    const Timeline& t = ShowTimeline().timeline();
    // Pastes go to the play head, never before zero.
    const double at = std::max(0.0, Player().clock().positionSeconds());
    // A press can set both a lane and a track, so the lane is tried first. Lanes are named to the
    // commands by their command string, tracks by index.
    if (chosenLane_ >= 0 && chosenLane_ < int(t.lanes.size())) {
        const QString lane = t.lanes[size_t(chosenLane_)].command;
        if (paste) {
            Commands().run(QStringLiteral("timeline.key.paste"), {QVariantMap{{QStringLiteral("lane"), lane}, {QStringLiteral("at"), at}}});
        } else if (chosenKey_ >= 0) {
            const char* id = copy ? "timeline.key.copy" : cut ? "timeline.key.cut" : "timeline.key.delete";
            Commands().run(QString::fromLatin1(id), {QVariantMap{{QStringLiteral("lane"), lane}, {QStringLiteral("key"), chosenKey_}}});
            // After a cut or delete the next key may take over this index, so keeping it would let
            // a second Delete remove a neighbour. A copy keeps the choice.
            if (!copy)
                chosenKey_ = -1;
        }
    } else if (chosenTrack_ >= 0) {
        if (paste) {
            Commands().run(QStringLiteral("timeline.clip.paste"),
                           {QVariantMap{{QStringLiteral("track"), chosenTrack_}, {QStringLiteral("at"), at}}});
        } else if (chosenClip_ >= 0) {
            const char* id = copy ? "timeline.clip.copy" : cut ? "timeline.clip.cut" : "timeline.clip.delete";
            Commands().run(QString::fromLatin1(id),
                           {QVariantMap{{QStringLiteral("track"), chosenTrack_}, {QStringLiteral("clip"), chosenClip_}}});
            if (!copy)
                chosenClip_ = -1;
        }
    }
    // The four editing keys are accepted even with nothing chosen, so they do not travel on to the
    // parent.
    e->accept();
    update();
}
