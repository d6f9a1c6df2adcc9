// The stream as Wireshark's own IDN dissector reads it: a known show goes from
// the output stage to a receiver socket on 127.0.0.1, dumpcap captures the
// loopback traffic, `tshark -O idn` decodes it, and every sample of every chunk
// is compared with the optimiser's stream, with the configuration, the
// durations, the sequence numbers and the close message.
#include "devices/idn_driver.h"
#include "devices/output_stage.h"
#include "support/idn_tshark.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

using idn_tshark::DecodedPacket;
using idn_tshark::Decode;

OutputFrame Square(int points, uint64_t serial)
{
    OutputFrame f;
    f.count = points;
    for (int j = 0; j < points; ++j) {
        const int side = j * 4 / points;
        const double t = double(j * 4 % points) / points;
        const double u = -0.8 + 1.6 * t;
        const double x = side == 0 ? u : side == 1 ? 0.8 : side == 2 ? -u : -0.8;
        const double y = side == 0 ? -0.8 : side == 1 ? u : side == 2 ? 0.8 : -u;
        f.xy[2 * j] = int32_t(x * 1e9);
        f.xy[2 * j + 1] = int32_t(y * 1e9);
        f.attr[j] = EncodeAttr(PointColour{uint8_t(j), uint8_t(255 - j % 256), uint8_t(side * 60), j % 97 == 0});
    }
    f.serial = serial;
    return f;
}

TEST(IdnCapture, TsharkDecodesEverySampleOfTheShowAndTheClose)
{
    const QString dumpcap = QStandardPaths::findExecutable(QStringLiteral("dumpcap"));
    const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (dumpcap.isEmpty() || tshark.isEmpty())
        GTEST_SKIP() << "tshark is not installed (tools/deps.sh installs it)";
    if (geteuid() != 0)
        GTEST_SKIP() << "capturing the loopback traffic needs root, as ./test has on CI";

    UdpSocket receiver;
    ASSERT_TRUE(receiver.open(0x7F000001, 0));
    const uint16_t port = receiver.localPort();
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("idn.pcapng"));
    QProcess cap;
    cap.start(dumpcap, {QStringLiteral("-i"), QStringLiteral("lo"), QStringLiteral("-f"),
                        QStringLiteral("udp port %1").arg(port), QStringLiteral("-w"), capture});
    ASSERT_TRUE(cap.waitForStarted(5000));
    QByteArray capLog;
    for (int i = 0; i < 100 && !capLog.contains("File:"); ++i) {
        cap.waitForReadyRead(100);
        capLog += cap.readAllStandardError();
    }
    ASSERT_TRUE(capLog.contains("File:")) << capLog.toStdString();

    // The show: a square of 300 points (fragments at 1472 bytes), then one of 1200.
    OptimiserSettings s;
    s.colourDelay = 2;
    const OutputFrame first = Square(300, 1), second = Square(1200, 2);
    {
        OutputStage stage;
        stage.setSettings(s);
        stage.frameToFill() = first;
        stage.publishFrame();
        IdnDevice device;
        device.address = UdpAddress{0x7F000001, port};
        device.serviceId = 3;
        ASSERT_TRUE(stage.arm(std::make_unique<IdnDriver>(device)));
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        stage.frameToFill() = second;
        stage.publishFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        stage.disarm();
        EXPECT_EQ(stage.state(), LinkState::Disarmed);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cap.terminate();
    ASSERT_TRUE(cap.waitForFinished(5000));

    QProcess dec;
    dec.start(tshark, {QStringLiteral("-r"), capture, QStringLiteral("-d"), QStringLiteral("udp.port==%1,idn").arg(port),
                       QStringLiteral("-O"), QStringLiteral("idn")});
    ASSERT_TRUE(dec.waitForFinished(30000));
    const std::vector<DecodedPacket> packets = Decode(QString::fromUtf8(dec.readAllStandardOutput()));
    ASSERT_GE(packets.size(), 10u);

    // Sequence numbers count up from 0; the first packet opens the channel with the configuration.
    for (std::size_t i = 0; i < packets.size(); ++i)
        ASSERT_EQ(packets[i].sequence, int(i));
    EXPECT_EQ(packets[0].command, 0x40);
    EXPECT_TRUE(packets[0].cclf);
    EXPECT_EQ(packets[0].wordCount, 4);
    EXPECT_EQ(packets[0].tags, (std::vector<uint16_t>{0x4200, 0x4010, 0x4210, 0x4010, 0x527E, 0x5214, 0x51CC, 0}));

    // The configuration comes again at least every 200 ms (the run lasts about 330 ms).
    EXPECT_GE(std::count_if(packets.begin(), packets.end(), [](const DecodedPacket& p) { return p.wordCount == 4; }), 2);

    // Chunks: a single packet or a first fragment with sequels; each is one pass of the optimiser.
    struct Chunk {
        std::vector<DevicePoint> samples;
        long duration;
    };
    std::vector<Chunk> chunks;
    for (std::size_t i = 0; i + 1 < packets.size(); ++i) {
        const DecodedPacket& p = packets[i];
        ASSERT_EQ(p.command, 0x40) << "packet " << i;
        if (p.chunkType == 0x02 || p.chunkType == 0x03) {
            ASSERT_GE(p.duration, 0) << "packet " << i;
            chunks.push_back({p.samples, p.duration});
        } else {
            ASSERT_EQ(p.chunkType, 0xC0) << "packet " << i;
            ASSERT_FALSE(chunks.empty());
            chunks.back().samples.insert(chunks.back().samples.end(), p.samples.begin(), p.samples.end());
        }
    }
    ASSERT_GE(chunks.size(), 4u);
    DevicePoint from{};
    int ofFirst = 0, ofSecond = 0;
    OptimisedFrame expected;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        SCOPED_TRACE("chunk " + std::to_string(c));
        const bool last = c + 1 == chunks.size();
        const OutputFrame& frame = last ? OutputFrame{} : (ofSecond > 0 || chunks[c].samples.size() > 900 ? second : first);
        Optimise(frame, s, from, expected);
        ASSERT_EQ(chunks[c].samples.size(), expected.points.size());
        for (std::size_t j = 0; j < expected.points.size(); ++j)
            ASSERT_EQ(chunks[c].samples[j], expected.points[j]) << "sample " << j;
        EXPECT_EQ(chunks[c].duration, long(expected.durationMicros));
        (frame.count == 1200 ? ofSecond : ofFirst) += frame.count > 0;
        from = DevicePoint{expected.points.back().x, expected.points.back().y, 0, 0, 0};
    }
    EXPECT_GE(ofFirst, 1);
    EXPECT_GE(ofSecond, 2) << "the newer frame repeats until the end";
    for (const DevicePoint& p : chunks.back().samples)
        EXPECT_FALSE(p.lit()) << "output ends with blanked points";
    // Then the close: a close packet whose configuration closes the channel.
    EXPECT_EQ(packets.back().command, 0x44);
    EXPECT_TRUE(packets.back().close);
    EXPECT_EQ(packets.back().chunkType, 0x00);
}

} // namespace
