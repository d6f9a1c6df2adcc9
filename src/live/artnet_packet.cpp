/*
 * Converts between ArtDmx bytes and DmxFrame: ParseDmx checks the header field by field before it
 * copies any channel, and BuildDmx lays out the same fields.
 */
#include "live/artnet_packet.h"

#include <algorithm>
#include <cstring>

namespace artnet {
namespace {
constexpr char Id[8] = {'A', 'r', 't', '-', 'N', 'e', 't', '\0'};
constexpr int Version = 14;
} // namespace

std::optional<DmxFrame> ParseDmx(const uint8_t* data, size_t size)
{
    // The size test comes before any read: it makes the fixed offsets below readable and keeps
    // size - HeaderSize from wrapping.
    if (!data || size < size_t(HeaderSize) || std::memcmp(data, Id, sizeof Id) != 0)
        return std::nullopt;
    if ((data[8] | data[9] << 8) != OpDmx)
        return std::nullopt;
    if ((data[10] << 8 | data[11]) < Version)
        return std::nullopt;
    if (data[15] & 0x80)
        return std::nullopt; // the port address has 15 bits
    const int length = data[16] << 8 | data[17];
    if (length < 1 || length > DmxChannels || size_t(length) > size - HeaderSize)
        return std::nullopt;
    DmxFrame frame;
    frame.protocol = DmxProtocol::ArtNet;
    frame.sequence = data[12];
    // Net 1 and SubUni 0x23 give universe 0x0123, which is 291.
    frame.universe = uint16_t((data[15] & 0x7F) << 8 | data[14]);
    frame.count = uint16_t(length);
    std::memcpy(frame.data.data(), data + HeaderSize, size_t(length));
    return frame;
}

std::vector<uint8_t> BuildDmx(uint16_t portAddress, const uint8_t* channels, int count, uint8_t sequence)
{
    // A count of 0 or less still sends one channel. Unless channels is null, which sends zeros, it
    // must hold the clamped count.
    count = std::clamp(count, 1, DmxChannels);
    std::vector<uint8_t> p(size_t(HeaderSize + count), 0);
    std::memcpy(p.data(), Id, sizeof Id);
    p[8] = OpDmx & 0xFF;
    p[9] = OpDmx >> 8;
    p[10] = 0;
    p[11] = Version;
    p[12] = sequence;
    p[13] = 0;
    p[14] = uint8_t(portAddress & 0xFF);
    // Bit 15 is dropped, since ParseDmx refuses a packet that has it set.
    p[15] = uint8_t((portAddress >> 8) & 0x7F);
    p[16] = uint8_t(count >> 8);
    p[17] = uint8_t(count & 0xFF);
    if (channels)
        std::memcpy(p.data() + HeaderSize, channels, size_t(count));
    return p;
}
} // namespace artnet
