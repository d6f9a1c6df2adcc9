// Blind zones and the outer rectangle in what really goes out: random frames
// under random corrections, blind zones, rectangles and colour delays, streamed
// to IDN receivers on 127.0.0.1 (decoded by Wireshark's own IDN dissector) and
// to the Ether Dream emulator (the points it played): no lit point may lie
// inside a blanking zone or outside the rectangle.
#include "devices/ether_dream_driver.h"
#include "devices/idn_driver.h"
#include "devices/output_stage.h"
#include "devices/udp_socket.h"
#include "support/ether_dream_emulator.h"
#include "support/idn_tshark.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace {

// A star-shaped polygon around a random centre: simple, of any shape.
std::vector<DevicePos> RandomPolygon(std::mt19937& rng)
{
    // A centre up to 22000 with a radius up to 12000 can put corners beyond the 16-bit field, so
    // zones that hang over its edge are tried too.
    std::uniform_real_distribution<double> centre(-22000, 22000), radius(3000, 12000), angle(0, 2 * M_PI);
    const DevicePos c{centre(rng), centre(rng)};
    // Three to seven corners.
    std::vector<double> angles(std::size_t(3 + rng() % 5));
    for (double& a : angles)
        a = angle(rng);
    // Taken in order of angle the corners run once round the centre; in the order drawn the edges
    // could cross at will.
    std::sort(angles.begin(), angles.end());
    std::vector<DevicePos> polygon;
    for (const double a : angles) {
        const double r = radius(rng);
        polygon.push_back({std::round(c.x + r * std::cos(a)), std::round(c.y + r * std::sin(a))});
    }
    return polygon;
}

OptimiserSettings RandomSettings(std::mt19937& rng)
{
    OptimiserSettings s;
    std::uniform_real_distribution<double> push(-6000, 6000), node(-2000, 2000);
    // Corners pushed this far can form a shape the correction cannot use, so all four are drawn
    // again until UsableCorners accepts them. The clamp keeps each within the 16-bit device range.
    do {
        for (std::size_t k = 0; k < 4; ++k)
            s.correction.corners[k] = {std::clamp(RestingCorners[k].x + push(rng), -32768.0, 32767.0),
                                       std::clamp(RestingCorners[k].y + push(rng), -32768.0, 32767.0)};
    } while (!UsableCorners(s.correction.corners));
    if (rng() % 2) {
        // Identity lays out the nodes at rest, so it has to come before the loop that shifts each
        // by up to 2000 either way.
        s.correction.warp = GridWarp::Identity(5 + int(rng() % 3), 5, rng() % 2 ? GridWarp::Kind::Smooth
                                                                              : GridWarp::Kind::Bilinear);
        for (DevicePos& p : s.correction.warp.nodes)
            p = {p.x + node(rng), p.y + node(rng)};
    }
    const int zones = 1 + int(rng() % 3);
    for (int z = 0; z < zones; ++z)
        s.blindZones.push_back(BlindZone{RandomPolygon(rng), 100});
    // Lit points are allowed in this zone: Forbidden passes over zones below 100 percent.
    s.blindZones.push_back(BlindZone{RandomPolygon(rng), 50}); // dims only
    // The ranges lie on either side of zero, so left stays below right and bottom below top, and
    // the rectangle is at least 24000 wide and high.
    std::uniform_int_distribution<int> low(-32768, -12000), high(12000, 32767);
    s.zoneLeft = low(rng);
    s.zoneRight = high(rng);
    s.zoneBottom = low(rng);
    s.zoneTop = high(rng);
    s.colourDelay = int(rng() % 4);
    s.anchorPoints = 2 + int(rng() % 6);
    return s;
}

OutputFrame RandomFrame(std::mt19937& rng, uint64_t serial)
{
    std::uniform_int_distribution<int32_t> any(-1000000000, 1000000000);
    OutputFrame f;
    f.count = 200 + int(rng() % 400);
    for (int j = 0; j < f.count; ++j) {
        f.xy[std::size_t(2 * j)] = any(rng);
        f.xy[std::size_t(2 * j + 1)] = any(rng);
        // The | 1 keeps blue above zero, so a point that is not blanked is never black. About one
        // point in nine is blanked, which gives the stream dark travels as well.
        f.attr[std::size_t(j)] =
            EncodeAttr(PointColour{uint8_t(rng()), uint8_t(rng()), uint8_t(rng() | 1), rng() % 9 == 0});
    }
    f.serial = serial;
    return f;
}

// Where a lit point must never be: outside the rectangle or inside a blanking zone.
std::string Forbidden(const OptimiserSettings& s, int x, int y)
{
    // A point exactly on the rectangle's border is allowed. The empty string means allowed, so a
    // failed comparison with "" prints which rule was broken.
    if (x < s.zoneLeft || x > s.zoneRight || y < s.zoneBottom || y > s.zoneTop)
        return "outside the rectangle";
    for (std::size_t z = 0; z < s.blindZones.size(); ++z)
        if (s.blindZones[z].dimPercent >= 100 && InsidePolygon(s.blindZones[z].polygon, DevicePos{double(x), double(y)}))
            return "inside blind zone " + std::to_string(z);
    return {};
}

// Streams two random frames under s through the stage for about 200 ms.
void Stream(OutputStage& stage, std::unique_ptr<LaserDriver> driver, const OptimiserSettings& s, std::mt19937& rng)
{
    // Settings and a first frame are in place before arming, so the stream starts with the zones
    // in force.
    stage.setSettings(s);
    stage.frameToFill() = RandomFrame(rng, 1);
    stage.publishFrame();
    // The assertion leaves only this function, not the test that called it; a stream that never
    // started then shows up in the callers' sample counts.
    ASSERT_TRUE(stage.arm(std::move(driver)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Replacing the frame in mid-stream brings the passage from one picture to another under the
    // same check.
    stage.frameToFill() = RandomFrame(rng, 2);
    stage.publishFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stage.disarm();
}

TEST(BlindZonesInTheStream, NoLitSampleTsharkDecodesLiesInABlindZoneOrOutsideTheRectangle)
{
    if (const QString why = idn_tshark::LoopbackCapture::unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    constexpr int Rounds = 6;
    // Each round has its own receiver, so the destination port alone tells later which settings a
    // packet was made under. Nothing is read from these sockets; they stay open to hold their
    // ports while the capture listens.
    std::vector<UdpSocket> receivers(Rounds);
    std::vector<uint16_t> ports;
    for (UdpSocket& r : receivers) {
        ASSERT_TRUE(r.open(0x7F000001, 0));
        ports.push_back(r.localPort());
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zones.pcapng"));
    idn_tshark::LoopbackCapture capture;
    QByteArray log;
    // The capture has to run before the first stream, or the opening packets would go unchecked.
    ASSERT_TRUE(capture.start(ports, file, log)) << log.toStdString();

    // The fixed seed gives the same settings and frames on every run of a build; only the timing
    // differs.
    std::mt19937 rng(2045);
    std::vector<OptimiserSettings> settings;
    for (int round = 0; round < Rounds; ++round) {
        settings.push_back(RandomSettings(rng));
        IdnDevice device;
        device.address = UdpAddress{0x7F000001, ports[std::size_t(round)]};
        device.serviceId = 3;
        OutputStage stage;
        Stream(stage, std::make_unique<IdnDriver>(device), settings.back(), rng);
    }
    // The last packets get time to reach the capture before it is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(capture.stop());

    const std::vector<idn_tshark::DecodedPacket> packets = idn_tshark::DecodeCapture(file, ports);
    std::vector<int> lit(Rounds, 0), samples(Rounds, 0);
    for (const idn_tshark::DecodedPacket& p : packets) {
        // The position in ports is the round: a packet to ports[2] is checked against settings[2].
        const auto at = std::find(ports.begin(), ports.end(), uint16_t(p.dstPort));
        ASSERT_NE(at, ports.end()) << "a packet to port " << p.dstPort;
        const std::size_t round = std::size_t(at - ports.begin());
        for (const DevicePoint& d : p.samples) {
            ++samples[round];
            // Dark samples may lie anywhere, since the beam has to cross zones with its light off.
            if (!d.lit())
                continue;
            ++lit[round];
            ASSERT_EQ(Forbidden(settings[round], d.x, d.y), "")
                << "round " << round << ": lit sample at " << d.x << ", " << d.y;
        }
    }
    for (int round = 0; round < Rounds; ++round) {
        // Without these lower bounds an empty capture, or a stream that was blanked throughout,
        // would pass the test.
        EXPECT_GT(samples[std::size_t(round)], 2000) << "round " << round << ": too little was decoded";
        EXPECT_GT(lit[std::size_t(round)], 500) << "round " << round << ": nothing lit to check";
    }
}

TEST(BlindZonesInTheStream, NoLitPointTheEtherDreamPlaysLiesInABlindZoneOrOutsideTheRectangle)
{
    std::mt19937 rng(27);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const OptimiserSettings s = RandomSettings(rng);
        EtherDreamEmulator dac;
        ASSERT_TRUE(dac.ok());
        // Declared after the emulator, the stage is destroyed before it, so the driver never
        // outlives the DAC it talks to.
        OutputStage stage;
        Stream(stage, std::make_unique<EtherDreamDriver>(dac.dac()), s, rng);
        int lit = 0;
        // Taken after Stream has disarmed the stage, so the blanked end of the stream is included.
        const auto played = dac.played();
        for (const auto& p : played) {
            // One colour above zero is enough to count as lit, however dim the point is.
            if (!(p.point.r || p.point.g || p.point.b))
                continue;
            ++lit;
            ASSERT_EQ(Forbidden(s, p.point.x, p.point.y), "") << "lit point at " << p.point.x << ", " << p.point.y;
        }
        EXPECT_GT(played.size(), 2000u);
        EXPECT_GT(lit, 500);
    }
}

} // namespace
