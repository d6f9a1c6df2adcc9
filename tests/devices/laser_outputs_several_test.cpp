// Several outputs at once on the loopback network: an IDN unit on the main
// output and an Ether Dream DAC on a further one, each with its own profile;
// the DAC's stream keeps out of its blind zone and its outer rectangle; the
// DAC lost mid-stream stops only its own output while the IDN unit keeps its
// schedule; one stop ends them all.
#include "core/app_settings.h"
#include "devices/laser_outputs.h"
#include "support/ether_dream_emulator.h"
#include "support/idn_responder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// Points the program's settings at a file in a temporary directory that is new for each test, so
// that a device remembered by one test reaches neither the next test nor the user's own settings.
// TearDown puts the former path back.
class SeveralOutputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousSettings = AppSettingsFile();
        SetAppSettingsFile(dir.filePath(QStringLiteral("orv-animator.ini")));
    }
    void TearDown() override { SetAppSettingsFile(previousSettings); }
    QTemporaryDir dir;
    QString previousSettings;
};

// A square lit edge to edge, as the window's thread hands it over.
void HandOverSquare(LaserOutputs& o)
{
    // Four sides of ten steps and the closing point, x and y alternating.
    std::array<int32_t, 2 * 41> xy{};
    std::array<PointAttr, 41> attr{};
    const int32_t e = 900000000;
    const int32_t corners[5][2] = {{-e, -e}, {e, -e}, {e, e}, {-e, e}, {-e, -e}};
    for (int j = 0; j <= 40; ++j) {
        // The limit of 3 keeps the last point on the fourth side: j = 40 gives side 3 and k = 10,
        // which is the starting corner again. j = 25 gives side 2 and k = 5, the middle of the top
        // edge.
        const int side = std::min(j / 10, 3), k = j - side * 10;
        // Divided before multiplying: a side is 1 800 000 000 long, which fits in 32 bits, but ten
        // times that would not.
        xy[std::size_t(2 * j)] = corners[side][0] + (corners[side + 1][0] - corners[side][0]) / 10 * k;
        xy[std::size_t(2 * j + 1)] = corners[side][1] + (corners[side + 1][1] - corners[side][1]) / 10 * k;
        attr[std::size_t(j)] = EncodeAttr(PointColour{255, 255, 255, false});
    }
    o.handOver(41, xy.data(), attr.data());
}

TEST_F(SeveralOutputs, AnIdnUnitAndAnEtherDreamAtOnceTheLostOneStopsAlone)
{
    IdnResponder unit("Left projector");
    LaserOutputs o(0);
    o.scanWaitMs = 150;
    EtherDreamEmulator::Options opt;
    // The emulator has to broadcast to the port the listener really got, so the outputs are made
    // before the DAC.
    opt.broadcastPort = o.etherDreamListener().port();
    EtherDreamEmulator dac(opt);
    o.scan({unit.address()});
    ASSERT_EQ(o.idnDevices().size(), 1u);
    // The listener learns of a DAC only when its broadcasts are read, so each round of the wait
    // reads them.
    ASSERT_TRUE(dac.waitFor([&] {
        o.readBroadcasts();
        return !o.etherDreamListener().dacs().empty();
    }));
    ASSERT_TRUE(o.pick(LaserDeviceKind::Idn, 0));
    // 0 stands for a refusal; further outputs are numbered from 1.
    EXPECT_EQ(o.addOutput(LaserDeviceKind::Idn, 0), 0) << "the main output drives that unit already";
    EXPECT_EQ(o.addOutput(LaserDeviceKind::EtherDream, 5), 0) << "no such DAC";
    const int second = o.addOutput(LaserDeviceKind::EtherDream, 0);
    ASSERT_EQ(second, 1);
    EXPECT_EQ(o.addOutput(LaserDeviceKind::EtherDream, 0), 0) << "one output per device";
    EXPECT_FALSE(o.outputArmed(second)) << "an added output starts disarmed";

    OptimiserSettings mainProfile;
    mainProfile.pointRate = 30000;
    o.setSettings(mainProfile);
    // Another rate than the main output's, so that a mix-up of the two profiles shows in the
    // pointRate() checks below.
    OptimiserSettings dacProfile;
    dacProfile.pointRate = 20000;
    dacProfile.zoneTop = 20000;
    // The corrected corners reach up to y = 32000, well above zoneTop, so the limit must hold for
    // the positions after the correction.
    dacProfile.correction.corners = {DevicePos{-30000, -32000}, {31000, -29000}, {27000, 30000}, {-25000, 32000}};
    // A band from -12000 to 12000 in x, taller than the 16-bit range. The square's top and bottom
    // edges have to cross it, and can do so only blanked.
    const BlindZone blind{{{-12000, -40000}, {12000, -40000}, {12000, 40000}, {-12000, 40000}}, 100};
    dacProfile.blindZones = {blind};
    o.setOutputSettings(second, dacProfile);

    ASSERT_EQ(o.arm(), ArmRefusal::None);
    // arm() starts only the main output; a further one is armed by its own call.
    ASSERT_EQ(o.armOutput(second), ArmRefusal::None);
    HandOverSquare(o);
    ASSERT_TRUE(unit.waitFor([&] { return unit.streamCount() > 10; }));
    ASSERT_TRUE(dac.waitFor([&] { return dac.played().size() > 4000; })) << "the DAC did not draw";
    EXPECT_EQ(o.outputStage(second)->pointRate(), 20000);
    EXPECT_EQ(o.stage().pointRate(), 30000);

    // What the DAC drew: lit only outside the blind zone and under the top.
    int lit = 0;
    for (const auto& p : dac.played()) {
        // Dark points are skipped: the beam may pass through the blind zone as long as it is off.
        if (!(p.point.r || p.point.g || p.point.b))
            continue;
        ++lit;
        ASSERT_LE(p.point.y, 20000);
        ASSERT_FALSE(InsidePolygon(blind.polygon, DevicePos{double(p.point.x), double(p.point.y)}))
            << p.point.x << "," << p.point.y;
    }
    // Without this the loop above would also pass for a stream that was dark throughout.
    EXPECT_GT(lit, 100);

    // The DAC goes away mid-stream: its output stops, the IDN unit draws on.
    const std::size_t before = unit.chunkArrivals().size();
    dac.dropClient();
    ASSERT_TRUE(dac.waitFor([&] { return o.checkLink(); })) << "the lost link was not noticed";
    EXPECT_TRUE(o.outputLost(second));
    EXPECT_FALSE(o.outputArmed(second));
    EXPECT_FALSE(o.linkLost()) << "the main output was not lost";
    EXPECT_TRUE(o.armed());
    // At least 300 ms of frames handed over with the DAC gone, time enough for a stall in the IDN
    // stream to show.
    for (int k = 0; k < 20; ++k) {
        HandOverSquare(o);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    // Copied before the durations, because the unit is still receiving: the other way round, the
    // last arrivals could lack a duration.
    const auto arrivals = unit.chunkArrivals();
    const auto durations = unit.chunkDurations();
    ASSERT_GT(arrivals.size(), before + 10);
    // Each chunk must arrive before the one ahead of it has played out, with 20 ms of tolerance:
    // after a chunk of 10 ms the next may take 30 ms. The comparison begins with the chunks that
    // came after the count was taken.
    for (std::size_t j = before + 1; j < arrivals.size(); ++j)
        EXPECT_LE(arrivals[j] - arrivals[j - 1],
                  std::chrono::microseconds(durations[j - 1]) + std::chrono::milliseconds(20))
            << "a gap in the IDN stream at chunk " << j;

    // One stop for all.
    ASSERT_EQ(o.armOutput(second), ArmRefusal::None) << "armed again by the user";
    o.stop();
    EXPECT_FALSE(o.armed());
    EXPECT_FALSE(o.outputArmed(second));
    EXPECT_TRUE(unit.waitFor([&] { return unit.closeReceived(); }));
    std::vector<int32_t> lateness = o.stage().sendLateness();
    ASSERT_GT(lateness.size(), 20u);
    std::sort(lateness.begin(), lateness.end());
    // The index takes the 99th percentile: of 200 sorted values it is number 198 counted from 0,
    // with one above it. With 100 values or fewer it is simply the largest. The limit is 2 ms.
    EXPECT_LE(lateness[lateness.size() * 99 / 100], 2000) << "p99 of the IDN output's lateness, microseconds";
}

// A DAC that stops answering mid-stream (its driver waits on it): the IDN unit
// keeps its schedule meanwhile, and the one stop still ends both.
TEST_F(SeveralOutputs, AnEtherDreamThatFallsSilentNeverStallsTheIdnUnit)
{
    IdnResponder unit("Steady");
    LaserOutputs o(0);
    o.scanWaitMs = 150;
    EtherDreamEmulator::Options opt;
    opt.broadcastPort = o.etherDreamListener().port();
    EtherDreamEmulator dac(opt);
    o.scan({unit.address()});
    ASSERT_TRUE(dac.waitFor([&] {
        o.readBroadcasts();
        return !o.etherDreamListener().dacs().empty();
    }));
    ASSERT_TRUE(o.pick(LaserDeviceKind::Idn, 0));
    const int second = o.addOutput(LaserDeviceKind::EtherDream, 0);
    ASSERT_EQ(o.arm(), ArmRefusal::None);
    ASSERT_EQ(o.armOutput(second), ArmRefusal::None);
    HandOverSquare(o);
    ASSERT_TRUE(dac.waitFor([&] { return dac.played().size() > 2000; }));
    const std::size_t before = unit.chunkArrivals().size();
    // Unlike a dropped client, this leaves the driver waiting for a reply, and that wait must not
    // hold up the other output.
    dac.stopAnswering();
    for (int k = 0; k < 20; ++k) {
        HandOverSquare(o);
        // The result is not used: whether the silence already counts as a lost link does not
        // matter here, only the IDN unit's schedule.
        o.checkLink();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    const auto arrivals = unit.chunkArrivals();
    const auto durations = unit.chunkDurations();
    ASSERT_GT(arrivals.size(), before + 10);
    for (std::size_t j = before + 1; j < arrivals.size(); ++j)
        EXPECT_LE(arrivals[j] - arrivals[j - 1],
                  std::chrono::microseconds(durations[j - 1]) + std::chrono::milliseconds(20))
            << "a gap in the IDN stream at chunk " << j;
    // The stop has to end the waiting driver too, so its time is limited even though the DAC never
    // answers.
    const auto start = std::chrono::steady_clock::now();
    o.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the stop waited too long";
    EXPECT_FALSE(o.armed());
    EXPECT_FALSE(o.outputArmed(second));
    EXPECT_TRUE(unit.waitFor([&] { return unit.closeReceived(); }));
}

TEST_F(SeveralOutputs, AFurtherIdnUnitNotFoundAgainStopsItsOutputAlone)
{
    IdnResponder stays("Stays", 3, 0x01);
    // Held by pointer so that this unit can be taken off the network in the middle of the test.
    auto goes = std::make_unique<IdnResponder>("Goes", 3, 0x02);
    LaserOutputs o(0);
    o.scanWaitMs = 150;
    o.scan({stays.address(), goes->address()});
    ASSERT_EQ(o.idnDevices().size(), 2u);
    // The scan's order is not relied on: the unit is found by name, and with two devices 1 -
    // goesAt is the other one.
    const int goesAt = o.idnDevices()[0].unitName == "Goes" ? 0 : 1;
    ASSERT_TRUE(o.pick(LaserDeviceKind::Idn, 1 - goesAt));
    const int further = o.addOutput(LaserDeviceKind::Idn, goesAt);
    ASSERT_EQ(further, 1);
    ASSERT_EQ(o.arm(), ArmRefusal::None);
    ASSERT_EQ(o.armOutput(further), ArmRefusal::None);
    HandOverSquare(o);
    ASSERT_TRUE(goes->waitFor([&] { return goes->streamCount() > 3; }));
    // Copied while the unit still exists, since the scan below has to ask the same address again.
    const UdpAddress gone = goes->address();
    goes.reset();
    // Both addresses are asked but only one answers. This scan is what makes the further output
    // count as lost; checkLink() is not called in this test.
    o.scan({stays.address(), gone});
    EXPECT_FALSE(o.outputArmed(further));
    EXPECT_TRUE(o.outputLost(further));
    EXPECT_TRUE(o.armed()) << "the main output draws on";
    o.stop();
}

} // namespace
