/*
 * Reads and writes E1.31 data packets at fixed byte offsets, with big-endian numbers going through
 * the small U and Put helpers. ParseData() checks the size first, then the layers from the outside
 * in, and copies the channels after everything agrees. BuildData() fills the same offsets,
 * deriving the lengths from the packet size. Neither keeps state, so following sequence numbers
 * from packet to packet is left to the caller.
 */
#include "live/sacn_packet.h"

#include <algorithm>
#include <cstring>

namespace sacn {
namespace {
constexpr uint8_t AcnId[12] = {0x41, 0x53, 0x43, 0x2d, 0x45, 0x31, 0x2e, 0x31, 0x37, 0x00, 0x00, 0x00};
constexpr uint32_t RootVectorData = 0x00000004;
constexpr uint32_t FramingVectorData = 0x00000002;
constexpr uint8_t DmpVectorSetProperty = 0x02;
// Where the flags and length of the three layers stand; each layer's vector follows two bytes
// later, at 18, 40 and 117.
constexpr int RootAt = 16, FramingAt = 38, DmpAt = 115;

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
uint32_t U32(const uint8_t* p)
{
    // The casts come before the shifts: a byte of 0x80 or more, promoted to a signed int, would
    // run into the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, uint16_t(v >> 16));
    Put16(p + 2, uint16_t(v));
}
// A layer's flags (0x7) and length, which runs from the layer's start to the packet's end.
bool LayerFits(const uint8_t* p, int at, size_t size)
{
    // With 512 channels the packet has 638 bytes, so the root layer states 638 - 16 = 622 and its
    // word is 0x726E. The caller must have made sure that size is larger than at, or the
    // subtraction wraps.
    const uint16_t fl = U16(p + at);
    return (fl >> 12) == 0x7 && size_t(fl & 0x0FFF) == size - size_t(at);
}
} // namespace

std::optional<DmxFrame> ParseData(const uint8_t* p, size_t size)
{
    // This has to come first, since the fixed offsets below are read without further checks, up to
    // p[125].
    if (!p || size < size_t(HeaderSize) || size > size_t(HeaderSize + DmxChannels))
        return std::nullopt;
    if (U16(p) != 0x0010 || U16(p + 2) != 0 || std::memcmp(p + 4, AcnId, sizeof AcnId) != 0)
        return std::nullopt;
    if (!LayerFits(p, RootAt, size) || U32(p + 18) != RootVectorData)
        return std::nullopt;
    if (!LayerFits(p, FramingAt, size) || U32(p + 40) != FramingVectorData)
        return std::nullopt;
    if (!LayerFits(p, DmpAt, size) || p[117] != DmpVectorSetProperty || p[118] != 0xA1 || U16(p + 119) != 0
        || U16(p + 121) != 1)
        return std::nullopt;
    const int values = U16(p + 123); // the start code and the channels
    // For 638 bytes the count must be 513, the start code and 512 channels. The equality also
    // keeps the copy below inside the packet, and a packet without channels (count 1) is refused.
    if (values < 2 || values > DmxChannels + 1 || size_t(values) != size - 125)
        return std::nullopt;
    const uint8_t priority = p[108];
    const uint16_t universe = U16(p + 113);
    const uint8_t options = p[112];
    if (priority > 200 || universe < 1 || universe > MaxUniverse || (options & OptionPreview) || p[125] != 0)
        return std::nullopt;
    DmxFrame frame;
    frame.protocol = DmxProtocol::Sacn;
    frame.universe = universe;
    frame.priority = priority;
    frame.sequence = p[111];
    // A terminated packet still comes back as a frame, so the caller has to look at this flag.
    frame.terminated = (options & OptionTerminated) != 0;
    frame.count = uint16_t(values - 1);
    std::memcpy(frame.data.data(), p + HeaderSize, size_t(frame.count));
    return frame;
}

std::vector<uint8_t> BuildData(uint16_t universe, const uint8_t* channels, int count, uint8_t sequence,
                               const Source& source, uint8_t options)
{
    // A count of 0 becomes 1, so channels, unless null, must point to at least one value.
    count = std::clamp(count, 1, DmxChannels);
    const size_t size = size_t(HeaderSize + count);
    // The zeros serve as padding after the source name and as channel values when channels is
    // null.
    std::vector<uint8_t> p(size, 0);
    Put16(&p[0], 0x0010);
    Put16(&p[2], 0);
    std::memcpy(&p[4], AcnId, sizeof AcnId);
    Put16(&p[RootAt], uint16_t(0x7000 | (size - RootAt)));
    Put32(&p[18], RootVectorData);
    std::memcpy(&p[22], source.cid.data(), 16);
    Put16(&p[FramingAt], uint16_t(0x7000 | (size - FramingAt)));
    Put32(&p[40], FramingVectorData);
    // The name's field is 64 bytes, 44 to 107; copying at most 63 leaves its closing zero.
    std::memcpy(&p[44], source.name.data(), std::min<size_t>(source.name.size(), 63));
    p[108] = source.priority;
    Put16(&p[109], 0);
    p[111] = sequence;
    p[112] = options;
    Put16(&p[113], universe);
    Put16(&p[DmpAt], uint16_t(0x7000 | (size - DmpAt)));
    p[117] = DmpVectorSetProperty;
    p[118] = 0xA1;
    Put16(&p[119], 0);
    Put16(&p[121], 1);
    Put16(&p[123], uint16_t(count + 1));
    p[125] = 0;
    if (channels)
        std::memcpy(&p[HeaderSize], channels, size_t(count));
    return p;
}
} // namespace sacn
