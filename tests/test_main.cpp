// Test entry for every area. The areas below the windows run on a
// QCoreApplication; those that drive windows (ORV_TESTS_WITH_WINDOWS) on a
// QApplication on the offscreen platform, so the windows can be created,
// clicked and rendered without a display.
#include "core/app_settings.h"

#ifdef ORV_TESTS_WITH_WINDOWS
#include "ui/windows/laser_output_form.h"

#include <QApplication>
using TestApplication = QApplication;
#elif defined(ORV_TESTS_WITH_GUI)
// Fonts and pictures without a window (the imported text and drawings).
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The plain C locale: the tests and the programs they start speak Russian
    // whatever the developer's locale; the English tests ask for English.
    qputenv("LC_ALL", "C.UTF-8");
    // No test sees the user's own JACK server: the default server's name is
    // one nobody runs, and a test that wants JACK starts and names its own.
    qputenv("JACK_DEFAULT_SERVER", "orv-tests-no-default-server");
#ifdef ORV_TESTS_WITH_WINDOWS
    // Nor the Ether Dream DACs of the network: the windows listen on a free port.
    EtherDreamListenPort = 0;
#endif
    TestApplication app(argc, argv);
    // No test reads or writes the user's own program settings.
    QTemporaryDir settingsDir;
    SetAppSettingsFile(settingsDir.filePath(QStringLiteral("orv-animator.ini")));
    // Nor Qt's own (the file dialog keeps its history there).
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    SetAppSettingsFile(QString());
    return result;
}
