// The yardstick for the editor's start: a bare Qt window of the same widgets as
// the main window (read from the tree orv-probe writes), with nothing behind
// them, measured as orv-probe measures the editor.
//   orv-bare-window WIDGET-TREE-FILE [seconds] [icon folder]
#include "probe/start_report.h"
#include "probe/widget_tree.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    using namespace start_report;
    LaunchedAt();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orv-bare-window WIDGET-TREE-FILE [seconds] [icon folder]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QString icons = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QWidget* window = file.open(QIODevice::ReadOnly) ? BuildBareWindow(QString::fromUtf8(file.readAll()), icons) : nullptr;
    if (!window) {
        std::fprintf(stderr, "orv-bare-window: no widget tree in %s\n", argv[1]);
        return 1;
    }
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    window->show();
    Print("first_drawing_ms", WaitForFirstDrawing(window));
    RunFor(1000);
    Print("rss_kb", StatusField("VmRSS"));
    Print("threads", StatusField("Threads"));
    Print("idle_closed_pct", IdlePercent(seconds));
    delete window;
    return 0;
}
