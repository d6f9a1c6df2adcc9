// DMX from the network: Art-Net and sACN datagrams sent to the receiver on
// 127.0.0.1 (a port of its own) reach the control map and the fixture profile,
// coalesced, and what is no DMX is counted and dropped.
#include "live_fixture.h"

#include "core/settings_slots.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "live/artnet_packet.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/cue_output_gate.h"
#include "live/dmx_fixture.h"
#include "live/sacn_packet.h"

#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Sends datagrams to 127.0.0.1 only.
class LoopbackSender {
public:
    LoopbackSender() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~LoopbackSender() { ::close(fd_); }
    void send(int port, const std::vector<uint8_t>& d) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

private:
    int fd_;
};

class DmxReceiving : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        DmxReceiverSettings s;
        s.address = QStringLiteral("127.0.0.1");
        s.artnetPort = 0;
        s.sacnPort = 0;
        QString why;
        ASSERT_TRUE(TheControlInputs().startDmx(s, &why)) << why.toStdString();
        artnetPort = TheControlInputs().dmxReceiver().artnetPort();
        sacnPort = TheControlInputs().dmxReceiver().sacnPort();
        ASSERT_GT(artnetPort, 0);
        ASSERT_GT(sacnPort, 0);
    }
    // Waits until the receiver has handed over `frames` frames and the window thread applied them.
    bool received(int64_t frames)
    {
        return QTest::qWaitFor([&] { return TheControlInputs().dmxFramesTaken() >= frames; }, 5000);
    }
    LoopbackSender sender;
    int artnetPort = 0, sacnPort = 0;
};

int Expected(const char* command, int dmx)
{
    const ControlBinding& b = ControlBindings()[size_t(BindingOfCommand(QString::fromLatin1(command)))];
    return b.min + ((b.max - b.min) * dmx + 127) / 255;
}

TEST_F(DmxReceiving, TheFixtureProfileMovesTheRightControlsFromArtNetAndSacn)
{
    DmxFixture& fixture = TheControlInputs().fixture();
    fixture.enabled = true;
    fixture.universe = 3;
    fixture.start = 101;
    std::vector<uint8_t> universe(512, 0);
    const auto at = [&](int offset) -> uint8_t& { return universe[size_t(100 + offset)]; };
    at(0) = 255; // intensity
    at(1) = 200; // blackout on
    at(2) = 1;   // page 2
    at(3) = 4;   // pad 4
    at(4) = 255; // rotation speed at its top
    at(11) = 0;  // beam X at its bottom
    at(12) = 128;
    at(15) = 64;
    sender.send(artnetPort, artnet::BuildDmx(3, universe.data(), 512, 1));
    ASSERT_TRUE(received(1));
    const auto& calls = RecordedCalls();
    const auto called = [&](const char* id) -> QVariantList {
        for (const RecordedCall& c : calls)
            if (c.id == QLatin1String(id))
                return c.args;
        return {QStringLiteral("not called")};
    };
    EXPECT_EQ(called("cue.master"), (QVariantList{100}));
    EXPECT_EQ(called("cue.blackout"), (QVariantList{true}));
    EXPECT_EQ(called("cue.fire"), (QVariantList{2, 4, 127})); // page channel 1: the second page; pad 4
    EXPECT_EQ(Bound().value("ScrollBarSpeedRotate"), Expected("effects.rotate.speed", 255));
    EXPECT_EQ(Bound().value("ScrollBarBeemPosX"), Expected("beam.posX", 0));
    EXPECT_EQ(Bound().value("ScrollBarBeemPosY"), Expected("beam.posY", 128));
    EXPECT_EQ(Bound().value("ScrollBarBeamRotate"), Expected("beam.rotate", 64));
    EXPECT_EQ(SettingsBlock[Slot::BeamPosY], Expected("beam.posY", 128));

    // The same universe number over sACN: a changed channel runs, the rest stay.
    RecordedCalls().clear();
    at(1) = 0;   // blackout off
    at(3) = 0;   // the pad released
    at(12) = 255;
    sender.send(sacnPort, sacn::BuildData(3, universe.data(), 512, 1));
    ASSERT_TRUE(received(2));
    EXPECT_EQ(called("cue.blackout"), (QVariantList{false}));
    EXPECT_EQ(called("cue.release"), (QVariantList{2, 4}));
    EXPECT_EQ(called("cue.master"), (QVariantList{QStringLiteral("not called")}));
    EXPECT_EQ(Bound().value("ScrollBarBeemPosY"), Expected("beam.posY", 255));

    // Another universe is none of the fixture's.
    RecordedCalls().clear();
    at(0) = 0;
    sender.send(artnetPort, artnet::BuildDmx(4, universe.data(), 512, 2));
    ASSERT_TRUE(received(3));
    EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(DmxReceiving, MappingsAndLearningTakeDmxChannelsAndBadDatagramsAreCountedAndDropped)
{
    ControlMap& map = TheControlMap();
    map.learn(*ControlTarget::control(QStringLiteral("effects.move.levelX")));
    std::vector<uint8_t> universe(512, 0);
    sender.send(artnetPort, artnet::BuildDmx(7, universe.data(), 512));
    ASSERT_TRUE(received(1)); // the first frame says how the desk stands
    EXPECT_TRUE(map.learning());
    universe[41] = 255; // the user moves channel 42
    sender.send(artnetPort, artnet::BuildDmx(7, universe.data(), 512));
    ASSERT_TRUE(received(2));
    ASSERT_FALSE(map.learning());
    ASSERT_EQ(map.mappings().size(), 1u);
    EXPECT_EQ(map.mappings()[0].input, (ControlInput{ControlSource::Dmx, 7, 42}));

    universe[41] = 0;
    sender.send(artnetPort, artnet::BuildDmx(7, universe.data(), 512));
    ASSERT_TRUE(received(3));
    EXPECT_EQ(Bound().value("ScrollBarMoveLevelX"), Expected("effects.move.levelX", 0));

    // Not DMX, or damaged: counted, nothing moves.
    const int64_t refusedBefore = TheControlInputs().dmxReceiver().refused();
    std::vector<uint8_t> bad = artnet::BuildDmx(7, universe.data(), 512);
    bad[3] = 'x';
    sender.send(artnetPort, bad);
    sender.send(artnetPort, {1, 2, 3});
    sender.send(sacnPort, artnet::BuildDmx(7, universe.data(), 512)); // Art-Net on the sACN port
    std::vector<uint8_t> huge(1400, 0xFF);
    sender.send(sacnPort, huge);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TheControlInputs().dmxReceiver().refused() >= refusedBefore + 4; }, 5000));
    EXPECT_EQ(TheControlInputs().dmxReceiver().frames(), 3);

    // A desk repeats its universe: a repeat is not handed over, a change is.
    sender.send(artnetPort, artnet::BuildDmx(7, universe.data(), 512));
    universe[41] = 128;
    sender.send(artnetPort, artnet::BuildDmx(7, universe.data(), 512));
    ASSERT_TRUE(received(4));
    EXPECT_EQ(TheControlInputs().dmxReceiver().repeats(), 1);
    EXPECT_EQ(Bound().value("ScrollBarMoveLevelX"), Expected("effects.move.levelX", 128));
}

TEST_F(DmxReceiving, AnSacnSourceOfHigherPriorityHoldsTheUniverseUntilItEndsItsStream)
{
    TheControlMap().add({{ControlSource::Dmx, 9, 1}, *ControlTarget::control(QStringLiteral("beam.rotate"))});
    const auto send = [&](uint8_t level, uint8_t priority, uint8_t options = 0) {
        sacn::Source source;
        source.priority = priority;
        std::vector<uint8_t> channels(512, 0);
        channels[0] = level;
        sender.send(sacnPort, sacn::BuildData(9, channels.data(), 512, 0, source, options));
    };
    send(200, 150); // the main desk
    ASSERT_TRUE(received(1));
    EXPECT_EQ(Bound().value("ScrollBarBeamRotate"), Expected("beam.rotate", 200));
    send(10, 100); // a backup of lower priority: outranked
    send(10, 100);
    ASSERT_TRUE(QTest::qWaitFor([] { return TheControlInputs().dmxReceiver().outranked() >= 2; }, 5000));
    EXPECT_EQ(Bound().value("ScrollBarBeamRotate"), Expected("beam.rotate", 200));
    send(200, 150, sacn::OptionTerminated); // the main desk ends its stream
    send(10, 100);                          // and the backup takes over at once
    ASSERT_TRUE(received(2));
    EXPECT_EQ(Bound().value("ScrollBarBeamRotate"), Expected("beam.rotate", 10));
}

TEST_F(LiveTest, DmxFramesPiledUpWhileTheWindowThreadWasAwayAreCoalescedToTheNewest)
{
    auto target = ControlTarget::control(QStringLiteral("beam.sizeX"));
    TheControlMap().add({{ControlSource::Dmx, 1, 1}, *target});
    TheControlMap().add({{ControlSource::MidiCc, 1, 1}, *ControlTarget::control(QStringLiteral("beam.sizeY"))});
    DmxFrame frame;
    frame.universe = 1;
    frame.count = 512;
    for (int v = 0; v < 40; ++v) {
        frame.data[0] = uint8_t(v * 5);
        TheControlInputs().postDmx(frame);
        TheControlInputs().postMidi({{ControlSource::MidiCc, 1, 1}, v});
    }
    TheControlInputs().drain();
    EXPECT_EQ(Bound().value("ScrollBarBeamSizeX"), Expected("beam.sizeX", 39 * 5));
    const ControlBinding& y = ControlBindings()[size_t(BindingOfCommand(QStringLiteral("beam.sizeY")))];
    EXPECT_EQ(Bound().value("ScrollBarBeamSizeY"), y.min + ((y.max - y.min) * 39 + 63) / 127);
    EXPECT_GE(TheControlInputs().coalescedEvents(), 39 + 39);
}

// While the effects tick runs, a value for an effect taken between ticks waits
// for the tick (the window then follows it after the frame went out), while a
// blackout, the master and a cue pad from the same inputs apply at once; the
// tick takes the newest held value of each control. With no tick running
// everything applies when it comes.
TEST_F(LiveTest, BetweenTicksEffectValuesWaitForTheTickAndBlackoutMasterAndPadsDoNot)
{
    ControlMap& map = TheControlMap();
    map.add({{ControlSource::MidiCc, 1, 1}, *ControlTarget::control(QStringLiteral("beam.speed"))});
    map.add({{ControlSource::MidiNote, 1, 60}, ControlTarget::command(QStringLiteral("cue.blackout"), {1})});
    // Controls the fixture has no channel for (its first frame sets all of its own).
    map.add({{ControlSource::Dmx, 2, 40}, *ControlTarget::control(QStringLiteral("effects.size.speedX"))});
    map.add({{ControlSource::Dmx, 2, 41}, ControlTarget::cuePad(0, 3)});
    DmxFixture& fixture = TheControlInputs().fixture();
    fixture.enabled = true;
    fixture.universe = 2;
    fixture.start = 1;
    const int sizeSpeed = Bound().value("ScrollBarSpeedEffekt"), beamSpeed = Bound().value("ScrollBarBeamSpeed");
    const int posX = Bound().value("ScrollBarBeemPosX");
    const ControlBinding& speed = ControlBindings()[size_t(BindingOfCommand(QStringLiteral("beam.speed")))];
    ASSERT_NE(sizeSpeed, Expected("effects.size.speedX", 255)); // what the tick will set differs from the start
    ASSERT_NE(beamSpeed, speed.max);
    ASSERT_NE(posX, Expected("beam.posX", 0));
    const auto calls = [](const char* id) {
        int n = 0;
        for (const RecordedCall& c : RecordedCalls())
            n += c.id == QLatin1String(id);
        return n;
    };
    DmxFrame frame;
    frame.universe = 2;
    frame.count = 512;
    frame.data[0] = 128;  // intensity
    frame.data[1] = 255;  // blackout
    frame.data[11] = 255; // beam position X
    frame.data[39] = 255; // the size effect's speed through the map
    frame.data[40] = 255; // the pad

    LiveTickBeforeEffects(); // a tick ran just now
    LiveTickAfterEffects();
    for (int v = 10; v <= 30; v += 10)
        TheControlInputs().postMidi({{ControlSource::MidiCc, 1, 1}, v});
    TheControlInputs().postMidi({{ControlSource::MidiNote, 1, 60}, 127});
    TheControlInputs().postDmx(frame);
    TheControlInputs().drainBetweenTicks();
    if (!LiveTicksRunning())
        GTEST_SKIP() << "the machine stalled for longer than a tick's absence";
    EXPECT_EQ(calls("cue.blackout"), 2); // the note and the fixture's channel
    EXPECT_EQ(calls("cue.master"), 1);
    EXPECT_EQ(calls("cue.fire"), 1);
    EXPECT_EQ(Bound().value("ScrollBarSpeedEffekt"), sizeSpeed);
    EXPECT_EQ(Bound().value("ScrollBarBeamSpeed"), beamSpeed);
    EXPECT_EQ(Bound().value("ScrollBarBeemPosX"), posX);
    EXPECT_EQ(TheControlInputs().heldValues(), 2); // one control change, one universe

    frame.data[11] = 0; // a newer frame before the tick: only it counts
    TheControlInputs().postMidi({{ControlSource::MidiCc, 1, 1}, 127});
    TheControlInputs().postDmx(frame);
    TheControlInputs().drainBetweenTicks();
    LiveTickBeforeEffects(); // the tick
    LiveTickAfterEffects();
    EXPECT_EQ(TheControlInputs().heldValues(), 0);
    EXPECT_EQ(Bound().value("ScrollBarBeamSpeed"), speed.max);
    EXPECT_EQ(Bound().value("ScrollBarSpeedEffekt"), Expected("effects.size.speedX", 255));
    EXPECT_EQ(Bound().value("ScrollBarBeemPosX"), Expected("beam.posX", 0));
    // Each ran once: the tick does not run again what the wake-up ran.
    EXPECT_EQ(calls("cue.blackout"), 2);
    EXPECT_EQ(calls("cue.master"), 1);
    EXPECT_EQ(calls("cue.fire"), 1);
}

TEST_F(LiveTest, WithNoTickRunningAnEffectValueAppliesWhenItComes)
{
    // Nothing ticks in this process (once an earlier test's tick is long enough ago).
    ASSERT_TRUE(QTest::qWaitFor([] { return !LiveTicksRunning(); }, 5000));
    TheControlMap().add({{ControlSource::MidiCc, 1, 1}, *ControlTarget::control(QStringLiteral("beam.sizeY"))});
    TheControlInputs().postMidi({{ControlSource::MidiCc, 1, 1}, 127});
    // The wake-up applies it.
    ASSERT_TRUE(QTest::qWaitFor([] { return TheControlInputs().appliedEvents() > 0; }, 5000));
    const ControlBinding& y = ControlBindings()[size_t(BindingOfCommand(QStringLiteral("beam.sizeY")))];
    EXPECT_EQ(Bound().value("ScrollBarBeamSizeY"), y.max);
    EXPECT_EQ(TheControlInputs().heldValues(), 0);
}
} // namespace
