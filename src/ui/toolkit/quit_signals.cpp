#include "ui/toolkit/quit_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int SignalPipe[2] = {-1, -1};

void WriteSignalByte(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up: a lost byte loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

bool InstallQuitSignals(QObject* owner, std::function<void()> onSignal)
{
    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [handler = std::move(onSignal)] {
        char bytes[64];
        while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        handler();
    });
    const auto setHandler = [](void (*handler)(int)) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        bool ok = true;
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            ok = ::sigaction(signal, &action, nullptr) == 0 && ok;
        return ok;
    };
    // Once no one reads the pipe, a signal ends the process as it did before.
    QObject::connect(owner, &QObject::destroyed, [setHandler] { setHandler(SIG_DFL); });
    return setHandler(WriteSignalByte);
}
