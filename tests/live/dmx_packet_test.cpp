// Art-Net's ArtDmx and sACN's data packet: what we write is what Wireshark's
// dissectors read, what we read back is what was written, and a damaged
// packet is refused.
#include "dmx_capture.h"

#include "live/artnet_packet.h"
#include "live/sacn_packet.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace {
// Neighbouring bytes differ, so data read one slot off fails the comparison. Values wrap at 256:
// Ramp(2, 0x7FFF) gives 0xFF, 0x00, and Ramp(512) runs through 0 to 255 twice.
std::vector<uint8_t> Ramp(int count, int from = 0)
{
    std::vector<uint8_t> v(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        v[size_t(k)] = uint8_t(from + k);
    return v;
}

TEST(DmxPackets, ArtDmxReadsBackWhatItWroteAndTsharkReadsTheSame)
{
    // The rows sit on the edges: port address 0 and the 15-bit maximum 0x7FFF, one channel and the
    // full 512, sequence 0 and 255. 0x0123 has a different digit for net 1, sub-net 2 and universe
    // 3, so swapped parts would show. The odd counts 17 and 1 must come back exactly, not rounded
    // up to even.
    struct Case {
        uint16_t portAddress;
        int count;
        uint8_t sequence;
    } cases[] = {{0, 512, 1}, {0x7FFF, 2, 255}, {0x0123, 17, 0}, {0x1001, 1, 9}};
    std::vector<std::vector<uint8_t>> packets;
    for (const Case& c : cases) {
        const auto channels = Ramp(c.count, c.portAddress);
        const auto p = artnet::BuildDmx(c.portAddress, channels.data(), c.count, c.sequence);
        const auto frame = artnet::ParseDmx(p.data(), p.size());
        // An ASSERT, because the lines below dereference the frame.
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->universe, c.portAddress);
        EXPECT_EQ(frame->count, c.count);
        EXPECT_EQ(frame->sequence, c.sequence);
        EXPECT_TRUE(std::equal(channels.begin(), channels.end(), frame->data.begin()));
        // Channels past the sent count must read as zero; with a count of 2 that is everything
        // from index 2 on. For a full frame the range may be empty, and then the check passes
        // trivially.
        EXPECT_TRUE(std::all_of(frame->data.begin() + c.count, frame->data.end(), [](uint8_t b) { return b == 0; }));
        packets.push_back(p);
    }
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("artnet.pcap"));
    ASSERT_TRUE(WriteUdpCapture(capture, artnet::Port, packets));
    // The capture is written with artnet::Port while the dissector is bound to the literal 6454,
    // so the two have to agree. The order of the fields here fixes the meaning of f[0] to f[6]
    // below.
    const QStringList lines =
        TsharkFields(capture, {QStringLiteral("-d"), QStringLiteral("udp.port==6454,artnet")},
                     {QStringLiteral("artnet.header.id"), QStringLiteral("artnet.header.opcode"),
                      QStringLiteral("artnet.header.protver"), QStringLiteral("artnet.output.sequence"),
                      QStringLiteral("artnet.output.universe"), QStringLiteral("artnet.output.length"),
                      QStringLiteral("_ws.expert")});
    // The round trip has already been checked by this point, so a machine without tshark still
    // runs that half of the test.
    if (lines.isEmpty())
        GTEST_SKIP() << "tshark is not installed";
    // One output line per packet, in the order written, is what lets k index both lines and cases.
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases)));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const QStringList f = lines[qsizetype(k)].split(QLatin1Char('|'));
        SCOPED_TRACE(lines[qsizetype(k)].toStdString());
        // Only the first six fields are required. The seventh, the expert note, may be missing or
        // empty, and any text in it fails the test.
        ASSERT_GE(f.size(), 6);
        EXPECT_EQ(f[0], QStringLiteral("Art-Net"));
        // Base 0 lets toInt accept hexadecimal text with a 0x prefix as well as decimal.
        EXPECT_EQ(f[1].toInt(nullptr, 0), artnet::OpDmx);
        EXPECT_EQ(f[2].toInt(), 14);
        EXPECT_EQ(f[3].toInt(), cases[k].sequence);
        EXPECT_EQ(f[4].toInt(nullptr, 0), cases[k].portAddress); // net, sub-net and universe
        EXPECT_EQ(f[5].toInt(), cases[k].count);
        EXPECT_TRUE(f.size() < 7 || f[6].isEmpty()) << "tshark found a fault";
    }
}

TEST(DmxPackets, SacnDataReadsBackWhatItWroteAndTsharkReadsTheSame)
{
    // Universes 1 and 63999 and priorities 0 and 200 are the ends of the allowed ranges; the
    // refusal test below steps just past them with universes 0 and 64000 and priority 201.
    struct Case {
        uint16_t universe;
        int count;
        uint8_t sequence, priority, options;
    // (tshark's ACN dissector calls a DMX block of a few channels malformed: it
    // reads past them. The parser's own round trip of one channel is below.)
    } cases[] = {{1, 512, 1, 100, 0}, {63999, 24, 255, 200, 0}, {7, 30, 3, 0, sacn::OptionTerminated}};
    const uint8_t one = 200;
    const auto single = sacn::BuildData(2, &one, 1, 0);
    const auto singleFrame = sacn::ParseData(single.data(), single.size());
    ASSERT_TRUE(singleFrame);
    EXPECT_EQ(singleFrame->count, 1);
    EXPECT_EQ(singleFrame->data[0], one);
    std::vector<std::vector<uint8_t>> packets;
    for (const Case& c : cases) {
        sacn::Source source;
        source.priority = c.priority;
        // The name is compared with a field of a line split at '|', so it must not contain that
        // character.
        source.name = "orv test";
        std::iota(source.cid.begin(), source.cid.end(), uint8_t(1));
        // Starting at 3 keeps the first channel distinct from the start code 0 that precedes it: a
        // parser reading one byte early would return 0 first.
        const auto channels = Ramp(c.count, 3);
        const auto p = sacn::BuildData(c.universe, channels.data(), c.count, c.sequence, source, c.options);
        const auto frame = sacn::ParseData(p.data(), p.size());
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->universe, c.universe);
        EXPECT_EQ(frame->count, c.count);
        EXPECT_EQ(frame->priority, c.priority);
        // This holds because the table uses no option but OptionTerminated. A row with
        // OptionPreview would already fail above, since ParseData refuses preview data.
        EXPECT_EQ(frame->terminated, c.options != 0);
        EXPECT_TRUE(std::equal(channels.begin(), channels.end(), frame->data.begin()));
        packets.push_back(p);
    }
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("sacn.pcap"));
    ASSERT_TRUE(WriteUdpCapture(capture, sacn::Port, packets));
    const QStringList lines = TsharkFields(
        capture, {QStringLiteral("--enable-heuristic"), QStringLiteral("acn"), QStringLiteral("-o"),
                  QStringLiteral("acn.dmx_enable:TRUE")},
        {QStringLiteral("acn.dmx.universe"), QStringLiteral("acn.dmx.priority"), QStringLiteral("acn.dmx.seq_number"),
         QStringLiteral("acn.dmx.count"), QStringLiteral("acn.dmx.source_name"), QStringLiteral("acn.dmx.start_code"),
         QStringLiteral("_ws.expert")});
    if (lines.isEmpty())
        GTEST_SKIP() << "tshark is not installed";
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases)));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const QStringList f = lines[qsizetype(k)].split(QLatin1Char('|'));
        SCOPED_TRACE(lines[qsizetype(k)].toStdString());
        ASSERT_GE(f.size(), 6);
        EXPECT_EQ(f[0].toInt(), cases[k].universe);
        EXPECT_EQ(f[1].toInt(), cases[k].priority);
        EXPECT_EQ(f[2].toInt(), cases[k].sequence);
        EXPECT_EQ(f[3].toInt(), cases[k].count + 1); // with the start code
        EXPECT_EQ(f[4], QStringLiteral("orv test"));
        EXPECT_EQ(f[5].toInt(nullptr, 0), 0);
        EXPECT_TRUE(f.size() < 7 || f[6].isEmpty()) << "tshark found a fault";
    }
}

// A good packet, changed in one place, must be refused.
struct Damage {
    const char* what;
    // Edits the packet in place and may also change its size.
    std::function<void(std::vector<uint8_t>&)> change;
};

TEST(DmxPackets, ArtDmxRefusesEveryDamagedPacket)
{
    const auto channels = Ramp(512);
    const auto good = artnet::BuildDmx(5, channels.data(), 512);
    // Indexes follow the ArtDmx layout: the opcode is low byte first, so p[9] is its high byte,
    // while the length at 16 and 17 is high byte first, so 2 and 1 make 513. That case also
    // appends a byte so the data really is there and only the limit of 512 can refuse it. Cutting
    // to 17 leaves one byte less than the 18-byte header.
    const Damage damages[] = {
        {"the id", [](auto& p) { p[3] = 'x'; }},
        {"an ArtPoll opcode", [](auto& p) { p[9] = 0x20; }},
        {"an old version", [](auto& p) { p[11] = 13; }},
        {"the net's high bit", [](auto& p) { p[15] = 0x80; }},
        {"a length of 0", [](auto& p) { p[16] = 0; p[17] = 0; }},
        {"a length of 513", [](auto& p) { p[16] = 2; p[17] = 1; p.push_back(0); }},
        {"a length past the end", [](auto& p) { p.resize(p.size() - 1); }},
        {"the header cut", [](auto& p) { p.resize(17); }},
        {"nothing", [](auto& p) { p.clear(); }},
    };
    for (const Damage& d : damages) {
        // A fresh copy each time, so every refusal comes from one damage alone.
        std::vector<uint8_t> p = good;
        d.change(p);
        EXPECT_FALSE(artnet::ParseDmx(p.data(), p.size())) << d.what;
    }
    // Extra bytes after the data (some senders pad) do not hurt.
    std::vector<uint8_t> padded = good;
    padded.push_back(0);
    // This also shows that the undamaged bytes parse, without which the refusals above would prove
    // nothing.
    EXPECT_TRUE(artnet::ParseDmx(padded.data(), padded.size()));
}

TEST(DmxPackets, SacnRefusesEveryDamagedPacket)
{
    const auto channels = Ramp(100);
    const auto good = sacn::BuildData(9, channels.data(), 100, 1);
    ASSERT_TRUE(sacn::ParseData(good.data(), good.size()));
    // The packet is 226 bytes: 125 of headers, the start code and 100 channels. Each layer's
    // length counts from its own start, so the root says 210, the framing 188 and the DMP 111, and
    // the value count is 101. Flipping one bit makes a length disagree with the real size, for
    // example 210 becomes 211. Unlike ArtDmx, a single extra byte is refused too.
    const Damage damages[] = {
        {"the preamble", [](auto& p) { p[1] = 0x11; }},
        {"the ACN id", [](auto& p) { p[6] = 'X'; }},
        {"the root vector", [](auto& p) { p[21] = 8; }}, // an extended (discovery, sync) packet
        {"the root length", [](auto& p) { p[17] ^= 1; }},
        {"the root flags", [](auto& p) { p[16] &= 0x0F; }},
        {"the framing vector", [](auto& p) { p[43] = 1; }},
        {"the framing length", [](auto& p) { p[39] ^= 2; }},
        {"the DMP length", [](auto& p) { p[116] ^= 4; }},
        {"the DMP vector", [](auto& p) { p[117] = 3; }},
        {"the address type", [](auto& p) { p[118] = 0xA2; }},
        {"the first address", [](auto& p) { p[120] = 1; }},
        {"the increment", [](auto& p) { p[122] = 2; }},
        {"the value count", [](auto& p) { p[124] ^= 1; }},
        {"a priority of 201", [](auto& p) { p[108] = 201; }},
        {"universe 0", [](auto& p) { p[113] = 0; p[114] = 0; }},
        {"universe 64000", [](auto& p) { p[113] = 0xFA; p[114] = 0x00; }},
        {"a start code not 0", [](auto& p) { p[125] = 0xCC; }},
        {"preview data", [](auto& p) { p[112] = sacn::OptionPreview; }},
        {"cut short", [](auto& p) { p.resize(p.size() - 1); }},
        {"one byte more", [](auto& p) { p.push_back(0); }},
        {"only the header", [](auto& p) { p.resize(125); }},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> p = good;
        d.change(p);
        EXPECT_FALSE(sacn::ParseData(p.data(), p.size())) << d.what;
    }
}
} // namespace
