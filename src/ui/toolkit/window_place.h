#pragma once
// Where a secondary window opens: at a place proposed from the main window on
// its first showing, afterwards where the user last left it (kept in the
// program's own settings), and always inside the available area of a screen.
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// The rect moved (and cut to the area's size when larger) so that it lies inside area.
QRect KeptInside(QRect frame, const QRect& area);
// A rect of the given size whose centre is the centre of over.
QRect CentredOver(const QSize& size, const QRect& over);
// A window frame of the given size beside anchor, tops aligned: right of column
// (anchor's column of controls) when that fits into area, else right of anchor;
// then kept inside area and moved down below each of keepClear it would cover.
// The area wins over keepClear when both cannot hold.
QRect PlacedBeside(const QSize& frame, const QRect& anchor, const QRect& column, const QList<QRect>& keepClear,
                   const QRect& area);

// Keeps the place of one window. Watches the window for moves, resizes and
// hiding and writes its position (and size, for a resizable window) under
// "Windows/<key>/" in AppSettings().
class TWindowPlace : public QObject {
    Q_OBJECT
public:
    // The window's keeper, made on first use with these arguments.
    static TWindowPlace* of(QWidget* window, const QString& key, std::function<QRect(const QSize&)> proposed,
                            bool keepSize = false);

    // proposed: the frame rect for a window never placed before, given the frame's size.
    TWindowPlace(QWidget* window, const QString& key, std::function<QRect(const QSize&)> proposed,
                 bool keepSize = false);

    // Shows the window at its place when it is hidden; raises it either way.
    void showPlaced();
    // The frame rect the window would open at now.
    QRect place() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remember() const;
    QMargins frameMargins() const;

    QWidget* window;
    QString key;
    std::function<QRect(const QSize&)> proposed;
    bool keepSize;
};
