#pragma once
// What tools/start-cost reads from the editor and from the bare window, measured
// the same way in both: the time from launch to the first full drawing of the
// window, the memory and threads of the process, and its CPU time while idle.
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace start_report {

inline double RealtimeSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The launch time, from ORV_LAUNCHED_AT (bash's $EPOCHREALTIME, set just before
// the program is started); without it, the first call.
inline double LaunchedAt()
{
    static const double at = [] {
        const char* env = std::getenv("ORV_LAUNCHED_AT");
        return env ? std::strtod(env, nullptr) : RealtimeSeconds();
    }();
    return at;
}

// Waits for the window's first exposure, lets its paint and flush run, makes one
// round trip to the window system (which has then drawn it), and returns the
// milliseconds since launch.
inline double WaitForFirstDrawing(QWidget* window)
{
    struct Watch : QObject {
        QEventLoop loop;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Expose)
                QTimer::singleShot(0, &loop, [this] {
                    QGuiApplication::sync();
                    loop.quit();
                });
            return false;
        }
    } watch;
    window->windowHandle()->installEventFilter(&watch);
    watch.loop.exec();
    window->windowHandle()->removeEventFilter(&watch);
    return 1000.0 * (RealtimeSeconds() - LaunchedAt());
}

inline long StatusField(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(name) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

inline void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage); // every thread of the process
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The process's CPU time over the next seconds, in per cent of one core.
inline double IdlePercent(int seconds)
{
    const double cpu = CpuSeconds();
    const double wall = RealtimeSeconds();
    RunFor(seconds * 1000);
    return 100.0 * (CpuSeconds() - cpu) / (RealtimeSeconds() - wall);
}

inline void Print(const char* key, double value)
{
    std::printf("%s=%.3f\n", key, value);
    std::fflush(stdout);
}

} // namespace start_report
