/*
 * Gives the subcommands one way to read a number option, tell an error and show progress. Its
 * output goes to stderr, which leaves stdout to a command's result. UsageError prints through
 * PrintError and hands back the exit status, so a command can return its result directly.
 */
#include "tool/tool_commands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

std::optional<int> NumberOption(const QCommandLineParser& parser, const QString& name, int low, int high, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // toInt gives 0 for text such as "abc", which may lie within the range, so ok is tested as
    // well. Both bounds are allowed values.
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

void PrintError(const QString& text)
{
    QTextStream(stderr) << "orv-tool: " << text << '\n';
}

int UsageError(const QString& text)
{
    PrintError(text);
    QTextStream(stderr) << QCoreApplication::translate("OrvTool", "Справка: orv-tool --help\n");
    return ToolUsage;
}

ToolProgress::ToolProgress(int total)
    : total_(total), terminal_(isatty(STDERR_FILENO) == 1), startMs_(QDateTime::currentMSecsSinceEpoch())
{
}

ToolProgress::~ToolProgress()
{
    if (shown_)
        std::fputc('\n', stderr);
}

void ToolProgress::step(int done)
{
    // Work that ends within the first second prints nothing, and shown_ then stays false, so the
    // destructor adds no line break.
    if (!terminal_ || QDateTime::currentMSecsSinceEpoch() - startMs_ < 1000)
        return;
    shown_ = true;
    // The carriage return lets each call write over the line before it.
    QTextStream(stderr) << '\r' << QCoreApplication::translate("OrvTool", "кадр %1 из %2").arg(done).arg(total_) << Qt::flush;
}
