// The one entry of orv_bench. The film strip draws text and the animated-figure
// benchmark starts the real windows, so a QApplication (offscreen unless a
// platform is named) runs first, in a temporary working folder that takes the
// settings file the windows may write.
#include "core/app_settings.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir workDir;
    if (!workDir.isValid() || !QDir::setCurrent(workDir.path()))
        return 2;
    // The windows' own settings go there too, not into the user's settings file.
    SetAppSettingsFile(workDir.filePath(QStringLiteral("orv-animator.ini")));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetAppSettingsFile(QString());
    return 0;
}
