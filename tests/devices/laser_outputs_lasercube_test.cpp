// A LaserCube in the program's laser outputs, against the cube emulator on
// the loopback network: found by the scan of its address, nothing sent before
// a pick and an arm, armed it plays the frame handed over, the stop ends
// blanked with the output off, and the next start picks it again, disarmed,
// only when that very cube answers.
#include "core/app_settings.h"
#include "devices/laser_outputs.h"
#include "support/lasercube_emulator.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

class LaserCubeOutputsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = AppSettingsFile();
        SetAppSettingsFile(dir.filePath(QStringLiteral("orv-animator.ini")));
    }
    void TearDown() override
    {
        AppSettings().sync();
        SetAppSettingsFile(previous);
    }
    static std::unique_ptr<LaserOutputs> Start()
    {
        auto o = std::make_unique<LaserOutputs>(0);
        o->scanWaitMs = 200;
        return o;
    }
    QTemporaryDir dir;
    QString previous;
};

TEST_F(LaserCubeOutputsTest, AScannedCubeIsPickedArmedStoppedAndPickedAgainNextTime)
{
    LaserCubeEmulator cube, other;
    auto o = Start();
    o->scan({cube.address(), other.address()});
    ASSERT_EQ(o->laserCubes().size(), 2u);
    int index = -1;
    for (std::size_t i = 0; i < o->laserCubes().size(); ++i)
        if (o->laserCubes()[i].address.ip == cube.address().ip)
            index = int(i);
    ASSERT_GE(index, 0);
    EXPECT_EQ(cube.record().commands, (std::vector<uint8_t>{lasercube::GetFullInfo})) << "the scan only asks";
    ASSERT_TRUE(o->pick(LaserDeviceKind::LaserCube, index));
    EXPECT_FALSE(o->armed());

    ASSERT_EQ(o->arm(), ArmRefusal::None);
    const int32_t xy[] = {-100000000, 0, 100000000, 0, 100000000, 100000000};
    PointAttr attr[3]{};
    for (int i = 0; i < 40 && cube.record().played.empty(); ++i) {
        o->handOver(3, xy, attr);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_FALSE(cube.record().played.empty());
    EXPECT_TRUE(cube.record().outputOn);
    o->stop();
    for (int i = 0; i < 200 && cube.record().outputOn; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto r = cube.record();
    EXPECT_FALSE(r.outputOn);
    ASSERT_FALSE(r.played.empty());
    EXPECT_TRUE(r.played.back().r == 0 && r.played.back().g == 0 && r.played.back().b == 0);
    EXPECT_TRUE(other.record().played.empty());

    // The next start: picked again, disarmed, when it answers; another cube alone is not it.
    o = Start();
    o->scan({other.address(), cube.address()});
    EXPECT_EQ(o->chosenKind(), LaserDeviceKind::LaserCube);
    EXPECT_EQ(o->chosenCubeIp(), cube.address().ip);
    EXPECT_FALSE(o->armed());
    o = Start();
    o->scan({other.address()});
    EXPECT_EQ(o->chosenKind(), LaserDeviceKind::None);
}

TEST_F(LaserCubeOutputsTest, ACubeThatNoLongerAnswersIsRefusedAtTheArm)
{
    auto o = Start();
    {
        LaserCubeEmulator cube;
        o->scan({cube.address()});
        ASSERT_EQ(o->laserCubes().size(), 1u);
        ASSERT_TRUE(o->pick(LaserDeviceKind::LaserCube, 0));
    }
    o->scan({});
    EXPECT_EQ(o->arm(), ArmRefusal::DacSilent);
    EXPECT_FALSE(o->armed());
}

} // namespace
