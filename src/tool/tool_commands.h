#pragma once
// The subcommands of orv-tool. Each takes the arguments after its name and
// returns the process exit status: 0 done, 1 an input refused or an output not
// written (the reason on stderr names the file), 2 a usage error.
#include <QCommandLineParser>
#include <QStringList>

#include <optional>

inline constexpr int ToolDone = 0;
inline constexpr int ToolRefused = 1;
inline constexpr int ToolUsage = 2;

int RunInfo(const QStringList& args);
int RunConvert(const QStringList& args);
int RunRender(const QStringList& args);
int RunRenderTimeline(const QStringList& args);
int RunTestPattern(const QStringList& args);
int RunImport(const QStringList& args);

// Shared by the subcommands.
void PrintError(const QString& text);
// The value of a number option within low .. high: fallback when the option is
// not given, nothing when it is given but is not such a number.
std::optional<int> NumberOption(const QCommandLineParser& parser, const QString& name, int low, int high, int fallback);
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
