// The Ether Dream driver where a stream goes wrong or changes, decoded from
// what the DAC emulator drew: a rate change never lets the buffer run dry, a
// reply too many stops the stream before any lit jump is drawn, and the end
// draws blanked points before the stop.
#include "devices/ether_dream_driver.h"
#include "devices/output_stage.h"
#include "support/ether_dream_emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using namespace etherdream;
using Clock = std::chrono::steady_clock;
using Played = EtherDreamEmulator::Played;

bool Lit(const WirePoint& w)
{
    return w.r != 0 || w.g != 0 || w.b != 0;
}

// The longest step between two points drawn one after the other with the beam on.
int LongestLitJump(const std::vector<Played>& drawn)
{
    int longest = 0;
    for (std::size_t j = 1; j < drawn.size(); ++j) {
        const WirePoint& a = drawn[j - 1].point;
        const WirePoint& b = drawn[j].point;
        if (Lit(a) && Lit(b))
            longest = std::max({longest, std::abs(a.x - b.x), std::abs(a.y - b.y)});
    }
    return longest;
}

// Steps longer than this with the beam on are jumps, not the picture.
constexpr int LitJump = 2 * OptimiserSettings{}.litStep;

OutputFrame Square()
{
    OutputFrame f;
    const int32_t c[4][2] = {{-600000000, -600000000}, {600000000, -600000000}, {600000000, 600000000}, {-600000000, 600000000}};
    f.count = 200;
    for (int j = 0; j < f.count; ++j) {
        const int side = j / 50, k = j % 50;
        const auto& a = c[side];
        const auto& b = c[(side + 1) % 4];
        f.xy[2 * j] = a[0] + int32_t(int64_t(b[0] - a[0]) * k / 50);
        f.xy[2 * j + 1] = a[1] + int32_t(int64_t(b[1] - a[1]) * k / 50);
    }
    f.serial = 1;
    return f;
}

// The rate typed first and then the whole value, and the big steps either
// way: the points made at the old rate drain at the old rate, the new ones at
// the new, and the room is reckoned from both.
TEST(EtherDreamRateChange, NeverLetsTheBufferRunDry)
{
    struct Case {
        const char* what;
        int from;
        std::vector<int> to; // set one after the other, 5 ms apart
    };
    const Case cases[] = {
        {"30 000 down to 1 000", 30000, {1000}},
        {"the first digit, then the whole value", 30000, {1000, 20000}},
        {"1 000 up to 100 000", 1000, {100000}},
        {"100 000 down to 1 000", 100000, {1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EtherDreamEmulator dac;
        OutputStage stage;
        OptimiserSettings s;
        s.pointRate = c.from;
        stage.setSettings(s);
        stage.frameToFill() = Square();
        stage.publishFrame();
        ASSERT_TRUE(stage.arm(std::make_unique<EtherDreamDriver>(dac.dac())));
        ASSERT_TRUE(dac.waitFor([&] { return dac.status().playback == uint8_t(Playback::Playing); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        for (const int rate : c.to) {
            s.pointRate = rate;
            stage.setSettings(s);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const uint32_t last = uint32_t(c.to.back());
        ASSERT_TRUE(dac.waitFor([&] { return dac.currentRate() == last; }, 2000)) << stage.failure().toStdString();
        // A while at the new rate, then count what was drawn at it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(stage.state(), LinkState::Streaming) << stage.failure().toStdString();
        EXPECT_EQ(dac.underruns(), 0);
        EXPECT_GT(dac.minFullnessPlaying(), 0u) << "the buffer ran dry";
        EXPECT_EQ(dac.overflowsRefused(), 0);
        const auto drawn = dac.played();
        const auto atNew = std::count_if(drawn.begin(), drawn.end(), [&](const Played& p) { return p.rate == last; });
        EXPECT_GT(double(atNew), 0.25 * last) << "300 ms at the new rate";
        EXPECT_LE(LongestLitJump(drawn), LitJump);
        stage.disarm();
    }
}

// A reply nobody asked for, one naming a data command among data commands,
// and a command answered twice: the program cannot know any more what the DAC
// took, so it stops the DAC at once, before anything it lost would be drawn.
TEST(EtherDreamReplies, AReplyTooManyStopsTheStreamBeforeALitJump)
{
    struct Case {
        const char* what;
        void (*fault)(EtherDreamEmulator&);
    };
    const Case cases[] = {
        {"an unsolicited reply to a data command", [](EtherDreamEmulator& d) { d.unsolicitedReply(Data); }},
        {"an unsolicited reply to a ping", [](EtherDreamEmulator& d) { d.unsolicitedReply(Ping); }},
        {"a data command answered twice", [](EtherDreamEmulator& d) { d.doubleNextDataReply(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EtherDreamEmulator dac;
        OutputStage stage;
        OptimiserSettings s;
        stage.setSettings(s);
        stage.frameToFill() = Square();
        stage.publishFrame();
        ASSERT_TRUE(stage.arm(std::make_unique<EtherDreamDriver>(dac.dac())));
        ASSERT_TRUE(dac.waitFor([&] { return dac.status().playback == uint8_t(Playback::Playing); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        c.fault(dac);
        ASSERT_TRUE(dac.waitFor([&] { return stage.state() == LinkState::Failed; }, 2000));
        EXPECT_EQ(stage.failure(), QStringLiteral("Связь с ЦАП потеряна: ЦАП ответил не по протоколу"));
        ASSERT_TRUE(dac.waitFor([&] { return dac.status().emergencyStop(); }));
        stage.disarm();
        EXPECT_EQ(dac.commands().back(), EmergencyStop);
        // Every point the DAC took is the stream in order (none lost on the
        // way), and it drew no jump.
        OptimisedFrame first, next;
        Optimise(Square(), s, DevicePoint{}, first);
        Optimise(Square(), s, first.points.back(), next);
        std::vector<DevicePoint> expected = first.points;
        const auto took = dac.points();
        while (expected.size() < took.size())
            expected.insert(expected.end(), next.points.begin(), next.points.end());
        for (std::size_t j = 0; j < took.size(); ++j) {
            ASSERT_EQ(took[j].x, expected[j].x) << j;
            ASSERT_EQ(took[j].y, expected[j].y) << j;
            ASSERT_EQ(took[j].r, expected[j].r * 257) << j;
        }
        EXPECT_LE(LongestLitJump(dac.played()), LitJump);
        EXPECT_EQ(dac.stops().size(), 1u);
    }
}

// Disarming, and ending the program with the output armed (the stage goes with
// it), at slow, usual and fast rates: the DAC draws blanked points where the
// beam stands before the stop ends the stream, and the stop comes soon.
TEST(EtherDreamEnd, TheDacDrawsBlankedPointsBeforeTheStop)
{
    struct Case {
        const char* what;
        int rate;
        bool destroy;
    };
    const Case cases[] = {{"disarm at 30 000", 30000, false},
                          {"disarm at 1 000", 1000, false},
                          {"disarm at 100 000", 100000, false},
                          {"exit at 30 000", 30000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EtherDreamEmulator dac;
        auto stage = std::make_unique<OutputStage>();
        OptimiserSettings s;
        s.pointRate = c.rate;
        stage->setSettings(s);
        stage->frameToFill() = Square();
        stage->publishFrame();
        ASSERT_TRUE(stage->arm(std::make_unique<EtherDreamDriver>(dac.dac())));
        ASSERT_TRUE(dac.waitFor([&] { return dac.status().playback == uint8_t(Playback::Playing); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto before = Clock::now();
        if (c.destroy)
            stage.reset();
        else
            stage->disarm();
        const auto took = Clock::now() - before;
        EXPECT_LT(took, std::chrono::milliseconds(250)) << "the stop waits at most the buffer's tenth of a second";
        EXPECT_EQ(dac.commands().back(), Stop);
        const auto stops = dac.stops();
        ASSERT_EQ(stops.size(), 1u);
        const auto drawn = dac.played();
        ASSERT_GE(stops[0], 16u);
        // The last points before the stop are blanked, where the last lit point was.
        const std::size_t blanked = std::size_t(
            std::find_if(drawn.rbegin() + std::ptrdiff_t(drawn.size() - stops[0]), drawn.rend(),
                         [](const Played& p) { return Lit(p.point); })
            - (drawn.rbegin() + std::ptrdiff_t(drawn.size() - stops[0])));
        EXPECT_GE(blanked, 16u);
        EXPECT_EQ(drawn.size(), stops[0]) << "nothing drawn after the stop";
        EXPECT_EQ(dac.underruns(), 0);
        EXPECT_LE(LongestLitJump(drawn), LitJump);
    }
}

} // namespace
