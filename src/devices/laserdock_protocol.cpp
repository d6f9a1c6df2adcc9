/*
 * Builds command bytes, reads reply values and packs points into samples as pure byte conversions,
 * leaving the USB transfers to the caller.
 */
#include "devices/laserdock_protocol.h"

namespace laserdock {

CommandBytes Command(uint8_t code, uint32_t value)
{
    CommandBytes c;
    c.bytes[0] = code;
    switch (code) {
    case SetOutput:
    case ClearRingbuffer:
        c.bytes[1] = uint8_t(value);
        c.size = 2;
        break;
    case SetDacRate:
        // Low byte first: 30000 (0x7530) goes out as 30 75 00 00.
        for (int i = 0; i < 4; ++i)
            c.bytes[1 + std::size_t(i)] = uint8_t(value >> (8 * i));
        c.size = 5;
        break;
    default: break; // a question: the code alone
    }
    return c;
}

std::optional<uint32_t> ParseReply(uint8_t code, std::span<const uint8_t> r)
{
    // The size test comes first, so a short reply is never indexed past its end.
    if (r.size() < 6 || r[0] != code || r[1] != 0)
        return std::nullopt;
    return uint32_t(r[2]) | uint32_t(r[3]) << 8 | uint32_t(r[4]) << 16 | uint32_t(r[5]) << 24;
}

void AppendSamples(std::span<const DevicePoint> points, std::vector<uint8_t>& out)
{
    for (const DevicePoint& p : points) {
        // Widened before adding, so 32767 + 32768 cannot overflow; x = -32768 gives 4095 and 32767
        // gives 0.
        const uint16_t x = uint16_t(4095 - ((int32_t(p.x) + 32768) >> 4)), y = uint16_t((int32_t(p.y) + 32768) >> 4);
        const uint8_t s[SampleBytes] = {p.r, p.g, p.b, 0, uint8_t(x), uint8_t(x >> 8), uint8_t(y), uint8_t(y >> 8)};
        out.insert(out.end(), s, s + SampleBytes);
    }
}

} // namespace laserdock
