/*
 * Opens a secondary window at its stored or proposed place and records where it is left.
 * showPlaced takes a frame rect from place(), which reads the settings or calls proposed, picks a
 * screen and fits the frame into it. The event filter writes moves, resizes and hiding back to the
 * settings, where the next place() finds them. Positions refer to the outer frame but stored sizes
 * to the client area, and frameMargins converts between the two.
 */
#include "ui/toolkit/window_place.h"

#include "core/app_settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect KeptInside(QRect frame, const QRect& area)
{
    // The size is cut first because std::clamp needs its lower bound not above the upper one.
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 999 a frame 300 wide
    // gets at most left = 700.
    frame.setWidth(std::min(frame.width(), area.width()));
    frame.setHeight(std::min(frame.height(), area.height()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() - frame.height() + 1));
    return frame;
}

QRect CentredOver(const QSize& size, const QRect& over)
{
    QRect r(QPoint(), size);
    r.moveCenter(over.center());
    return r;
}

QRect PlacedBeside(const QSize& frame, const QRect& anchor, const QRect& column, const QList<QRect>& keepClear,
                   const QRect& area)
{
    constexpr int Gap = 8;
    QRect r(QPoint(column.right() + 1 + Gap, anchor.top()), frame);
    // The whole frame is tested, so one that reaches below the area also goes beside the anchor
    // instead of the column.
    if (!area.contains(r))
        r.moveLeft(anchor.right() + 1 + Gap);
    r = KeptInside(r, area);
    // Each step only moves down and earlier rects are not tested again, so keepClear must be
    // sorted from top to bottom.
    for (const QRect& clear : keepClear) // from the top of the window down
        if (r.intersects(clear))
            r.moveTop(clear.bottom() + 1 + Gap);
    // Can push the frame back up over a rect just cleared: in an area 800 high from 0, a frame 300
    // high moved to 608 returns to 500.
    return KeptInside(r, area);
}

namespace {
QString SettingKey(const QString& key, const char* what)
{
    return QStringLiteral("Windows/%1/%2").arg(key, QLatin1String(what));
}

QMargins MarginsOf(const QWidget* w)
{
    const QRect outer = w->frameGeometry();
    const QRect inner = w->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}
} // namespace

TWindowPlace::TWindowPlace(QWidget* window, const QString& key, std::function<QRect(const QSize&)> proposed,
                           bool keepSize)
    : QObject(window), window(window), key(key), proposed(std::move(proposed)), keepSize(keepSize)
{
    window->installEventFilter(this);
}

TWindowPlace* TWindowPlace::of(QWidget* window, const QString& key, std::function<QRect(const QSize&)> proposed,
                               bool keepSize)
{
    // The keeper is a direct child of its window, which finds it here and deletes it. Arguments of
    // later calls are ignored.
    if (auto* kept = window->findChild<TWindowPlace*>(QString(), Qt::FindDirectChildrenOnly))
        return kept;
    return new TWindowPlace(window, key, std::move(proposed), keepSize);
}

QMargins TWindowPlace::frameMargins() const
{
    // A window never shown has no frame yet; the window manager will most
    // likely give it the main window's.
    QMargins margins = MarginsOf(window);
    if (margins.isNull() && window->parentWidget())
        margins = MarginsOf(window->parentWidget()->window());
    return margins;
}

QRect TWindowPlace::place() const
{
    QSettings& settings = AppSettings();
    const QMargins margins = frameMargins();
    QSize client = window->size();
    if (keepSize) {
        const QSize kept = settings.value(SettingKey(key, "size")).toSize();
        // The window's present limits win over a size stored under other ones.
        if (kept.isValid() && !kept.isEmpty())
            client = kept.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    }
    const QSize frameSize = client.grownBy(margins);
    const QVariant kept = settings.value(SettingKey(key, "pos"));
    QRect frame = kept.canConvert<QPoint>() && kept.isValid() ? QRect(kept.toPoint(), frameSize) : proposed(frameSize);
    // Only the corner of a proposed rect counts; its size is replaced.
    frame.setSize(frameSize);

    // The centre decides the screen. If it lies on none, as after a monitor is unplugged, the
    // parent's screen and then the primary one take over.
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen && window->parentWidget())
        screen = window->parentWidget()->window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? KeptInside(frame, screen->availableGeometry()) : frame;
}

void TWindowPlace::showPlaced()
{
    if (!window->isVisible()) {
        const QRect frame = place();
        const QMargins margins = frameMargins();
        // A window of fixed size is resized only when place() had to cut it to the screen.
        // resize() takes the client size, so the margins come off, while move() takes the frame's
        // corner.
        if (keepSize || frame.size() != window->size().grownBy(margins))
            window->resize(frame.size().shrunkBy(margins));
        window->move(frame.topLeft());
        window->show();
    }
    window->raise();
}

void TWindowPlace::remember() const
{
    QSettings& settings = AppSettings();
    settings.setValue(SettingKey(key, "pos"), window->pos());
    if (keepSize)
        settings.setValue(SettingKey(key, "size"), window->size());
}

bool TWindowPlace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // Only a place the user could see is remembered, not the one
            // given before the window is first shown.
            if (window->isVisible())
                remember();
            break;
        case QEvent::Hide:
            // After hide() isVisible() is already false, so the test used for moves would lose
            // this last place.
            remember();
            break;
        default:
            break;
        }
    }
    // The base returns false, so the window still receives every event watched here.
    return QObject::eventFilter(watched, event);
}
