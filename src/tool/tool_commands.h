#pragma once
// The subcommands of orv-tool. Each takes the arguments after its name and
// returns the process exit status: 0 done, 1 an input refused or an output not
// written (the reason on stderr names the file), 2 a usage error.
#include <QStringList>

inline constexpr int ToolDone = 0;
inline constexpr int ToolRefused = 1;
inline constexpr int ToolUsage = 2;

int RunInfo(const QStringList& args);
int RunConvert(const QStringList& args);
int RunRender(const QStringList& args);

// Shared by the subcommands.
void PrintError(const QString& text);
int UsageError(const QString& text);
// A progress line on stderr, only when stderr is a terminal and the work has
// taken about a second already.
class ToolProgress {
public:
    explicit ToolProgress(int total);
    ~ToolProgress();
    void step(int done);

private:
    int total_;
    bool terminal_;
    bool shown_ = false;
    long long startMs_;
};
