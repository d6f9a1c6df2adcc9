// The program's laser outputs without a window, against an IDN unit and Ether
// Dream DAC emulators on the loopback network: nothing arms before a pick, a
// pick and a forget, the device of the last session picked again only when
// that very unit answers, the stop ending in blanked points, and a lost link
// that waits for the user's reconnect.
#include "core/app_settings.h"
#include "devices/laser_outputs.h"
#include "support/ether_dream_emulator.h"
#include "support/idn_responder.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

class LaserOutputsTest : public ::testing::Test {
protected:
    // Each test starts without settings, as on a first start.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousSettings = AppSettingsFile();
        SetAppSettingsFile(dir.filePath(QStringLiteral("orv-animator.ini")));
    }
    void TearDown() override
    {
        AppSettings().sync();
        SetAppSettingsFile(previousSettings);
    }
    // A new start of the program: the outputs made again, hearing DACs on this port (0: a free one).
    static std::unique_ptr<LaserOutputs> Start(uint16_t port = 0)
    {
        auto o = std::make_unique<LaserOutputs>(port);
        o->scanWaitMs = 150;
        return o;
    }
    // A lit line across the middle, as the window's thread hands it over.
    static void HandOverLine(LaserOutputs& o)
    {
        std::array<int32_t, 200> xy{};
        std::array<PointAttr, 100> attr{};
        for (int j = 0; j < 100; ++j) {
            xy[std::size_t(2 * j)] = -400000000 + j * 8000000;
            xy[std::size_t(2 * j + 1)] = 100000000;
        }
        o.handOver(100, xy.data(), attr.data());
    }
    static bool Heard(LaserOutputs& o, const EtherDreamEmulator& dac)
    {
        return dac.waitFor([&] {
            o.readBroadcasts();
            const auto& d = o.etherDreamListener().dacs();
            return std::any_of(d.begin(), d.end(), [&](const EtherDreamDac& x) { return x.info.mac == dac.mac(); });
        });
    }
    static int IndexOf(const LaserOutputs& o, const EtherDreamEmulator& dac)
    {
        const auto& d = o.etherDreamListener().dacs();
        return int(std::find_if(d.begin(), d.end(), [&](const EtherDreamDac& x) { return x.info.mac == dac.mac(); })
                   - d.begin());
    }
    static EtherDreamEmulator::Options DacOn(const LaserOutputs& o)
    {
        EtherDreamEmulator::Options opt;
        opt.broadcastPort = o.etherDreamListener().port();
        return opt;
    }
    QTemporaryDir dir;
    QString previousSettings;
};

TEST_F(LaserOutputsTest, NothingArmsBeforeAPickAndAForgetStopsWithTheClose)
{
    IdnResponder unit("Bench projector");
    auto o = Start();
    QSignalSpy devices(o.get(), &LaserOutputs::devicesChanged), armed(o.get(), &LaserOutputs::armedChanged);
    EXPECT_EQ(o->arm(), ArmRefusal::NoDevice);
    o->scan({unit.address()});
    ASSERT_EQ(o->idnDevices().size(), 1u);
    EXPECT_EQ(devices.count(), 1);
    EXPECT_EQ(o->chosenKind(), LaserDeviceKind::None) << "found is not picked";
    EXPECT_EQ(o->arm(), ArmRefusal::NoDevice);
    EXPECT_EQ(o->pick(LaserDeviceKind::Idn, 5), false) << "an index outside the list picks nothing";
    EXPECT_EQ(o->reconnect(), ArmRefusal::NoDevice);
    HandOverLine(*o);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(unit.streamCount(), 0u);
    EXPECT_EQ(armed.count(), 0);

    ASSERT_TRUE(o->pick(LaserDeviceKind::Idn, 0));
    EXPECT_FALSE(o->pick(LaserDeviceKind::Idn, 0)) << "the same device again changes nothing";
    EXPECT_EQ(o->chosenIdn(), 0);
    EXPECT_FALSE(o->armed()) << "a pick alone does not arm";
    ASSERT_EQ(o->arm(), ArmRefusal::None);
    ASSERT_TRUE(o->armed());
    HandOverLine(*o);
    EXPECT_TRUE(unit.waitFor([&] { return unit.streamCount() > 3; }));
    EXPECT_EQ(o->stage().device()->type, QStringLiteral("IDN"));

    o->forget();
    EXPECT_FALSE(o->armed());
    EXPECT_EQ(o->chosenKind(), LaserDeviceKind::None);
    EXPECT_TRUE(unit.waitFor([&] { return unit.closeReceived(); }));
    ASSERT_EQ(armed.count(), 2);
    EXPECT_TRUE(armed[0][0].toBool());
    EXPECT_FALSE(armed[1][0].toBool());
    EXPECT_EQ(o->arm(), ArmRefusal::NoDevice);
}

// The unit is known again by its unit ID and service, at whatever address it answers.
TEST_F(LaserOutputsTest, TheLastSessionsUnitIsPickedAgainDisarmedOnlyWhenItsUnitIdAnswers)
{
    {
        IdnResponder picked("Picked", 3, 0x01);
        auto o = Start();
        o->scan({picked.address()});
        ASSERT_TRUE(o->pick(LaserDeviceKind::Idn, 0));
    }
    IdnResponder other("Other", 3, 0x02), back("Back", 3, 0x01);
    auto o = Start();
    o->scan({other.address()});
    EXPECT_EQ(o->chosenKind(), LaserDeviceKind::None) << "another unit is not the one picked";
    o->scan({other.address(), back.address()});
    ASSERT_EQ(o->chosenKind(), LaserDeviceKind::Idn);
    EXPECT_EQ(o->idnDevices()[std::size_t(o->chosenIdn())].unitName, "Back");
    EXPECT_FALSE(o->armed());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(back.streamCount(), 0u);

    // The user's own pick is the one the next session knows again.
    const int otherRow = 1 - o->chosenIdn();
    ASSERT_TRUE(o->pick(LaserDeviceKind::Idn, otherRow));
    o = Start();
    o->scan({back.address()});
    EXPECT_EQ(o->chosenKind(), LaserDeviceKind::None);
    o->scan({back.address(), other.address()});
    ASSERT_EQ(o->chosenKind(), LaserDeviceKind::Idn);
    EXPECT_EQ(o->idnDevices()[std::size_t(o->chosenIdn())].unitName, "Other");
}

TEST_F(LaserOutputsTest, TheLastSessionsEtherDreamIsPickedAgainOnlyWhenItsMacIsHeard)
{
    auto o = Start();
    const uint16_t port = o->etherDreamListener().port();
    auto picked = std::make_unique<EtherDreamEmulator>(DacOn(*o));
    EtherDreamEmulator other(DacOn(*o));
    ASSERT_TRUE(Heard(*o, *picked));
    ASSERT_TRUE(o->pick(LaserDeviceKind::EtherDream, IndexOf(*o, *picked)));

    o = Start(port);
    ASSERT_TRUE(Heard(*o, other));
    ASSERT_TRUE(Heard(*o, *picked));
    ASSERT_EQ(o->chosenKind(), LaserDeviceKind::EtherDream);
    EXPECT_EQ(o->chosenMac(), picked->mac());
    EXPECT_FALSE(o->armed());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(picked->commands().empty()) << "picked again, but nothing is sent until armed";

    picked.reset();
    o = Start(port);
    ASSERT_TRUE(Heard(*o, other));
    std::this_thread::sleep_for(std::chrono::milliseconds(250)); // more broadcasts of the one still there
    o->readBroadcasts();
    EXPECT_EQ(o->chosenKind(), LaserDeviceKind::None) << "another DAC is not the one picked";
    EXPECT_TRUE(other.commands().empty());
}

// The stop comes from anywhere (the window, a key, a signal) to the outputs
// and ends in blanked points before the DAC's stop; a lost link stops too and
// waits for the user's reconnect.
TEST_F(LaserOutputsTest, TheEtherDreamStopEndsInBlankedPointsAndALostLinkWaitsForTheUser)
{
    auto o = Start();
    EtherDreamEmulator dac(DacOn(*o));
    ASSERT_TRUE(Heard(*o, dac));
    ASSERT_TRUE(o->pick(LaserDeviceKind::EtherDream, IndexOf(*o, dac)));
    ASSERT_EQ(o->arm(), ArmRefusal::None);
    HandOverLine(*o);
    ASSERT_TRUE(dac.waitFor([&] { return dac.status().playback == uint8_t(etherdream::Playback::Playing); }));
    ASSERT_TRUE(dac.waitFor([&] {
        const auto p = dac.played();
        return std::any_of(p.begin(), p.end(), [](const auto& x) { return x.point.r || x.point.g || x.point.b; });
    })) << "the line was not drawn";
    o->stop();
    EXPECT_FALSE(o->armed());
    EXPECT_EQ(dac.commands().back(), 's');
    const auto stops = dac.stops();
    ASSERT_EQ(stops.size(), 1u);
    const auto drawn = dac.played();
    ASSERT_GE(stops[0], 16u);
    for (std::size_t j = stops[0] - 16; j < stops[0]; ++j)
        EXPECT_FALSE(drawn[j].point.r || drawn[j].point.g || drawn[j].point.b) << "point " << j << " before the stop";

    QSignalSpy link(o.get(), &LaserOutputs::linkStateChanged);
    ASSERT_EQ(o->arm(), ArmRefusal::None);
    ASSERT_TRUE(dac.waitFor([&] { return dac.status().playback == uint8_t(etherdream::Playback::Playing); }));
    dac.dropClient();
    ASSERT_TRUE(dac.waitFor([&] { return o->checkLink(); })) << "the lost link was not noticed";
    EXPECT_FALSE(o->armed());
    EXPECT_TRUE(o->linkLost());
    EXPECT_FALSE(o->lostBecause().isEmpty());
    EXPECT_GE(link.count(), 1);
    const std::size_t commands = dac.commands().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(o->armed()) << "nothing arms again by itself";
    EXPECT_EQ(dac.commands().size(), commands);
    ASSERT_EQ(o->reconnect(), ArmRefusal::None);
    EXPECT_FALSE(o->linkLost());
    ASSERT_TRUE(dac.waitFor([&] { return dac.status().playback == uint8_t(etherdream::Playback::Playing); }));
    o.reset(); // the program ends armed: still the stop
    EXPECT_EQ(dac.commands().back(), 's');
}

} // namespace
