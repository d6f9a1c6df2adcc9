// The timeline view's context menu: what can be added where the pointer is.
#include "ui/windows/timeline_view.h"

#include "core/store.h"
#include "document/command_table.h"
#include "document/control_bindings.h"
#include "document/show_document.h"
#include "timeline/timeline_model.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QVariantMap>

#include <algorithm>

namespace {
// The show's range ("От кадра" .. "До кадра", counted from 1) as frames of the store.
std::pair<int, int> RangeFrames()
{
    // The ends may stand in either order, so they are sorted before the step from counting from 1
    // to counting from 0: 12 .. 5 gives {4, 11} when the store reaches that far. Each end is
    // clamped by itself, so a range lying wholly past the last frame shrinks to that one frame.
    const ShowRange& r = Document().range();
    const int a = std::clamp(std::min(r.begin, r.finish) - 1, 0, ClampKadr(LastKadr));
    const int b = std::clamp(std::max(r.begin, r.finish) - 1, 0, ClampKadr(LastKadr));
    return {a, b};
}
} // namespace

// The items come from separate tests of one point: ruler, then track, then lane; the effect keys
// and the new track are offered everywhere. Track, lane and time are copied into the actions here,
// so they describe the timeline as it was when the menu was made.
QMenu* TTimelineView::menuAt(QPoint at)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MenuTimeline"));
    const Timeline& t = ShowTimeline().timeline();
    // A point left of the timeline's start would give a negative time; it counts as 0.
    const double time = std::max(0.0, layout_.timeAt(at.x()));
    const auto item = [menu](const char* name, const QString& text, const QString& id, QVariantMap args) {
        QAction* a = menu->addAction(text, menu, [id, args] { Commands().run(id, {args}); });
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    if (at.y() < TimelineLayout::RulerHeight) {
        item("ActionTimelineAddBeat", tr("Добавить долю"), QStringLiteral("timeline.beat.add"),
             {{QStringLiteral("time"), time}});
        const int beat = layout_.markerNear(t.grid, at.x());
        if (beat >= 0)
            item("ActionTimelineDeleteBeat", tr("Удалить долю"), QStringLiteral("timeline.beat.delete"),
                 {{QStringLiteral("beat"), beat}});
    }
    const int track = layout_.trackAt(t, at.y());
    int overTrack = -1, overClip = -1;
    // A clip is offered only on a free spot of a track. The two results of clipAt are not used
    // further, only its answer.
    if (track >= 0 && !layout_.clipAt(t, at, &overTrack, &overClip)) {
        const auto [from, to] = RangeFrames();
        // The label counts frames from 1 and the command from 0: {4, 11} reads as 5–12.
        item("ActionTimelineAddClip", tr("Добавить клип кадров %1–%2").arg(from + 1).arg(to + 1),
             QStringLiteral("timeline.clip.add"),
             {{QStringLiteral("track"), track}, {QStringLiteral("start"), time}, {QStringLiteral("from"), from},
              {QStringLiteral("to"), to}});
        // The file is asked for only once the item is picked, and without a chosen file no command
        // runs.
        QAction* figure = menu->addAction(tr("Добавить клип фигуры…"), menu, [this, track, time] {
            if (ExecuteOpen(window(), OpenDialogFigureClip))
                Commands().run(QStringLiteral("timeline.clip.add"),
                               {QVariantMap{{QStringLiteral("track"), track}, {QStringLiteral("start"), time},
                                            {QStringLiteral("figure"), OpenDialogFigureClip.fileName}}});
        });
        figure->setObjectName(QStringLiteral("ActionTimelineAddFigureClip"));
    }
    const int lane = layout_.laneAt(t, at.y());
    if (lane >= 0) {
        const EffectLane& l = t.lanes[size_t(lane)];
        const int top = layout_.laneTop(t, lane);
        // The key's value follows the pointer's height, held inside the lane's own band.
        item("ActionTimelineAddKey", tr("Добавить ключ"), QStringLiteral("timeline.key.add"),
             {{QStringLiteral("lane"), l.command}, {QStringLiteral("time"), time},
              {QStringLiteral("value"), layout_.valueAt(l, top, std::clamp(at.y(), top, top + TimelineLayout::LaneHeight))}});
    }
    // A key of any effect or beam control at its value now: its lane is made with it.
    QMenu* lanes = menu->addMenu(tr("Ключ эффекта"));
    lanes->setObjectName(QStringLiteral("MenuTimelineNewKey"));
    const auto& bindings = ControlBindings();
    for (size_t b = 0; b < bindings.size(); ++b) {
        const QString command = QString::fromLatin1(bindings[b].command);
        if (!KeyableCommand(command))
            continue;
        // The value is read when the item is picked, not when the menu is made. b stays the place
        // in the whole bindings table, so the commands skipped above must not shift it.
        QAction* a = lanes->addAction(command, menu, [command, time, b] {
            Commands().run(QStringLiteral("timeline.key.add"),
                           {QVariantMap{{QStringLiteral("lane"), command}, {QStringLiteral("time"), time},
                                        {QStringLiteral("value"), Bound().value(int(b))}}});
        });
        a->setObjectName(QStringLiteral("ActionTimelineKey:") + command);
    }
    menu->addSeparator();
    item("ActionTimelineAddTrack", tr("Добавить дорожку"), QStringLiteral("timeline.track.add"), {});
    return menu;
}

void TTimelineView::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = menuAt(e->pos());
    // exec() returns after the menu has closed and the picked action has run, so the menu can be
    // deleted right after.
    menu->exec(e->globalPos());
    delete menu;
    e->accept();
}
