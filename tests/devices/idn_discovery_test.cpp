// Discovery against a unit on 127.0.0.1 that answers as IDN-Hello says, the
// handling of bad replies, the addresses a user may type, and the packet
// writer's fragments.
#include "devices/idn_discovery.h"
#include "devices/idn_protocol.h"
#include "support/idn_responder.h"

#include <gtest/gtest.h>

namespace {

TEST(IdnDiscovery, FindsTheUnitAndItsLaserService)
{
    IdnResponder unit("Projector A", 5);
    const IdnScanResult r = ScanIdn({unit.address()}, 300);
    ASSERT_EQ(r.devices.size(), 1u);
    EXPECT_EQ(r.devices[0].address, unit.address());
    EXPECT_EQ(r.devices[0].unitName, "Projector A");
    EXPECT_EQ(r.devices[0].unitId, "01a0a1a2a3a4a5");
    EXPECT_EQ(r.devices[0].serviceId, 5);
    EXPECT_EQ(r.devices[0].serviceName, "Laser");
    EXPECT_EQ(r.badDatagrams, 0);
}

// The bad datagrams come ahead of the good one, so the scan must read on past them: the device is
// still found and the three are only counted.
TEST(IdnDiscovery, BadRepliesAreCountedAndDropped)
{
    IdnResponder unit;
    unit.sendBadRepliesFirst();
    const IdnScanResult r = ScanIdn({unit.address()}, 300);
    ASSERT_EQ(r.devices.size(), 1u);
    EXPECT_EQ(r.badDatagrams, 3);
}

TEST(IdnDiscovery, NobodyAnsweringFindsNothing)
{
    // Bound but never read from or answered on, so the address exists and nobody else can reply
    // from it. Port 0 lets the system choose a free port, which localPort() then reports.
    UdpSocket silent;
    ASSERT_TRUE(silent.open(0x7F000001, 0));
    const IdnScanResult r = ScanIdn({UdpAddress{0x7F000001, silent.localPort()}}, 100);
    EXPECT_TRUE(r.devices.empty());
}

TEST(IdnScanReply, TruncatedWrongOrOversizedIsRefused)
{
    // The smallest good reply: 4 bytes of header and a 40-byte structure. Byte 4 states the
    // structure's size, and the name begins at byte 24.
    std::vector<uint8_t> good(44, 0);
    good[0] = idn::ScanResponse;
    good[4] = 40;
    good[24] = 'A';
    ASSERT_TRUE(idn::ParseScanReply(good));
    EXPECT_EQ(idn::ParseScanReply(good)->name, "A");
    // Every prefix from 0 to 43 bytes must be refused, so the parser has to check the length
    // before it reads a field.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(idn::ParseScanReply(std::span(good).first(n))) << n;
    auto wrong = good;
    wrong[0] = idn::ScanRequest;
    EXPECT_FALSE(idn::ParseScanReply(wrong));
    auto oversized = good;
    // One byte more than the 40 that follow the header: believing it would read past the
    // datagram's end.
    oversized[4] = 41;
    EXPECT_FALSE(idn::ParseScanReply(oversized));
    auto small = good;
    // All 44 bytes are there, but a stated size below 40 cannot hold the whole structure.
    small[4] = 39;
    EXPECT_FALSE(idn::ParseScanReply(small));
}

TEST(UdpAddressText, ParsesWhatAUserTypes)
{
    struct Case {
        const char* text;
        bool ok;
        uint32_t ip;
        uint16_t port;
    };
    // Without a port the default passed to parse() is used, 7255 here. A port that is written must
    // be a whole number from 1 to 65535. Addresses have the first octet in the top byte.
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001, 7255}, {"127.0.0.2:9000", true, 0x7F000002, 9000},
        {"10.0.0.1:65535", true, 0x0A000001, 65535}, {"127.0.0.1:0", false, 0, 0},
        {"127.0.0.1:65536", false, 0, 0}, {"127.0.0.1:", false, 0, 0}, {"host", false, 0, 0},
        {"1.2.3", false, 0, 0}, {"127.0.0.1:7a", false, 0, 0}, {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto a = UdpAddress::parse(c.text, idn::Port);
        EXPECT_EQ(bool(a), c.ok) << c.text;
        // EXPECT lets the test go on after a mismatch, so an empty result must not be dereferenced
        // here.
        if (a && c.ok) {
            EXPECT_EQ(a->ip, c.ip) << c.text;
            EXPECT_EQ(a->port, c.port) << c.text;
        }
    }
}

TEST(IdnFrameChunk, LargeChunkSplitsBetweenSamplesAndKeepsEveryOne)
{
    std::vector<DevicePoint> points(1000);
    for (std::size_t j = 0; j < points.size(); ++j)
        points[j] = DevicePoint{int16_t(j), int16_t(-int(j)), uint8_t(j), 1, 2};
    idn::StreamState st;
    std::vector<std::vector<uint8_t>> datagrams;
    idn::WriteFrameChunk(st, points, 33333, 1000, true, 1472, datagrams);
    ASSERT_GT(datagrams.size(), 1u);
    std::size_t samples = 0;
    for (std::size_t i = 0; i < datagrams.size(); ++i) {
        const auto& d = datagrams[i];
        EXPECT_LE(d.size(), 1472u);
        // The sequence number is big-endian in bytes 2 and 3. A fresh StreamState starts it at 0,
        // which is why it equals the index.
        EXPECT_EQ((d[2] << 8 | d[3]), int(i)) << "sequence counts up per packet";
        EXPECT_EQ(std::size_t(d[4] << 8 | d[5]), d.size() - 4) << "total size of the channel message";
        const uint8_t type = d[7];
        const bool last = i + 1 == datagrams.size();
        EXPECT_EQ(type, i == 0 ? idn::ChunkFrameFirstFragment : idn::ChunkFrameSequelFragment);
        // Bit 0x40 has two meanings: configuration present in a first fragment, last fragment in a
        // sequel. The packets in between must leave it clear.
        EXPECT_EQ((d[6] & 0x40) != 0, i == 0 || last) << "configuration in the first, last-fragment flag in the last";
        // Only the first fragment has the configuration and the 4-byte chunk header; in a sequel
        // the samples begin at byte 12.
        const std::size_t head = i == 0 ? 4 + 8 + idn::ConfigBytes + 4 : 4 + 8;
        // No remainder means no sample is cut in two by a packet boundary.
        ASSERT_EQ((d.size() - head) % idn::SampleBytes, 0u);
        samples += (d.size() - head) / idn::SampleBytes;
    }
    EXPECT_EQ(samples, points.size());
    // A chunk that fits goes in one packet, without the configuration when not asked.
    idn::WriteFrameChunk(st, std::span(points).first(10), 333, 2000, false, 1472, datagrams);
    // The vector still held the fragments of the large chunk, so a size of 1 also shows that the
    // writer replaces its contents.
    ASSERT_EQ(datagrams.size(), 1u);
    EXPECT_EQ(datagrams[0][7], idn::ChunkFrame);
    EXPECT_EQ(datagrams[0][6] & 0x40, 0);
    EXPECT_EQ(datagrams[0].size(), std::size_t(4 + 8 + 4 + 10 * idn::SampleBytes));
}

} // namespace
