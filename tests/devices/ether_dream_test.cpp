// The Ether Dream driver against a DAC emulator on the loopback network: the
// words on the wire, discovery by broadcast, the command sequence of a
// stream, the points themselves, the buffer kept filled and never
// overfilled, rate changes, recovery from NAKs, an emergency stop, an
// under-run and a lost connection, each ending with a text and blanked
// output.
#include "devices/ether_dream_driver.h"
#include "devices/output_stage.h"
#include "support/ether_dream_emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using namespace etherdream;

TEST(EtherDreamWire, StatusAndBroadcastAreLittleEndianAsPublished)
{
    // A broadcast written out by hand from the published layout.
    const std::vector<uint8_t> bytes = {
        0x00, 0x11, 0x22, 0x33, 0x44, 0x55, // MAC
        0x02, 0x00,                         // hardware revision 2
        0x1E, 0x00,                         // software revision 30
        0x07, 0x07,                         // buffer capacity 1799
        0xA0, 0x86, 0x01, 0x00,             // maximum point rate 100 000
        0x00, 0x03, 0x02, 0x01,             // protocol, light engine (emergency stop), playback (playing), source
        0x01, 0x00, 0x02, 0x00, 0x00, 0x80, // light engine, playback and source flags
        0xE8, 0x03,                         // fullness 1000
        0x30, 0x75, 0x00, 0x00,             // point rate 30 000
        0x78, 0x56, 0x34, 0x12,             // point count
    };
    const auto b = ParseBroadcast(bytes);
    ASSERT_TRUE(b);
    EXPECT_EQ(MacText(b->mac), "00:11:22:33:44:55");
    EXPECT_EQ(b->hardwareRevision, 2);
    EXPECT_EQ(b->softwareRevision, 30);
    EXPECT_EQ(b->bufferCapacity, 1799);
    EXPECT_EQ(b->maxPointRate, 100000u);
    EXPECT_TRUE(b->status.emergencyStop());
    EXPECT_EQ(b->status.playback, uint8_t(Playback::Playing));
    EXPECT_EQ(b->status.source, 1);
    EXPECT_EQ(b->status.lightEngineFlags, EngineStopByCommand);
    EXPECT_EQ(b->status.playbackFlags, PlaybackUnderflow);
    EXPECT_EQ(b->status.sourceFlags, 0x8000);
    EXPECT_EQ(b->status.bufferFullness, 1000);
    EXPECT_EQ(b->status.pointRate, 30000u);
    EXPECT_EQ(b->status.pointCount, 0x12345678u);
    EXPECT_EQ(WriteBroadcast(*b), bytes);

    // Shorter or longer, no buffer or no rate: not a broadcast.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(ParseBroadcast(std::span(bytes).first(n))) << n;
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ParseBroadcast(longer));
    auto noBuffer = bytes;
    noBuffer[10] = noBuffer[11] = 0;
    EXPECT_FALSE(ParseBroadcast(noBuffer));
    auto noRate = bytes;
    std::fill(noRate.begin() + 12, noRate.begin() + 16, 0);
    EXPECT_FALSE(ParseBroadcast(noRate));
}

TEST(EtherDreamWire, RepliesCommandsAndPoints)
{
    std::vector<uint8_t> reply(ReplyBytes, 0);
    reply[1] = 'd';
    reply[12] = 0x10; // fullness 16 at status offset 10
    struct Case {
        uint8_t code;
        bool ok;
    };
    for (const Case c : {Case{'a', true}, Case{'F', true}, Case{'I', true}, Case{'!', true}, Case{'x', false},
                         Case{0, false}}) {
        reply[0] = c.code;
        const auto r = ParseReply(reply);
        ASSERT_EQ(bool(r), c.ok) << c.code;
        if (r) {
            EXPECT_EQ(r->command, 'd');
            EXPECT_EQ(r->status.bufferFullness, 16);
        }
    }
    reply[0] = 'a';
    EXPECT_FALSE(ParseReply(std::span(reply).first(ReplyBytes - 1)));

    EXPECT_EQ(WriteBegin(30000), (std::vector<uint8_t>{'b', 0, 0, 0x30, 0x75, 0, 0}));
    EXPECT_EQ(WriteQueueRate(100000), (std::vector<uint8_t>{'q', 0xA0, 0x86, 0x01, 0}));
    std::vector<uint8_t> data;
    const DevicePoint points[2] = {{-2, 0x1234, 255, 0, 128}, {0, 0, 0, 0, 0}};
    WriteData(points, true, data);
    const std::vector<uint8_t> expected = {
        'd', 2, 0,                                                   // two points
        0x00, 0x80, 0xFE, 0xFF, 0x34, 0x12, 0xFF, 0xFF, 0x00, 0x00, // rate change, x -2, y, r 65535, g 0
        0x80, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,             // b 128 * 257, intensity, u1, u2
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(data, expected);
}

TEST(EtherDreamDiscovery, FindsTheDacByItsBroadcastAndDropsOtherDatagrams)
{
    EtherDreamListener listener;
    ASSERT_TRUE(listener.open(0)); // a port of the test's own
    EtherDreamEmulator::Options o;
    o.broadcastPort = listener.port();
    o.capacity = 1500;
    o.maxPointRate = 50000;
    EtherDreamEmulator dac(o);
    ASSERT_TRUE(dac.ok());
    UdpSocket other;
    ASSERT_TRUE(other.open(0x7F000001, 0));
    const std::vector<uint8_t> junk(35, 0x55);
    other.sendTo(UdpAddress{0x7F000001, listener.port()}, junk);
    ASSERT_TRUE(dac.waitFor([&] {
        listener.readPending();
        return !listener.dacs().empty() && listener.badDatagrams() == 1;
    }));
    ASSERT_EQ(listener.dacs().size(), 1u);
    const EtherDreamDac& d = listener.dacs()[0];
    EXPECT_EQ(d.ip, dac.ip());
    EXPECT_EQ(d.info.mac, dac.mac());
    EXPECT_EQ(d.info.bufferCapacity, 1500);
    EXPECT_EQ(d.info.maxPointRate, 50000u);
    EXPECT_EQ(d.streamAddress().port, 7765);
    // More broadcasts of the same DAC keep one entry; silence forgets it.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    listener.readPending();
    EXPECT_EQ(listener.dacs().size(), 1u);
    dac.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    listener.readPending();
    EXPECT_TRUE(listener.forget(std::chrono::milliseconds(50)));
    EXPECT_TRUE(listener.dacs().empty());
}

OutputFrame Line(int points)
{
    OutputFrame f;
    f.count = points;
    for (int j = 0; j < points; ++j) {
        f.xy[2 * j] = -500000000 + j * (1000000000 / points);
        f.xy[2 * j + 1] = 200000000;
    }
    f.serial = 1;
    return f;
}

// Arms the stage on the DAC with a 200-point line and waits until the DAC plays.
void ArmOn(EtherDreamEmulator& dac, OutputStage& stage, const OptimiserSettings& s)
{
    ASSERT_TRUE(dac.ok());
    stage.setSettings(s);
    stage.frameToFill() = Line(200);
    stage.publishFrame();
    ASSERT_TRUE(stage.arm(std::make_unique<EtherDreamDriver>(dac.dac())));
    ASSERT_TRUE(dac.waitFor([&] { return dac.status().playback == uint8_t(Playback::Playing); }))
        << stage.failure().toStdString();
}

class EtherDreamStream : public ::testing::Test {
protected:
    void arm(int rate = 30000)
    {
        s.pointRate = rate;
        ArmOn(dac, stage, s);
    }
    void waitFailed()
    {
        for (int i = 0; i < 300 && stage.state() != LinkState::Failed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(stage.state(), LinkState::Failed);
    }
    static std::size_t count(const std::vector<uint8_t>& commands, uint8_t c)
    {
        return std::size_t(std::count(commands.begin(), commands.end(), c));
    }
    EtherDreamEmulator dac;
    OptimiserSettings s;
    OutputStage stage;
};

TEST_F(EtherDreamStream, PreparesFillsBeginsStreamsTheFrameAndStops)
{
    arm();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(stage.state(), LinkState::Streaming);
    EXPECT_EQ(stage.pointRate(), 30000);
    stage.disarm();
    ASSERT_TRUE(dac.waitFor([&] { return dac.status().playback == uint8_t(Playback::Idle); }));

    // p, data until the buffer is half full, b, data ..., pings while the
    // blanked end plays, s.
    const std::vector<uint8_t> c = dac.commands();
    ASSERT_GE(c.size(), 5u);
    EXPECT_EQ(c.front(), 'p');
    EXPECT_EQ(c.back(), 's');
    const auto begin = std::find(c.begin(), c.end(), uint8_t('b'));
    ASSERT_NE(begin, c.end());
    EXPECT_EQ(count(c, 'b'), 1u);
    EXPECT_EQ(count(c, 'p'), 1u);
    EXPECT_TRUE(std::all_of(c.begin() + 1, begin, [](uint8_t x) { return x == 'd'; }));
    const auto pings = std::find(begin, c.end(), uint8_t('?'));
    EXPECT_TRUE(std::all_of(begin + 1, pings, [](uint8_t x) { return x == 'd'; }));
    EXPECT_TRUE(std::all_of(pings, c.end() - 1, [](uint8_t x) { return x == '?'; }));
    EXPECT_EQ(dac.currentRate(), 0u + 30000);

    // The buffer was never asked to hold more than it can, and never ran dry while it played.
    EXPECT_EQ(dac.overflowsRefused(), 0);
    EXPECT_LE(dac.maxFullness(), 1799u);
    EXPECT_GE(dac.maxFullness(), 1700u) << "kept filled";
    EXPECT_EQ(dac.underruns(), 0);
    EXPECT_GT(dac.minFullnessPlaying(), 0u);
    // 600 ms at 30 000 points a second, give or take the buffer and the start.
    EXPECT_NEAR(double(dac.pointsPlayed()), 18000.0, 3000.0);

    // The points are the optimised frame, pass after pass, 16-bit colours.
    OptimisedFrame first, next;
    Optimise(Line(200), s, DevicePoint{}, first);
    Optimise(Line(200), s, first.points.back(), next);
    std::vector<DevicePoint> expected = first.points;
    const std::vector<WirePoint> got = dac.points();
    while (expected.size() < got.size())
        expected.insert(expected.end(), next.points.begin(), next.points.end());
    // The end: blanked points where the beam stands, then the stop.
    std::size_t blankTail = 0;
    while (blankTail < got.size() && got[got.size() - 1 - blankTail].r == 0 && got[got.size() - 1 - blankTail].g == 0
           && got[got.size() - 1 - blankTail].b == 0)
        ++blankTail;
    EXPECT_GE(blankTail, 16u);
    for (std::size_t j = 0; j + blankTail < got.size(); ++j) {
        ASSERT_EQ(got[j].x, expected[j].x) << j;
        ASSERT_EQ(got[j].y, expected[j].y) << j;
        ASSERT_EQ(got[j].r, expected[j].r * 257) << j;
        ASSERT_EQ(got[j].g, expected[j].g * 257) << j;
        ASSERT_EQ(got[j].b, expected[j].b * 257) << j;
        ASSERT_EQ(got[j].control, 0) << j;
    }
}

TEST_F(EtherDreamStream, ARateChangeIsQueuedAndTakenAtTheFirstNewPoint)
{
    arm(30000);
    s.pointRate = 45000;
    stage.setSettings(s);
    ASSERT_TRUE(dac.waitFor([&] { return dac.currentRate() == 45000; }));
    EXPECT_EQ(stage.pointRate(), 45000);
    s.pointRate = 100000;
    stage.setSettings(s);
    ASSERT_TRUE(dac.waitFor([&] { return dac.currentRate() == 100000; }));
    stage.disarm();
    const auto c = dac.commands();
    EXPECT_EQ(count(c, 'q'), 2u);
    const auto points = dac.points();
    EXPECT_EQ(std::count_if(points.begin(), points.end(), [](const WirePoint& w) { return w.control & PointRateChange; }), 2);
    EXPECT_EQ(dac.underruns(), 0);
    EXPECT_EQ(dac.overflowsRefused(), 0);
}

TEST(EtherDreamRate, TheDacsMaximumBoundsThePointRate)
{
    EtherDreamEmulator::Options o;
    o.maxPointRate = 20000;
    EtherDreamEmulator dac(o);
    EtherDreamDriver driver(dac.dac());
    EXPECT_EQ(driver.pointRate(30000), 20000);
    EXPECT_EQ(driver.pointRate(12000), 12000);
}

// A NAK is answered by what the status shows: a full buffer waits and sends
// again, a DAC that fell back to idle is prepared again, and the stream goes on.
TEST(EtherDreamNak, RecoversByTheStateTheStatusShows)
{
    struct Case {
        const char* what;
        uint8_t code;
        bool dropToIdle;
        std::size_t prepares;
    };
    const Case cases[] = {{"full", NakFull, false, 1}, {"invalid while playing", NakInvalid, false, 1},
                          {"invalid, fell back to idle", NakInvalid, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EtherDreamEmulator dac;
        OutputStage stage;
        ArmOn(dac, stage, OptimiserSettings{});
        const std::size_t before = dac.points().size();
        dac.nakNextData(c.code, c.dropToIdle);
        ASSERT_TRUE(dac.waitFor([&] { return dac.points().size() > before + 3000; })) << stage.failure().toStdString();
        EXPECT_EQ(stage.state(), LinkState::Streaming);
        EXPECT_EQ(dac.status().playback, uint8_t(Playback::Playing));
        stage.disarm();
        const auto commands = dac.commands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), uint8_t('p')), std::ptrdiff_t(c.prepares));
        EXPECT_EQ(std::count(commands.begin(), commands.end(), uint8_t('b')), std::ptrdiff_t(c.prepares));
        EXPECT_EQ(dac.underruns(), 0);
    }
}

TEST_F(EtherDreamStream, AnEmergencyStopEndsTheStreamAndArmingAgainClearsIt)
{
    arm();
    dac.emergencyStop(true);
    waitFailed();
    EXPECT_TRUE(stage.failure().startsWith(QStringLiteral("Аварийная остановка ЦАП"))) << stage.failure().toStdString();
    stage.disarm();
    // While the stop input is held, arming says so and sends nothing to draw.
    ASSERT_TRUE(stage.arm(std::make_unique<EtherDreamDriver>(dac.dac())));
    waitFailed();
    EXPECT_TRUE(stage.failure().contains(QStringLiteral("аварийной остановке"))) << stage.failure().toStdString();
    stage.disarm();
    // Released: the user's next arm clears the stop and streams.
    dac.releaseStopInput();
    const std::size_t before = dac.commands().size();
    arm();
    EXPECT_EQ(stage.state(), LinkState::Streaming);
    const auto c = dac.commands();
    EXPECT_EQ(std::find(c.begin() + std::ptrdiff_t(before), c.end(), uint8_t('c')) - c.begin(), std::ptrdiff_t(before));
}

TEST_F(EtherDreamStream, AnUnderrunEndsTheStreamWithAText)
{
    arm();
    // The DAC ran dry (as behind a stalled host): idle, with the under-run flag.
    dac.forceUnderrun();
    waitFailed();
    EXPECT_TRUE(stage.failure().contains(QStringLiteral("опустел"))) << stage.failure().toStdString();
    stage.disarm();
    EXPECT_EQ(dac.status().playback, uint8_t(Playback::Idle));
}

// The text says why in the interface's language, the system's reasons too.
TEST(EtherDreamLink, ALostLinkEndsTheStreamWithARussianText)
{
    struct Case {
        const char* what;
        void (EtherDreamEmulator::*fault)();
        std::vector<QString> whys; // the socket may see any of them first
    };
    const Case cases[] = {
        {"closed by the DAC", &EtherDreamEmulator::dropClient,
         {QStringLiteral("соединение закрыто устройством"), QStringLiteral("соединение сброшено"),
          QStringLiteral("соединение разорвано")}},
        {"no reply", &EtherDreamEmulator::stopAnswering, {QStringLiteral("нет ответа")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EtherDreamEmulator dac;
        OutputStage stage;
        ArmOn(dac, stage, OptimiserSettings{});
        (dac.*c.fault)();
        ASSERT_TRUE(dac.waitFor([&] { return stage.state() == LinkState::Failed; }, 3000));
        const QString text = stage.failure();
        EXPECT_TRUE(std::any_of(c.whys.begin(), c.whys.end(), [&](const QString& why) {
            return text == QStringLiteral("Связь с ЦАП потеряна: ") + why;
        })) << text.toStdString();
        stage.disarm();
        EXPECT_FALSE(stage.armed());
    }
}

TEST_F(EtherDreamStream, AReplyOutOfStepSendsTheEmergencyStopAndEndsTheStream)
{
    arm();
    dac.garbleNextReply();
    waitFailed();
    EXPECT_EQ(stage.failure(), QStringLiteral("Связь с ЦАП потеряна: ЦАП ответил не по протоколу"));
    ASSERT_TRUE(dac.waitFor([&] { return dac.status().emergencyStop(); }));
    const auto c = dac.commands();
    EXPECT_EQ(c.back(), EmergencyStop);
    EXPECT_EQ(dac.status().playback, uint8_t(Playback::Idle));
    stage.disarm();
}

TEST_F(EtherDreamStream, ASecondHostIsTurnedAwayWithATextWhileTheFirstStreams)
{
    arm();
    EtherDreamDriver second(dac.dac());
    QString error;
    EXPECT_FALSE(second.open(error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(dac.waitFor([&] { return dac.clientsTurnedAway() == 1; }));
    EXPECT_EQ(stage.state(), LinkState::Streaming);
    stage.disarm();
}

TEST(EtherDreamOpen, NoDacAtTheAddressIsATextNotAHang)
{
    EtherDreamDac nobody;
    nobody.ip = 0x7F0000FE;
    nobody.info.bufferCapacity = 1799;
    nobody.info.maxPointRate = 100000;
    EtherDreamDriver driver(nobody);
    QString error;
    EXPECT_FALSE(driver.open(error));
    EXPECT_EQ(error, QStringLiteral("Нет связи с ЦАП 127.0.0.254:7765: соединение отвергнуто"));
}

} // namespace
