/*
 * Builds and parses IDN packets, with 16-bit and 32-bit words high byte first. Each channel
 * message starts in Begin(), which takes the next sequence number from the StreamState and leaves
 * the size open, and ends in Finish(), which fills the size in. WriteFrameChunk() spreads one
 * chunk over as many datagrams as it needs. The parsers return nullopt unless the lengths a reply
 * states fit the bytes received.
 */
#include "devices/idn_protocol.h"

#include <algorithm>

namespace idn {
namespace {

void Put16(std::vector<uint8_t>& v, uint16_t w)
{
    v.push_back(uint8_t(w >> 8));
    v.push_back(uint8_t(w));
}
void Put32(std::vector<uint8_t>& v, uint32_t w)
{
    Put16(v, uint16_t(w >> 16));
    Put16(v, uint16_t(w));
}
void Set16(std::vector<uint8_t>& v, std::size_t at, uint16_t w)
{
    v[at] = uint8_t(w >> 8);
    v[at + 1] = uint8_t(w);
}
// Does no bounds check: the caller must have made sure that at + 1 lies inside b.
uint16_t Get16(std::span<const uint8_t> b, std::size_t at)
{
    return uint16_t(b[at] << 8 | b[at + 1]);
}

// Writes seven bytes. Their order and widths have to agree with SampleTags, which describe them to
// the receiver, and with SampleBytes, from which the capacities are computed.
void PutSample(std::vector<uint8_t>& v, const DevicePoint& p)
{
    Put16(v, uint16_t(p.x));
    Put16(v, uint16_t(p.y));
    v.push_back(p.r);
    v.push_back(p.g);
    v.push_back(p.b);
}

// Starts a packet with its channel message header; the size is set at the end.
std::vector<uint8_t> Begin(StreamState& st, Command command, uint16_t contentId, uint32_t timestamp)
{
    std::vector<uint8_t> v;
    v.reserve(1500);
    v.push_back(command);
    v.push_back(0);
    Put16(v, st.sequence++);
    Put16(v, 0); // total size of the channel message
    // The channel fills the six bits above the low byte, so channel 5 adds 0x0500; the mask keeps
    // a larger number out of the flag bits.
    Put16(v, uint16_t(contentId | uint16_t(st.channel & 0x3F) << 8));
    Put32(v, timestamp);
    return v;
}
void Finish(std::vector<uint8_t>& v)
{
    // Call it after the last byte is in place. The size leaves out the packet header but includes
    // the size field itself.
    Set16(v, PacketHeaderBytes, uint16_t(v.size() - PacketHeaderBytes));
}

void PutConfig(std::vector<uint8_t>& v, uint8_t serviceId)
{
    // The division rounds down, so the 16-bit tags have to come in an even number.
    v.push_back(uint8_t(sizeof(SampleTags) / 4)); // 32-bit words of tags
    v.push_back(ConfigRouting);
    v.push_back(serviceId);
    v.push_back(ServiceModeGraphicDiscrete);
    for (uint16_t tag : SampleTags)
        Put16(v, tag);
}

std::string Printable(std::span<const uint8_t> b)
{
    std::string s;
    for (uint8_t c : b) {
        if (c == 0)
            break;
        s.push_back(c >= 0x20 && c < 0x7F ? char(c) : '?');
    }
    return s;
}

} // namespace

// The first packet has the chunk header and, if asked for, the configuration; the following ones
// hold only headers and samples. With no points it still produces one packet, without samples.
// Each packet advances st.sequence, so the datagrams should be sent in the order of the list.
void WriteFrameChunk(StreamState& st, std::span<const DevicePoint> points, uint32_t durationMicros,
                     uint32_t timestampMicros, bool withConfig, int maxDatagram,
                     std::vector<std::vector<uint8_t>>& datagrams)
{
    datagrams.clear();
    const int firstHead = PacketHeaderBytes + ChannelHeaderBytes + (withConfig ? ConfigBytes : 0) + ChunkHeaderBytes;
    // Without a configuration and with 1472-byte datagrams, the first packet has 16 bytes of
    // headers and a later one 12, and each has room for 208 samples. 500 points then go out as
    // 208, 208 and 84.
    const int sequelHead = PacketHeaderBytes + ChannelHeaderBytes;
    // Every packet carries at least one sample; a channel message is at most 0xFFFF bytes.
    const int limit = std::clamp(maxDatagram, firstHead + SampleBytes, 0xFFFF);
    const std::size_t firstCapacity = std::size_t(limit - firstHead) / SampleBytes;
    const std::size_t sequelCapacity = std::size_t(limit - sequelHead) / SampleBytes;
    const bool fragmented = points.size() > firstCapacity;
    // The same bit has two meanings: on the first packet it announces a configuration, on a later
    // fragment it marks the last one.
    const uint16_t config = withConfig ? ContentConfigOrLastFragment : 0;

    std::vector<uint8_t> v = Begin(st, ChannelMessage,
                                   uint16_t(ContentChannelMessage | config
                                            | (fragmented ? ChunkFrameFirstFragment : ChunkFrame)),
                                   timestampMicros);
    if (withConfig)
        PutConfig(v, st.serviceId);
    // The cap keeps a long duration from spilling into the flag bits of the same word.
    Put32(v, std::min(durationMicros, MaxDurationMicros)); // flags 0: configuration match 0, not once
    std::size_t next = std::min(points.size(), firstCapacity);
    for (std::size_t j = 0; j < next; ++j)
        PutSample(v, points[j]);
    Finish(v);
    datagrams.push_back(std::move(v));
    // Each later fragment gets a stamp one higher than the packet before it: a chunk stamped 1000
    // continues with 1001 and 1002.
    uint32_t fragmentStamp = timestampMicros;
    while (next < points.size()) {
        const std::size_t end = std::min(points.size(), next + sequelCapacity);
        const bool last = end == points.size();
        std::vector<uint8_t> s = Begin(st, ChannelMessage,
                                       uint16_t(ContentChannelMessage | (last ? ContentConfigOrLastFragment : 0)
                                                | ChunkFrameSequelFragment),
                                       ++fragmentStamp);
        for (std::size_t j = next; j < end; ++j)
            PutSample(s, points[j]);
        Finish(s);
        datagrams.push_back(std::move(s));
        next = end;
    }
}

// The close message takes its sequence number from the same counter as the frames, and its
// configuration block names the service but has no tags.
std::vector<uint8_t> WriteClose(StreamState& st, uint32_t timestampMicros)
{
    std::vector<uint8_t> v =
        Begin(st, ChannelMessageClose, uint16_t(ContentChannelMessage | ContentConfigOrLastFragment | ChunkVoid),
              timestampMicros);
    v.push_back(0); // no tags
    v.push_back(ConfigClose);
    v.push_back(st.serviceId);
    v.push_back(0); // void service mode
    Finish(v);
    return v;
}

std::vector<uint8_t> WriteScanRequest(uint16_t sequence)
{
    return {ScanRequest, 0, uint8_t(sequence >> 8), uint8_t(sequence)};
}

std::vector<uint8_t> WriteServiceMapRequest(uint16_t sequence)
{
    return {ServiceMapRequest, 0, uint8_t(sequence >> 8), uint8_t(sequence)};
}

std::optional<ScanReply> ParseScanReply(std::span<const uint8_t> b)
{
    constexpr std::size_t body = 40; // struct size, version, status, reserved, unit id 16, name 20
    if (b.size() < PacketHeaderBytes + body || b[0] != ScanResponse)
        return std::nullopt;
    const std::span<const uint8_t> r = b.subspan(PacketHeaderBytes);
    const std::size_t structSize = r[0];
    // A structure longer than 40 bytes is accepted and its extra bytes ignored, but it may not
    // claim more than the datagram holds.
    if (structSize < body || structSize > r.size())
        return std::nullopt;
    ScanReply reply;
    reply.sequence = Get16(b, 2);
    reply.protocolVersion = r[1];
    reply.status = r[2];
    // The unit id field is 16 bytes including its length byte, so a larger length is cut to 15 to
    // stay out of the name behind it. The text has two hex digits a byte, at most 30.
    const std::size_t idLength = std::min<std::size_t>(r[4], 15); // the length byte, then category and id
    static const char* hex = "0123456789abcdef";
    for (std::size_t i = 0; i < idLength; ++i) {
        reply.unitId.push_back(hex[r[5 + i] >> 4]);
        reply.unitId.push_back(hex[r[5 + i] & 15]);
    }
    reply.name = Printable(r.subspan(20, 20));
    return reply;
}

std::optional<std::vector<Service>> ParseServiceMapReply(std::span<const uint8_t> b)
{
    if (b.size() < PacketHeaderBytes + 4 || b[0] != ServiceMapResponse)
        return std::nullopt;
    const std::span<const uint8_t> r = b.subspan(PacketHeaderBytes);
    const std::size_t headSize = r[0], entrySize = r[1], relays = r[2], services = r[3];
    // An entry must have at least 24 bytes because the name is read from bytes 4 to 23. Larger
    // heads and entries are stepped over by the sizes the reply gives.
    if (headSize < 4 || entrySize < 24 || headSize > r.size())
        return std::nullopt;
    // With a head of 4, entries of 24, no relays and two services, 52 bytes must follow the packet
    // header.
    if (headSize + (relays + services) * entrySize > r.size())
        return std::nullopt;
    std::vector<Service> out;
    for (std::size_t i = 0; i < relays + services; ++i) {
        const std::span<const uint8_t> e = r.subspan(headSize + i * entrySize, entrySize);
        // The id alone tells relays from services; the order of the entries does not matter.
        if (e[0] == 0)
            continue; // a relay entry
        out.push_back(Service{e[0], e[1], e[2], Printable(e.subspan(4, 20))});
    }
    return out;
}

} // namespace idn
