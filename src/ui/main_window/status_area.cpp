/*
 * Turns numbers and messages into the texts of fixed panels in the window's status bar. Panels 0
 * to 3 are simply rewritten on every call. Panel 6 and the timer work as a pair: showMessage fills
 * the panel and starts the timer if it is idle, the timeout calls the handler given to the
 * constructor, and clearMessage empties the panel and stops the timer. The timer repeats, so it
 * goes on firing every 2 seconds until clearMessage stops it.
 */
#include "ui/main_window/status_area.h"

#include "ui/toolkit/controls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

namespace {
QString Tr(const char* text)
{
    return QCoreApplication::translate("TBaseForm", text);
}
} // namespace

TStatusArea::TStatusArea(QMainWindow* window, std::function<void()> messageTimeout)
    : StatusBar1(new TStatusPanels(window)), TimerStatusBarInfo(new QTimer(window))
{
    window->setStatusBar(StatusBar1);
    TimerStatusBarInfo->setObjectName(QStringLiteral("TimerStatusBarInfo"));
    TimerStatusBarInfo->setInterval(2000);
    QObject::connect(TimerStatusBarInfo, &QTimer::timeout, window, std::move(messageTimeout));
    TimerStatusBarInfo->start();
}

void TStatusArea::showPointed(int32_t point)
{
    StatusBar1->setPanel(0, Tr(QT_TRANSLATE_NOOP("TBaseForm", "PosKaдр: %1")).arg(point + 1));
}

void TStatusArea::showCurrent(int32_t current)
{
    StatusBar1->setPanel(1, Tr(QT_TRANSLATE_NOOP("TBaseForm", "Kaдр: %1")).arg(current + 1));
}

void TStatusArea::showFinish(int32_t last)
{
    StatusBar1->setPanel(2, Tr(QT_TRANSLATE_NOOP("TBaseForm", "Финиш: %1")).arg(last + 1));
}

void TStatusArea::showLength(int32_t leng)
{
    // leng is the last point's index, so 4 shows as 5 points and -1, a frame without points, shows
    // as 0.
    StatusBar1->setPanel(3, Tr(QT_TRANSLATE_NOOP("TBaseForm", "Leng: %1")).arg(leng + 1));
}

void TStatusArea::showMessage(const QString& message)
{
    if (StatusBar1->panel(6) != message) { // the animated figure repeats its text 33 times a second
        StatusBar1->setPanel(6, message);
        StatusBar1->panelLabel(6)->repaint(); // shown at once, also before a long load
    }
    if (!TimerStatusBarInfo->isActive()) // a second message does not extend the time
        TimerStatusBarInfo->start();
}

void TStatusArea::clearMessage()
{
    StatusBar1->setPanel(6, QString());
    TimerStatusBarInfo->stop();
}
