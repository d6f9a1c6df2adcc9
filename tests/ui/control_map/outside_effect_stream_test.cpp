// An effect moved from outside shows in what goes to the laser: oscsend moves
// the beam's position through the cue grid window's OSC server, then a DMX
// desk's fixture channel moves it back and forth; the IDN stream to a loopback
// receiver, captured by dumpcap and decoded by Wireshark's own IDN dissector,
// carries the picture left and right of the centre in that order.
#include "core/store.h"
#include "devices/laser_outputs.h"
#include "document/control_bindings.h"
#include "live/artnet_packet.h"
#include "live/control_map_inputs.h"
#include "live/osc_server.h"
#include "support/app_fixture.h"
#include "support/idn_responder.h"
#include "support/idn_tshark.h"
#include "ui/program_windows.h"
#include "ui/toolkit/controls.h"
#include "ui/windows/cue_grid_form.h"
#include "ui/windows/laser_output_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSpinBox>
#include <QTest>

#include <arpa/inet.h>
#include <cmath>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
class OutsideEffectInTheStream : public AppFixture {};

// One frame: a circle of 100 lit points around the centre.
void CircleFrame()
{
    int32_t* f = Kadr(0);
    PointAttr* a = KadrAttr(0);
    for (int j = 0; j < 100; ++j) {
        const double t = 2 * M_PI * j / 99;
        f[2 * j] = int32_t(std::cos(t) * 1e9);
        f[2 * j + 1] = int32_t(std::sin(t) * 1e9);
        a[j] = EncodeAttr(PointColour{255, 255, 255, false});
    }
    f[LengSlot] = 99;
    LastKadr = 0;
    CurrentKadr = 0;
    TapeToMade(0);
}

void SendArtDmx(int port, int beamX)
{
    std::vector<uint8_t> channels(512, 0);
    channels[0] = 255;             // intensity at its top
    channels[11] = uint8_t(beamX); // the fixture's beam position X
    const std::vector<uint8_t> d = artnet::BuildDmx(1, channels.data(), 512);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::close(fd);
}

TEST_F(OutsideEffectInTheStream, OscAndDmxMoveTheBeamAndTsharkSeesThePointsMove)
{
    if (const QString why = idn_tshark::LoopbackCapture::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString oscsend = QStandardPaths::findExecutable(QStringLiteral("oscsend"));
    if (oscsend.isEmpty())
        GTEST_SKIP() << "oscsend is not installed (liblo-tools; tools/deps.sh installs it)";
    CircleFrame();
    IdnResponder unit("Stage centre");
    const auto control = [](const char* name) { return LaserOutputForm->findChild<QWidget*>(QString::fromLatin1(name)); };
    static_cast<QCheckBox*>(control("CheckBoxBroadcast"))->setChecked(false);
    static_cast<QLineEdit*>(control("EditAddress"))->setText(QString::fromStdString(unit.addressText()));
    static_cast<TSpeedButton*>(control("SpeedButtonAddAddress"))->click();
    ProgramOutputs->scanWaitMs = 150;
    static_cast<TSpeedButton*>(control("SpeedButtonScan"))->click();
    auto* list = static_cast<QListWidget*>(control("ListBoxDevices"));
    ASSERT_GE(list->count(), 1);
    list->setCurrentRow(list->count() - 1);

    QTemporaryDir captureDir;
    const QString file = captureDir.filePath(QStringLiteral("effect.pcapng"));
    idn_tshark::LoopbackCapture capture;
    QByteArray log;
    ASSERT_TRUE(capture.start({unit.address().port}, file, log)) << log.toStdString();
    ASSERT_EQ(ProgramOutputs->arm(), ArmRefusal::None);
    ASSERT_TRUE(unit.waitFor([&] { return unit.streamCount() > 2; }));

    // OSC on a private port of the cue grid window's server.
    CueGridForm->findChild<QLineEdit*>(QStringLiteral("EditOscAddress"))->setText(QStringLiteral("127.0.0.1"));
    auto* port = CueGridForm->findChild<QSpinBox*>(QStringLiteral("SpinEditOscPort"));
    for (int p = 47900; p < 48000 && !Osc().running(); ++p) {
        port->setValue(p);
        CueGridForm->findChild<QCheckBox*>(QStringLiteral("CheckBoxOscOn"))->setChecked(true);
        CueGridForm->applyOsc();
    }
    ASSERT_TRUE(Osc().running());
    // DMX on a private loopback port, the fixture at address 1 of universe 1.
    DmxReceiverSettings dmx;
    dmx.address = QStringLiteral("127.0.0.1");
    dmx.artnetPort = 0;
    dmx.sacn = false;
    ASSERT_TRUE(TheControlInputs().startDmx(dmx));
    DmxFixture& fixture = TheControlInputs().fixture();
    fixture.enabled = true;
    fixture.universe = 1;
    fixture.start = 1;

    // Left, right by OSC; left, right by DMX: each held until the bar shows it
    // and a few ticks went out.
    struct Move {
        bool osc;
        int value; // 0..255
    } moves[] = {{true, 25}, {true, 230}, {false, 25}, {false, 230}};
    for (const Move& m : moves) {
        if (m.osc) {
            QProcess send;
            send.start(oscsend, {QStringLiteral("127.0.0.1"), QString::number(Osc().port()),
                                 QStringLiteral("/orv/effect/beam.posX"), QStringLiteral("i"), QString::number(m.value)});
            ASSERT_TRUE(send.waitForFinished(10000));
            ASSERT_EQ(send.exitCode(), 0);
        } else {
            SendArtDmx(TheControlInputs().dmxReceiver().artnetPort(), m.value);
        }
        const int expected = m.value; // the bar spans 0..255 as a DMX channel does
        ASSERT_TRUE(QTest::qWaitFor([&] { return Bound().value("ScrollBarBeemPosX") == expected; }, 5000))
            << (m.osc ? "OSC " : "DMX ") << m.value;
        QTest::qWait(200); // several ticks and chunks of the moved picture
    }
    ProgramOutputs->stop();
    QTest::qWait(200);
    ASSERT_TRUE(capture.stop());

    // Each decoded frame packet: the middle of its lit points' extent in X (a
    // packet may hold part of the circle only, which still spans it side to side).
    std::vector<int> sides; // -1 left, 0 about the centre, +1 right; repeats collapsed
    int width = 0;
    for (const idn_tshark::DecodedPacket& p : idn_tshark::DecodeCapture(file, {unit.address().port})) {
        int lo = INT16_MAX, hi = INT16_MIN;
        for (const DevicePoint& d : p.samples)
            if (d.lit()) {
                lo = std::min(lo, int(d.x));
                hi = std::max(hi, int(d.x));
            }
        if (lo > hi)
            continue;
        width = std::max(width, hi - lo);
        const int middle = (lo + hi) / 2;
        const int side = middle > 2000 ? 1 : middle < -2000 ? -1 : 0;
        if (sides.empty() || sides.back() != side)
            sides.push_back(side);
    }
    ASSERT_GT(width, 10000) << "no lit picture was decoded";
    if (!sides.empty() && sides.front() == 0)
        sides.erase(sides.begin()); // the picture at the centre before the first move
    EXPECT_EQ(sides, (std::vector<int>{-1, 1, -1, 1}));
}
} // namespace
