#pragma once
// SIGTERM, SIGINT and SIGHUP as an ordinary event on the GUI thread: the signal
// handler only writes one byte into a pipe, whose read end a QSocketNotifier
// watches, so everything the program does on a signal runs between events.
#include <functional>

class QObject;

// Installs the handlers (once per process); onSignal runs on the thread of owner
// for every signal that arrives while owner lives.
bool InstallQuitSignals(QObject* owner, std::function<void()> onSignal);
