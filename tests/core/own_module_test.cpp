#include "core/own_module.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

// A module that is not there is said by name, and asking again looks again.
TEST(OwnModule, MissingModuleIsNamedInTheMessage)
{
    QString error;
    EXPECT_EQ(OwnModuleEntry("orv-no-such-module", "entry", &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("orv-no-such-module.so"))) << error.toStdString();
    error.clear();
    EXPECT_EQ(OwnModuleEntry("orv-no-such-module", "entry", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

// The build's own modules open from beside the test program, and a wrong
// entry name is refused with its name.
TEST(OwnModule, BuildModulesOpenAndAnUnknownEntryIsRefused)
{
    QString error;
    EXPECT_NE(OwnModuleEntry("orv-onsets", "orv_onset_detector_api", &error), nullptr) << error.toStdString();
    EXPECT_NE(OwnModuleEntry("orv-video", "orv_video_decoder_api", &error), nullptr) << error.toStdString();
    EXPECT_NE(OwnModuleEntry("orv-sound", "orv_sound_file_api", &error), nullptr) << error.toStdString();
    EXPECT_EQ(OwnModuleEntry("orv-video", "orv_no_such_entry", &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("orv_no_such_entry"))) << error.toStdString();
}
