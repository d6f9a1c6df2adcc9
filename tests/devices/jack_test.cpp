// The JACK driver against a private JACK server with the dummy back end: the
// samples a recording client gets are the optimised stream with the options
// applied, a dry ring gives blanked centre points and counts them, and a
// server that goes away ends the stream with a text.
#ifdef ORV_HAVE_JACK
#include "devices/jack_driver.h"
#include "devices/output_stage.h"
#include "support/jack_server.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

TEST(JackMapping, OptionsAsTheyReachThePorts)
{
    // Positions are divided by 32768 and colours by 255: 16384 gives 0.5, -8192 gives -0.25 and 51
    // gives 0.2.
    const DevicePoint p{16384, -8192, 255, 51, 0};
    struct Case {
        const char* what;
        JackOutputOptions o;
        std::array<float, 5> expected;
    };
    JackOutputOptions plain, swapped, inverted, scaled, onOff;
    swapped.swapAxes = true;
    inverted.invertX = inverted.invertY = true;
    // One percentage per port in the order x, y, red, green, blue: 50 % takes x from 0.5 to 0.25,
    // and 10 % takes red from 1.0 to 0.1.
    scaled.scalePercent = {50, 100, 10, 100, 0};
    // Any level above 0 becomes full, so green at 51 goes to 1.0 while blue at 0 stays dark.
    onOff.colourOnOff = true;
    const Case cases[] = {
        {"analogue levels", plain, {0.5f, -0.25f, 1.0f, 0.2f, 0.0f}},
        {"axes swapped", swapped, {-0.25f, 0.5f, 1.0f, 0.2f, 0.0f}},
        {"both inverted", inverted, {-0.5f, 0.25f, 1.0f, 0.2f, 0.0f}},
        {"scaled per port", scaled, {0.25f, -0.25f, 0.1f, 0.2f, 0.0f}},
        {"colour on or off", onOff, {0.5f, -0.25f, 1.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const auto s = JackMapping(c.o).samples(p);
        for (int i = 0; i < JackChannels; ++i)
            EXPECT_NEAR(s[std::size_t(i)], c.expected[std::size_t(i)], 1e-6) << c.what << " port " << JackPortNames[i];
    }
    // The full range reaches -1 .. just under 1; blanked at the centre is silence.
    EXPECT_EQ(JackMapping(plain).samples(DevicePoint{-32768, 32767, 0, 0, 0})[0], -1.0f);
    EXPECT_LT(JackMapping(plain).samples(DevicePoint{-32768, 32767, 0, 0, 0})[1], 1.0f);
    // Inverting a zero may give -0.0, which compares equal to 0.0, so the exact comparison holds
    // either way.
    EXPECT_EQ(JackMapping(inverted).samples(DevicePoint{}), (std::array<float, 5>{}));
}

TEST(SpscRing, KeepsOrderAndLosesNothingBetweenTwoThreads)
{
    // The capacity is rounded up to a power of two: 1000 asked for, 1024 given.
    SpscRing<DevicePoint> ring(1000);
    EXPECT_EQ(ring.capacity(), 1024u);
    // About 195 times the capacity, so the positions wrap round many times during the run.
    constexpr int Total = 200000;
    std::thread producer([&] {
        // 37 does not divide 1024, so batches come to lie across the end of the ring. The last
        // batch is a short one of 15 points.
        DevicePoint batch[37];
        for (int next = 0; next < Total;) {
            int n = 0;
            // Each point carries its running number, the low 16 bits in x and the rest in y: 70000
            // is stored as x = 4464, y = 1.
            for (; n < 37 && next + n < Total; ++n)
                batch[n] = DevicePoint{int16_t(next + n), int16_t((next + n) >> 16), 0, 0, 0};
            std::size_t put = 0;
            // A full ring takes only part of a batch or nothing, so the rest is offered again
            // until the consumer has made room.
            while (put < std::size_t(n))
                put += ring.write(batch + put, std::size_t(n) - put);
            next += n;
        }
    });
    int expected = 0;
    while (expected < Total) {
        const std::size_t n = ring.available();
        for (std::size_t j = 0; j < n; ++j, ++expected) {
            const DevicePoint& p = ring.at(j);
            // The casts to uint16_t keep a negative x from spreading its sign over the high half:
            // 40000 is stored as -25536 and must read back as 40000.
            ASSERT_EQ(uint16_t(p.x) | int(uint16_t(p.y)) << 16, expected);
        }
        // Given back only after all n points were read in place; sooner, the producer could
        // overwrite points still being checked.
        ring.consume(n);
    }
    // Joined first, so that no write can still be under way when the ring is checked for being
    // empty.
    producer.join();
    EXPECT_EQ(ring.available(), 0u);
}

class JackOutput : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests below may rely on a
    // running server.
    void SetUp() override { ASSERT_TRUE(server.running()) << "jackd did not start (tools/deps.sh installs jackd2): " << server.log(); }
    JackOutputOptions options() const
    {
        // Names the fixture's own server, so that the driver does not join another JACK server on
        // the machine.
        JackOutputOptions o;
        o.server = server.name();
        return o;
    }
    JackTestServer server;
};

TEST_F(JackOutput, TheServerShowsItsRateAndPlaybackPorts)
{
    const JackServerInfo info = ProbeJackServer(server.name());
    EXPECT_TRUE(info.running);
    EXPECT_EQ(info.sampleRate, 48000);
    EXPECT_EQ(info.playbackPorts,
              (std::vector<std::string>{"system:playback_1", "system:playback_2", "system:playback_3",
                                        "system:playback_4", "system:playback_5"}));
    EXPECT_FALSE(ProbeJackServer(server.name() + "-nobody").running);
}

// A closed square: the fifth corner repeats the first. Green is 255 at each point while red rises
// from 0 to 200 and blue falls from 255 to 95, so the points can be told apart by colour and none
// is dark.
OutputFrame Square()
{
    OutputFrame f;
    const int32_t corners[5][2] = {{-400000000, -400000000}, {400000000, -400000000}, {400000000, 400000000},
                                   {-400000000, 400000000}, {-400000000, -400000000}};
    f.count = 5;
    for (int j = 0; j < 5; ++j) {
        f.xy[2 * j] = corners[j][0];
        f.xy[2 * j + 1] = corners[j][1];
        f.attr[j] = EncodeAttr(PointColour{uint8_t(50 * j), 255, uint8_t(255 - 40 * j), false});
    }
    f.serial = 1;
    return f;
}

// The recorded samples are the optimised passes over the frame, sample for
// sample, with the options applied the way a scanner amplifier sees them.
TEST_F(JackOutput, TheRecordedSamplesAreTheStream)
{
    struct Case {
        const char* what;
        bool swap, invertX, onOff;
        int scaleX;
    };
    for (const Case c : {Case{"as it comes", false, false, false, 100}, Case{"swapped, X inverted, half size, on/off", true, true, true, 50}}) {
        SCOPED_TRACE(c.what);
        // Made before the driver, because the driver's options must name the recorder's ports to
        // connect to.
        JackRecorder recorder(server.name(), 48000);
        ASSERT_TRUE(recorder.ok());
        JackOutputOptions o = options();
        o.swapAxes = c.swap;
        o.invertX = c.invertX;
        o.colourOnOff = c.onOff;
        o.scalePercent[0] = c.scaleX;
        for (int i = 0; i < JackChannels; ++i)
            o.connectTo[std::size_t(i)] = recorder.port(i);
        // The stage takes ownership of the driver, so the test keeps a share of the counters to
        // read them after the disarm.
        auto counters = std::make_shared<JackCounters>();
        OutputStage stage;
        OptimiserSettings s; // asks for 30 000; the server runs at 48 000
        stage.setSettings(s);
        stage.frameToFill() = Square();
        stage.publishFrame();
        ASSERT_TRUE(stage.arm(std::make_unique<JackDriver>(o, counters)));
        // Enough for the comparison below, which needs 4096 + 20 000 = 24 096 samples.
        ASSERT_TRUE(recorder.waitFor([&] { return recorder.recorded() >= 26000; })) << stage.failure().toStdString();
        // Paused before the disarm, so that the blanked end of the stream does not get into the
        // recording.
        recorder.pause();
        EXPECT_EQ(stage.pointRate(), 48000);
        EXPECT_EQ(stage.state(), LinkState::Streaming);
        stage.disarm();
        EXPECT_EQ(counters->drySamples.load(), 0u) << "the ring never ran dry while the stream ran";

        // The expected passes must be made for the rate the stream really ran at, not for the one
        // the settings asked for.
        s.pointRate = 48000;
        std::vector<DevicePoint> expected;
        OptimisedFrame pass;
        DevicePoint from{};
        // The search below stops before 8000 and 20 000 samples are compared from there, so fewer
        // than 28 000 are ever read.
        while (expected.size() < 30000) {
            Optimise(Square(), s, from, pass);
            expected.insert(expected.end(), pass.points.begin(), pass.points.end());
            // Each pass starts where the one before ended, with the colours at zero; the very
            // first starts dark at the centre. Otherwise the way into the frame would differ from
            // the stream's.
            from = DevicePoint{pass.points.back().x, pass.points.back().y, 0, 0, 0};
        }
        // Worked out apart from JackMapping, in the order swap, invert, scale, so invertX and
        // scaleX act on what leaves by the first port. With the second case's options the point
        // (16384, -8192) becomes (-0.25, 0.5) by the swap, then x is inverted to 0.25 and halved
        // to 0.125.
        const auto sample = [&](const DevicePoint& p) {
            float x = p.x / 32768.0f, y = p.y / 32768.0f;
            if (c.swap)
                std::swap(x, y);
            if (c.invertX)
                x = -x;
            x *= c.scaleX / 100.0f;
            const auto level = [&](uint8_t v) { return c.onOff ? (v ? 1.0f : 0.0f) : v / 255.0f; };
            return std::array<float, 5>{x, y, level(p.r), level(p.g), level(p.b)};
        };
        const auto recordedAt = [&](std::size_t j) {
            std::array<float, 5> v;
            for (int i = 0; i < JackChannels; ++i)
                v[std::size_t(i)] = recorder.channel(i)[j];
            return v;
        };
        const auto same = [](const std::array<float, 5>& a, const std::array<float, 5>& b) {
            for (int i = 0; i < JackChannels; ++i)
                if (std::fabs(a[std::size_t(i)] - b[std::size_t(i)]) > 1e-6)
                    return false;
            return true;
        };
        // The first periods after the connection may come before the server
        // orders the two clients; from 4096 samples on, find where in the
        // stream the recording stands, then compare 20 000 samples.
        const std::size_t r = 4096;
        ASSERT_LT(r + 20000, recorder.recorded());
        std::size_t e = 0;
        // 64 samples in a row have to agree, since a single one can occur at many places in the
        // stream, for instance where points repeat at a corner.
        const auto matchesAt = [&](std::size_t at) {
            for (std::size_t k = 0; k < 64; ++k)
                if (!same(sample(expected[at + k]), recordedAt(r + k)))
                    return false;
            return true;
        };
        while (e < 8000 && !matchesAt(e))
            ++e;
        ASSERT_LT(e, 8000u) << "the recording is not the stream";
        for (std::size_t j = 0; j < 20000; ++j) {
            const auto want = sample(expected[e + j]), got = recordedAt(r + j);
            for (int i = 0; i < JackChannels; ++i)
                ASSERT_NEAR(got[std::size_t(i)], want[std::size_t(i)], 1e-6) << "sample " << j << " port " << JackPortNames[i];
        }
    }
}

TEST_F(JackOutput, ADryRingGivesBlankedCentrePointsAndCountsThem)
{
    JackRecorder recorder(server.name(), 48000);
    ASSERT_TRUE(recorder.ok());
    JackOutputOptions o = options();
    for (int i = 0; i < JackChannels; ++i)
        o.connectTo[std::size_t(i)] = recorder.port(i);
    auto counters = std::make_shared<JackCounters>();
    // Driven directly, without an OutputStage: nothing refills the ring, so it must run dry after
    // the points sent below.
    JackDriver driver(o, counters);
    QString error;
    ASSERT_TRUE(driver.open(error)) << error.toStdString();
    EXPECT_EQ(driver.pointRate(30000), 48000);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(counters->drySamples.load(), 0u) << "silence before the first point is no miss";
    std::vector<DevicePoint> lit(300, DevicePoint{10000, -10000, 255, 255, 255});
    DriverRoom room;
    ASSERT_TRUE(driver.room(room, error));
    ASSERT_GE(room.points, lit.size());
    ASSERT_TRUE(driver.send(lit, 0, error));
    // 4800 samples are a tenth of a second at 48 000. At most 300 of them are lit, which leaves
    // about 4500 dry ones; the limit of 4000 allows for the server working in whole periods.
    const std::size_t before = recorder.recorded();
    ASSERT_TRUE(recorder.waitFor([&] { return recorder.recorded() > before + 4800; }));
    EXPECT_GT(counters->drySamples.load(), 4000u);
    // The count goes on while the details are made: any thousand it passed meanwhile.
    const std::size_t dryBefore = counters->drySamples.load();
    const QString details = driver.linkDetails();
    const std::size_t dryAfter = counters->drySamples.load();
    bool saysTheCount = false;
    // With 4700 before and 5100 after, for example, a text with either 4 or 5 in it is accepted.
    for (std::size_t k = dryBefore / 1000; k <= dryAfter / 1000; ++k)
        saysTheCount = saysTheCount || details.contains(QString::number(k));
    EXPECT_TRUE(saysTheCount) << details.toStdString();
    // After the 300 lit points: only the blanked centre.
    std::size_t firstLit = 0;
    // Channel 2 is red: 1.0 for the lit points and 0 for the silence before them.
    while (firstLit < recorder.recorded() && recorder.channel(2)[firstLit] == 0.0f)
        ++firstLit;
    // Makes sure that all 300 lit samples and at least one after them were recorded, or the last
    // loop would check nothing.
    ASSERT_LT(firstLit + 300, recorder.recorded());
    for (std::size_t j = firstLit; j < firstLit + 300; ++j)
        ASSERT_EQ(recorder.channel(2)[j], 1.0f) << j;
    for (std::size_t j = firstLit + 300; j < recorder.recorded(); ++j)
        for (int i = 0; i < JackChannels; ++i)
            ASSERT_EQ(recorder.channel(i)[j], 0.0f) << j;
    driver.close();
}

TEST_F(JackOutput, AServerThatGoesAwayEndsTheStreamWithAText)
{
    OutputStage stage;
    stage.frameToFill() = Square();
    stage.publishFrame();
    ASSERT_TRUE(stage.arm(std::make_unique<JackDriver>(options())));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(stage.state(), LinkState::Streaming) << stage.failure().toStdString();
    server.stop();
    // The loss is noticed on another thread, so the state is polled, for about two seconds at the
    // least before giving up.
    for (int i = 0; i < 400 && stage.state() != LinkState::Failed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(stage.state(), LinkState::Failed);
    EXPECT_EQ(stage.failure(), QStringLiteral("Сервер JACK остановлен"));
    // Disarming after the failure must not hang waiting for a server that no longer exists.
    const auto t0 = std::chrono::steady_clock::now();
    stage.disarm();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

// Without a server, open() must return false and give the reason as a text for the user.
TEST(JackNoServer, OpeningSaysSo)
{
    JackOutputOptions o;
    o.server = "orv-test-no-such-server";
    JackDriver driver(o);
    QString error;
    EXPECT_FALSE(driver.open(error));
    EXPECT_EQ(error, QStringLiteral("Сервер JACK не запущен"));
}

} // namespace
#endif
