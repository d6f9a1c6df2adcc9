/*
 * Converts device points into the byte layout of a Helios frame and decodes the DAC's replies.
 * PackFrame() settles the count and rate first, then writes the points through ToDac12() and ends
 * with the trailer. The functions keep no state, and the parsers check length and reply code
 * before reading further.
 */
#include "devices/helios_protocol.h"

#include <algorithm>
#include <cmath>

namespace helios {

uint16_t ToDac12(int16_t v)
{
    // The offset makes the value non-negative before the shift: -32768 becomes 0, 0 becomes 2048
    // and 32767 becomes 4095.
    return uint16_t((int32_t(v) + 32768) >> 4);
}

std::array<uint8_t, 2> Control(uint8_t code, uint8_t value)
{
    return {code, value};
}

std::optional<Frame> PackFrame(std::span<const DevicePoint> points, int rate, uint8_t flags)
{
    if (points.empty() || points.size() > std::size_t(MaxPoints))
        return std::nullopt;
    rate = std::clamp(rate, MinRate, MaxRate);
    int count = int(points.size());
    // At these counts the transfer is a multiple of 64 bytes: 45 points give 45 * 7 + 5 = 320.
    // With 109 points at 30000, 108 go out at 29725, and both last about 3.63 ms.
    if ((count - 45) % 64 == 0 && count > 1) {
        const int shorter = count - 1;
        rate = std::clamp(int(std::lround(double(rate) * shorter / count)), MinRate, MaxRate);
        count = shorter;
    }
    Frame f;
    f.points = count;
    f.rate = rate;
    f.bytes.resize(std::size_t(count) * PointBytes + TrailerBytes);
    uint8_t* out = f.bytes.data();
    for (int i = 0; i < count; ++i) {
        const DevicePoint& p = points[std::size_t(i)];
        // Two 12-bit values share three bytes: x = 0xABC and y = 0x123 are written as AB C1 23.
        const uint16_t x = ToDac12(p.x), y = ToDac12(p.y);
        *out++ = uint8_t(x >> 4);
        *out++ = uint8_t(((x & 0x0F) << 4) | (y >> 8));
        *out++ = uint8_t(y & 0xFF);
        *out++ = p.r;
        *out++ = p.g;
        *out++ = p.b;
        *out++ = p.lit() ? 0xFF : 0x00; // intensity: the colours say it all
    }
    *out++ = uint8_t(rate & 0xFF);
    *out++ = uint8_t(rate >> 8);
    *out++ = uint8_t(count & 0xFF);
    *out++ = uint8_t(count >> 8);
    *out++ = flags;
    return f;
}

std::optional<bool> ParseStatus(std::span<const uint8_t> reply)
{
    if (reply.size() < 2 || reply[0] != (GetStatus | 0x80))
        return std::nullopt;
    return reply[1] != 0;
}

std::optional<uint32_t> ParseFirmwareVersion(std::span<const uint8_t> reply)
{
    if (reply.size() < 5 || reply[0] != (GetFirmwareVersion | 0x80))
        return std::nullopt;
    // Lowest byte first; the casts to 32 bits come before the shifts so that the top byte cannot
    // run into a sign bit.
    return uint32_t(reply[1]) | uint32_t(reply[2]) << 8 | uint32_t(reply[3]) << 16 | uint32_t(reply[4]) << 24;
}

std::optional<std::string> ParseName(std::span<const uint8_t> reply)
{
    if (reply.size() < 2 || reply[0] != (GetName | 0x80))
        return std::nullopt;
    std::string name;
    // The name ends at a zero byte or at the end of the reply, whichever comes first; other bytes
    // outside printable ASCII become '?'.
    for (std::size_t i = 1; i < reply.size() && i < ReplyBytes && reply[i] != 0; ++i) {
        const uint8_t c = reply[i];
        name.push_back(c >= 0x20 && c < 0x7F ? char(c) : '?');
    }
    return name;
}

} // namespace helios
