// The output thread: the latest-frame slot between two threads, the pacing by
// the point rate, repeating the current frame, and the end after a lost device.
#include "devices/idn_driver.h"
#include "devices/output_stage.h"
#include "support/idn_responder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The reader only ever sees whole frames, each newer than the one before,
// while the writer publishes as fast as it can.
TEST(LatestSlot, ReaderSeesOnlyWholeNewerFrames)
{
    auto slot = std::make_unique<LatestSlot<OutputFrame>>();
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (uint64_t serial = 1; serial <= 20000; ++serial) {
            OutputFrame& f = slot->back();
            f.serial = serial;
            f.count = OutputFramePoints;
            std::fill(f.xy.begin(), f.xy.end(), int32_t(serial));
            std::fill(f.attr.begin(), f.attr.end(), PointAttr(serial));
            slot->publish();
        }
        done = true;
    });
    uint64_t last = 0;
    int taken = 0;
    for (;;) {
        const bool finished = done.load();
        if (!slot->take()) {
            if (finished)
                break;
            continue;
        }
        const OutputFrame& f = slot->current();
        ASSERT_GT(f.serial, last);
        last = f.serial;
        ++taken;
        for (int32_t v : f.xy)
            ASSERT_EQ(uint64_t(v), f.serial);
        for (PointAttr a : f.attr)
            ASSERT_EQ(uint64_t(a), f.serial);
    }
    writer.join();
    EXPECT_GT(taken, 0);
}

OutputFrame Line(int points)
{
    OutputFrame f;
    f.count = points;
    for (int j = 0; j < points; ++j) {
        f.xy[2 * j] = -500000000 + j * (1000000000 / points);
        f.xy[2 * j + 1] = 0;
    }
    f.serial = 1;
    return f;
}

TEST(OutputStage, RepeatsTheFrameAtThePointRate)
{
    IdnResponder unit;
    OutputStage stage;
    OptimiserSettings s;
    s.pointRate = 20000;
    stage.setSettings(s);
    stage.frameToFill() = Line(200);
    stage.publishFrame();
    IdnDevice d;
    d.address = unit.address();
    EXPECT_EQ(stage.state(), LinkState::Disarmed);
    ASSERT_TRUE(stage.arm(std::make_unique<IdnDriver>(d)));
    ASSERT_TRUE(stage.device());
    EXPECT_EQ(stage.device()->type, QStringLiteral("IDN"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t points = stage.pointsSent();
    stage.disarm();
    // 500 ms at 20 000 points a second, give or take a frame and the start.
    EXPECT_NEAR(double(points), 10000.0, 1500.0);
    EXPECT_GE(stage.framesSent(), 20u);
    EXPECT_FALSE(stage.armed());
    EXPECT_FALSE(stage.device());
    EXPECT_TRUE(unit.waitFor([&] { return unit.closeReceived(); }));
}

TEST(OutputStage, LosingTheDeviceEndsInFailureAndTheCloseIsTried)
{
    auto unit = std::make_unique<IdnResponder>();
    OutputStage stage;
    stage.frameToFill() = Line(300);
    stage.publishFrame();
    IdnDevice d;
    d.address = unit->address();
    ASSERT_TRUE(stage.arm(std::make_unique<IdnDriver>(d)));
    ASSERT_TRUE(unit->waitFor([&] { return unit->streamCount() > 3; }));
    unit.reset(); // the device goes away: its port answers "unreachable"
    for (int i = 0; i < 200 && stage.state() != LinkState::Failed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(stage.state(), LinkState::Failed);
    EXPECT_FALSE(stage.failure().isEmpty());
    EXPECT_FALSE(stage.device());
    stage.disarm();
    EXPECT_FALSE(stage.armed());
}

// A pass longer than the 24-bit duration field holds goes out as consecutive
// chunks that keep every sample and the whole duration.
TEST(IdnDriverChunks, PassLongerThanTheDurationFieldIsSplit)
{
    IdnResponder unit;
    IdnDevice d;
    d.address = unit.address();
    IdnDriver driver(d);
    QString error;
    ASSERT_TRUE(driver.open(error));
    const std::vector<DevicePoint> points(3000, DevicePoint{1, 2, 3, 4, 5});
    const uint32_t duration = 40000000; // 40 s
    ASSERT_TRUE(driver.send(points, duration, error));
    ASSERT_TRUE(unit.waitFor([&] { return unit.chunkDurations().size() == 3; }));
    uint64_t total = 0;
    for (uint32_t part : unit.chunkDurations()) {
        EXPECT_LE(part, idn::MaxDurationMicros);
        total += part;
    }
    EXPECT_NEAR(double(total), duration, 3.0);
    std::size_t samples = 0;
    for (const auto& p : unit.stream())
        if (p[0] == idn::ChannelMessage) {
            const bool config = (p[6] & 0x40) && p[7] != idn::ChunkFrameSequelFragment;
            const std::size_t head = 12 + (config ? idn::ConfigBytes : 0) + (p[7] == idn::ChunkFrameSequelFragment ? 0 : 4);
            samples += (p.size() - head) / idn::SampleBytes;
        }
    EXPECT_EQ(samples, points.size());
    driver.close();
    EXPECT_TRUE(unit.waitFor([&] { return unit.closeReceived(); }));
}

TEST(OutputStage, NoThreadWhileDisarmed)
{
    OutputStage stage;
    EXPECT_FALSE(stage.armed());
    EXPECT_EQ(stage.threadCpuSeconds(), 0.0);
    stage.disarm(); // harmless
    EXPECT_EQ(stage.state(), LinkState::Disarmed);
}

} // namespace
