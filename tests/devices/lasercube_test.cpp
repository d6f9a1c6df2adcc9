// The LaserCube network driver against a cube emulated from the published
// protocol on the loopback network: the bytes of the messages, the scan, a
// stream through the output stage that keeps the cube's buffer from running
// dry and from overflowing, the blanked end with the output turned off, and a
// cube that falls silent.
#include "devices/lasercube_driver.h"
#include "devices/output_stage.h"
#include "support/lasercube_emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

using namespace lasercube;

// Sets single bytes at known places, parses them, then builds the message again. The field checks
// catch a wrong offset, and the rebuilt 64 bytes catch a field that only one of the two directions
// handles.
TEST(LaserCubeWire, TheInformationIsReadFromItsPublishedLayout)
{
    std::vector<uint8_t> b(64, 0);
    b[0] = 0x77;
    b[2] = 1;                                      // firmware 1.13
    b[3] = 13;
    b[4] = 1;                                      // output on
    // Numbers go low byte first: 0x30 + 0x75 * 256 = 48 + 29952 = 30000.
    b[10] = 0x30, b[11] = 0x75;                    // 30 000 points a second
    b[14] = 0x40, b[15] = 0x9C;                    // at most 40 000
    b[19] = 0x70, b[20] = 0x17;                    // 6000 free
    b[21] = 0x70, b[22] = 0x17;                    // of 6000
    b[23] = 87;                                    // battery
    // Only the first and last of the serial's six bytes are set, so a field shifted by one place
    // shows up.
    b[26] = 0xDE, b[31] = 0xAD;                    // serial
    b[32] = 192, b[33] = 168, b[34] = 1, b[35] = 9; // its IP
    b[37] = 2;
    const char name[] = "LaserCube 1W";
    // The array's closing zero is left out of the copy; the vector is already zero behind the
    // name.
    std::copy(name, name + sizeof name - 1, b.begin() + 38);
    const auto i = ParseInfo(b);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->firmwareMajor, 1);
    EXPECT_EQ(i->firmwareMinor, 13);
    EXPECT_TRUE(i->outputEnabled);
    EXPECT_EQ(i->rate, 30000u);
    EXPECT_EQ(i->maxRate, 40000u);
    EXPECT_EQ(i->bufferFree, 6000);
    EXPECT_EQ(i->bufferSize, 6000);
    EXPECT_EQ(i->batteryPercent, 87);
    EXPECT_EQ(i->serial[0], 0xDE);
    EXPECT_EQ(i->serial[5], 0xAD);
    EXPECT_EQ(i->ip[0], 192);
    EXPECT_EQ(i->modelNumber, 2);
    EXPECT_EQ(i->modelName, "LaserCube 1W");
    EXPECT_EQ(InfoMessage(*i), b);
    // One byte short of the full 64 is refused, and so is a full message whose first byte is
    // another command.
    EXPECT_FALSE(ParseInfo(std::span(b.data(), 63)));
    b[0] = 0x78;
    EXPECT_FALSE(ParseInfo(b));
}

// A signed 16-bit position is moved up by 32768 and loses its low four bits: -32768 gives 0, 0
// gives 0x800, 32767 gives 0xFFF. An 8-bit colour repeats its high bits below, so 255 reaches the
// full 0xFFF, 128 gives 0x808 and 1 gives 0x010. Each word goes low byte first.
TEST(LaserCubeWire, PointsAreFiveTwelveBitWordsAndAMessageHoldsAtMost140)
{
    std::vector<DevicePoint> points = {{-32768, 32767, 255, 128, 0}, {0, 0, 0, 0, 1}};
    std::vector<uint8_t> m;
    DataMessage(7, 3, points, m);
    const std::vector<uint8_t> expected = {0xA9, 0, 7, 3,
                                           0x00, 0x00, 0xFF, 0x0F, 0xFF, 0x0F, 0x08, 0x08, 0x00, 0x00,
                                           0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00};
    EXPECT_EQ(m, expected);
    // Of 300 points only the first 140 fit, 4 + 1400 = 1404 bytes; a caller has to send the rest
    // in further messages. The vector is refilled, not appended to.
    points.assign(300, DevicePoint{1, 2, 3, 4, 5});
    DataMessage(0, 0, points, m);
    EXPECT_EQ(m.size(), 4 + 140 * 10u);
    const auto d = ParseData(m);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->points.size(), 140u);
    // Not a whole message: a stray byte, a word beyond 12 bits, another command.
    m.push_back(0);
    EXPECT_FALSE(ParseData(m));
    m.pop_back();
    // The high byte of the first point's X, which makes that word 0xF000.
    m[5] = 0xF0;
    EXPECT_FALSE(ParseData(m));
    EXPECT_FALSE(ParseData(std::vector<uint8_t>{0xA8, 0, 0, 0}));
    // The free count is 0x2710 = 10000, low byte first.
    const uint8_t reply[] = {0x8A, 9, 0x10, 0x27};
    const auto r = ParseBufferReply(reply);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, 9);
    EXPECT_EQ(r->free, 10000);
    EXPECT_FALSE(ParseBufferReply(std::span(reply, 3)));
    EXPECT_EQ(RateCommand(30000), (std::vector<uint8_t>{0x82, 0x30, 0x75, 0, 0}));
}

TEST(LaserCubeScan, FindsTheCubeAtTheAddressAsked)
{
    LaserCubeEmulator cube;
    const auto found = ScanLaserCubes({cube.address()}, 300);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].address.ip, cube.address().ip);
    EXPECT_EQ(found[0].info.modelName, "LaserCube 2.0 (emulated)");
    EXPECT_EQ(found[0].info.bufferSize, 6000);
    cube.setSilent(true);
    EXPECT_TRUE(ScanLaserCubes({cube.address()}, 100).empty());
}

// The points lie on a circle: j = 100 gives t = 0.25, the top at about (0, 400000000).
OutputFrame Square()
{
    OutputFrame f;
    f.count = 400;
    for (int j = 0; j < f.count; ++j) {
        const double t = j / double(f.count);
        f.xy[2 * j] = int32_t(400000000 * std::cos(6.283 * t));
        f.xy[2 * j + 1] = int32_t(400000000 * std::sin(6.283 * t));
    }
    f.serial = 1;
    return f;
}

class LaserCubeStream : public ::testing::Test {
protected:
    void arm()
    {
        s.pointRate = 30000;
        stage.setSettings(s);
        // The frame is published before arming, so the stream has a picture from its start.
        stage.frameToFill() = Square();
        stage.publishFrame();
        auto found = ScanLaserCubes({cube.address()}, 300);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_TRUE(stage.arm(std::make_unique<LaserCubeDriver>(found[0])));
    }
    // Waits (bounded) until the cube has played points.
    void waitPlaying()
    {
        // Gives up after 400 * 5 ms = 2 s.
        for (int i = 0; i < 400 && cube.record().played.empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(cube.record().played.empty()) << stage.failure().toStdString();
    }
    // Members are destroyed in reverse order, so the stage goes before the cube it streams to.
    LaserCubeEmulator cube;
    OptimiserSettings s;
    OutputStage stage;
};

TEST_F(LaserCubeStream, TurnsTheOutputOnStreamsWithoutRunningDryAndEndsBlankedWithTheOutputOff)
{
    arm();
    waitPlaying();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(stage.state(), LinkState::Streaming) << stage.failure().toStdString();
    // A copy taken before the disarm, so the end of the stream has no part in the run-dry check.
    // The 6000-point buffer holds 0.2 s at this rate.
    const auto during = cube.record();
    EXPECT_TRUE(during.outputOn);
    EXPECT_TRUE(during.repliesOn);
    EXPECT_EQ(during.rate, 30000u);
    EXPECT_TRUE(during.emptied.empty()) << "the buffer ran dry " << during.emptied.size() << " times";
    EXPECT_EQ(during.overflow, 0u);
    EXPECT_EQ(during.unreadable, 0u);
    stage.disarm();
    // Polls for up to 400 ms, until the cube has recorded the output as off.
    for (int i = 0; i < 200 && cube.record().outputOn; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto after = cube.record();
    EXPECT_FALSE(after.outputOn);
    EXPECT_FALSE(after.repliesOn);
    ASSERT_GE(after.played.size(), 100u);
    const auto& last = after.played.back();
    EXPECT_TRUE(last.r == 0 && last.g == 0 && last.b == 0) << "the stream ends blanked";
    // The points took about 1.5 s at 30 000 a second, and every lit one came from the circle.
    EXPECT_GT(after.played.size(), 30000u);
}

TEST_F(LaserCubeStream, ACubeThatFallsSilentEndsTheStreamWithAText)
{
    arm();
    waitPlaying();
    // Silenced only once points have played, so the failure comes from a running stream and not
    // from opening.
    cube.setSilent(true);
    for (int i = 0; i < 600 && stage.state() != LinkState::Failed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(stage.state(), LinkState::Failed);
    EXPECT_TRUE(stage.failure().contains("LaserCube")) << stage.failure().toStdString();
    stage.disarm();
}

// A few seconds in ./test; ORV_DAC_RUN_SECONDS=30 for the long run.
TEST_F(LaserCubeStream, TheBufferNeverRunsDryWhileTheWindowThreadIsBusy)
{
    const char* env = std::getenv("ORV_DAC_RUN_SECONDS");
    // Unset gives 3 s; 0 or plain text gives 1, and 1000 gives 600.
    const int seconds = env ? std::clamp(std::atoi(env), 1, 600) : 3;
    arm();
    waitPlaying();
    // The test's own thread stands for a busy window: it spins, changing the frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    uint64_t serial = 1;
    while (std::chrono::steady_clock::now() < until) {
        OutputFrame& f = stage.frameToFill();
        f = Square();
        // Counts on from the 1 that arm() published, so each new frame has its own serial.
        f.serial = ++serial;
        stage.publishFrame();
        const auto spin = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        // Spins instead of sleeping, to keep this thread busy for 30 ms between frames.
        while (std::chrono::steady_clock::now() < spin) {
        }
    }
    const auto during = cube.record();
    EXPECT_EQ(stage.state(), LinkState::Streaming) << stage.failure().toStdString();
    EXPECT_TRUE(during.emptied.empty()) << "the buffer ran dry " << during.emptied.size() << " times";
    EXPECT_EQ(during.overflow, 0u);
    std::printf("LaserCube %d s: %zu points played, lowest fill %d of 6000\n", seconds, during.played.size(),
                during.lowestFill);
    stage.disarm();
}

} // namespace
