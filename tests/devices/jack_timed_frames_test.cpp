#include "devices/jack_driver.h"
#include "support/jack_server.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<DevicePoint> Frame(int count, uint8_t red)
{
    std::vector<DevicePoint> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points[std::size_t(i)] = DevicePoint{int16_t(i * 100), 0, red, 0, 0};
    return points;
}

std::size_t FirstLit(const std::vector<float>& red, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (red[i] > 0.1f)
            return i;
    return n;
}

} // namespace

// Frames placed on the server's frame clock: each begins at its sample, its
// points from the first one over and over, the next takes over at its own
// sample, and past the last frame's end the output is blanked.
TEST(JackTimedFrames, EachFrameRunsFromItsSampleAndTheEndIsBlanked)
{
    JackTestServer server(48000, 256);
    ASSERT_TRUE(server.running()) << server.log();
    JackRecorder recorder(server.name(), 48000);
    ASSERT_TRUE(recorder.ok());
    JackOutputOptions o;
    o.server = server.name();
    o.clientName = "orv-laser-timed";
    o.timedFramePoints = 1000;
    for (int i = 0; i < JackChannels; ++i)
        o.connectTo[std::size_t(i)] = recorder.port(i);
    JackDriver driver(o);
    QString error;
    ASSERT_TRUE(driver.open(error)) << error.toStdString();
    EXPECT_EQ(driver.timedRoom(), JackTimedSlots);
    const uint32_t now = driver.frameTimeNow();
    // 2400 samples of frame A (100 points), then B (70 points) until 12000 after now.
    ASSERT_TRUE(driver.sendFrameAt(Frame(100, 255), now + 4801, now + 9600, error));
    ASSERT_TRUE(driver.sendFrameAt(Frame(70, 128), now + 7201, now + 12001, error));
    EXPECT_EQ(driver.timedRoom(), JackTimedSlots - 2);
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.recorded() >= 24000; }));
    const std::size_t n = recorder.recorded();
    const auto& x = recorder.channel(0);
    const auto& red = recorder.channel(2);
    const std::size_t a = FirstLit(red, n);
    ASSERT_LT(a + 8000, n);
    const auto xAt = [&](std::size_t i) { return int(std::lround(x[i] * 32768.0f)); };
    // A: from its first point, round and round.
    EXPECT_EQ(xAt(a), 0);
    EXPECT_EQ(xAt(a + 150), 5000);
    EXPECT_FLOAT_EQ(red[a + 2399], 1.0f);
    // B from its own sample, from its first point.
    EXPECT_NEAR(red[a + 2400], 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(xAt(a + 2400), 0);
    EXPECT_EQ(xAt(a + 2400 + 75), 500);
    // After B's end: blanked at the centre, and so on.
    EXPECT_GT(red[a + 7199], 0.1f);
    for (std::size_t i = a + 7200; i < n; ++i) {
        ASSERT_EQ(red[i], 0.0f) << i - a;
        ASSERT_EQ(x[i], 0.0f) << i - a;
    }
    // Nothing lit before A began.
    for (std::size_t i = 0; i < a; ++i)
        ASSERT_EQ(red[i], 0.0f);
    // A's slot is free once B took over; a full queue drops and counts.
    EXPECT_EQ(driver.timedRoom(), JackTimedSlots - 1);
    for (std::size_t k = 0; k < JackTimedSlots; ++k)
        driver.sendFrameAt(Frame(10, 255), now + 100000, now + 100001, error);
    EXPECT_EQ(driver.droppedFrames(), 1u);
    driver.close();
}

// A jump of the show: the frames sent so far are dropped at once, the output
// blanked until the next frame sent begins, and then that frame runs.
TEST(JackTimedFrames, AClearDropsTheFramesSentSoFar)
{
    JackTestServer server(48000, 256);
    ASSERT_TRUE(server.running()) << server.log();
    JackRecorder recorder(server.name(), 48000);
    ASSERT_TRUE(recorder.ok());
    JackOutputOptions o;
    o.server = server.name();
    o.clientName = "orv-laser-timed";
    o.timedFramePoints = 100;
    for (int i = 0; i < JackChannels; ++i)
        o.connectTo[std::size_t(i)] = recorder.port(i);
    JackDriver driver(o);
    QString error;
    ASSERT_TRUE(driver.open(error)) << error.toStdString();
    const uint32_t now = driver.frameTimeNow();
    // A for a long time, and a frame after it that must never show.
    ASSERT_TRUE(driver.sendFrameAt(Frame(100, 255), now + 2400, now + 96000, error));
    ASSERT_TRUE(driver.sendFrameAt(Frame(100, 64), now + 14400, now + 96000, error));
    const auto& red = recorder.channel(2);
    ASSERT_TRUE(recorder.waitFor([&] { return FirstLit(red, recorder.recorded()) + 1000 < recorder.recorded(); }));
    driver.clearTimedFrames();
    const uint32_t later = driver.frameTimeNow() + 2400;
    ASSERT_TRUE(driver.sendFrameAt(Frame(100, 128), later, later + 96000, error));
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.recorded() >= 36000; }));
    const std::size_t n = recorder.recorded();
    // Full red (A), then blanked, then half red (the frame after the clear), to the end.
    std::vector<int> runs;
    for (std::size_t i = 0; i < n; ++i) {
        const int level = red[i] > 0.9f ? 2 : red[i] > 0.4f ? 1 : red[i] > 0.1f ? 3 : 0;
        if (runs.empty() || runs.back() != level)
            runs.push_back(level);
    }
    EXPECT_EQ(runs, (std::vector<int>{0, 2, 0, 1}));
    driver.close();
}
