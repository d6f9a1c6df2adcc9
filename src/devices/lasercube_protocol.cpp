/*
 * Builds and reads the LaserCube's datagrams as plain functions with no shared state. The driver
 * uses the commands, DataMessage() and the parsers of information and buffer replies, while
 * InfoMessage() and ParseData() handle the same layouts from the device's side. Each parser checks
 * the size before it reads, because the byte helpers index without a check.
 */
#include "devices/lasercube_protocol.h"

#include <algorithm>
#include <cstring>

namespace lasercube {

namespace {
// Low byte first: 0x70, 0x17 gives 0x1770, which is 6000. The caller must have made sure that at +
// 1 is inside the span.
uint16_t U16(std::span<const uint8_t> b, std::size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}
uint32_t U32(std::span<const uint8_t> b, std::size_t at)
{
    // Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// Writes over existing bytes, so out must already have its full size.
void Put16(std::vector<uint8_t>& out, std::size_t at, uint16_t v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& out, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = uint8_t(v >> (8 * i));
}
} // namespace

// The full information's layout: 0 command, 2 firmware major, 3 minor,
// 4 output enabled, 10 rate, 14 maximum rate, 19 buffer free, 21 buffer size,
// 23 battery, 24 temperature, 25 connection type, 26 serial (6), 32 IP (4),
// 37 model number, 38 model name (to the end, NUL-terminated).
std::optional<Info> ParseInfo(std::span<const uint8_t> b)
{
    // The 64 bytes cover all the fixed offsets read below. Longer messages are accepted too.
    if (b.size() < InfoBytes || b[0] != GetFullInfo)
        return std::nullopt;
    Info i;
    i.firmwareMajor = b[2];
    i.firmwareMinor = b[3];
    i.outputEnabled = b[4] != 0;
    i.rate = U32(b, 10);
    i.maxRate = U32(b, 14);
    i.bufferFree = U16(b, 19);
    i.bufferSize = U16(b, 21);
    i.batteryPercent = b[23];
    i.temperature = b[24];
    i.connectionType = b[25];
    std::memcpy(i.serial.data(), &b[26], 6);
    std::memcpy(i.ip.data(), &b[32], 4);
    i.modelNumber = b[37];
    // The name ends at the first NUL or at the end of the datagram, whichever comes first, and
    // each unprintable byte becomes a question mark.
    for (std::size_t k = 38; k < b.size() && b[k] != 0; ++k)
        i.modelName.push_back(b[k] >= 0x20 && b[k] < 0x7F ? char(b[k]) : '?');
    return i;
}

std::vector<uint8_t> InfoMessage(const Info& i)
{
    std::vector<uint8_t> out(InfoBytes, 0);
    out[0] = GetFullInfo;
    out[2] = i.firmwareMajor;
    out[3] = i.firmwareMinor;
    out[4] = i.outputEnabled ? 1 : 0;
    Put32(out, 10, i.rate);
    Put32(out, 14, i.maxRate);
    Put16(out, 19, i.bufferFree);
    Put16(out, 21, i.bufferSize);
    out[23] = i.batteryPercent;
    out[24] = i.temperature;
    out[25] = i.connectionType;
    std::memcpy(&out[26], i.serial.data(), 6);
    std::memcpy(&out[32], i.ip.data(), 4);
    out[37] = i.modelNumber;
    // At most 25 characters fit, at 38 to 62. Byte 63 stays zero, so the name is always
    // terminated.
    for (std::size_t k = 0; k < i.modelName.size() && 38 + k < InfoBytes - 1; ++k)
        out[38 + k] = uint8_t(i.modelName[k]);
    return out;
}

std::optional<BufferReply> ParseBufferReply(std::span<const uint8_t> b)
{
    if (b.size() < 4 || b[0] != BufferFree)
        return std::nullopt;
    // The message number is a single byte, so it always fits the driver's table of 256 entries.
    return BufferReply{b[1], U16(b, 2)};
}

std::vector<uint8_t> Command(uint8_t code)
{
    return {code};
}

std::vector<uint8_t> Command(uint8_t code, uint8_t value)
{
    return {code, value};
}

std::vector<uint8_t> RateCommand(uint32_t rate)
{
    std::vector<uint8_t> out(5);
    out[0] = SetRate;
    Put32(out, 1, rate);
    return out;
}

// Shifts the signed range up to start at zero and drops the low four bits: -32768 gives 0, 0 gives
// 2048 and 32767 gives 4095.
uint16_t ToDac12(int16_t v)
{
    return uint16_t((int32_t(v) + 32768) >> 4);
}

// Adding 127 rounds to the nearest step: 128 gives 2056, where plain division would give 2055. The
// ends stay exact, 0 to 0 and 255 to 4095.
uint16_t ColourTo12(uint8_t c)
{
    return uint16_t((uint32_t(c) * 4095 + 127) / 255);
}

void DataMessage(uint8_t message, uint8_t frame, std::span<const DevicePoint> points, std::vector<uint8_t>& out)
{
    // Points beyond the limit are dropped without notice, so the caller has to split them first,
    // as LaserCubeDriver::send() does.
    const std::size_t n = std::min(points.size(), MaxPointsPerMessage);
    out.assign(DataHeaderBytes + n * PointBytes, 0);
    out[0] = SampleData;
    out[1] = 0;
    out[2] = message;
    out[3] = frame;
    std::size_t at = DataHeaderBytes;
    for (std::size_t k = 0; k < n; ++k, at += PointBytes) {
        const DevicePoint& p = points[k];
        Put16(out, at, ToDac12(p.x));
        Put16(out, at + 2, ToDac12(p.y));
        Put16(out, at + 4, ColourTo12(p.r));
        Put16(out, at + 6, ColourTo12(p.g));
        Put16(out, at + 8, ColourTo12(p.b));
    }
}

std::optional<Data> ParseData(std::span<const uint8_t> b)
{
    // Only whole points pass: 1404 bytes hold 140 of them, while 1409 are refused. A bare header
    // is valid and gives no points.
    if (b.size() < DataHeaderBytes || b[0] != SampleData || (b.size() - DataHeaderBytes) % PointBytes != 0)
        return std::nullopt;
    const std::size_t n = (b.size() - DataHeaderBytes) / PointBytes;
    if (n > MaxPointsPerMessage)
        return std::nullopt;
    Data d;
    d.message = b[2];
    d.frame = b[3];
    d.points.reserve(n);
    for (std::size_t k = 0, at = DataHeaderBytes; k < n; ++k, at += PointBytes) {
        DataPoint p{U16(b, at), U16(b, at + 2), U16(b, at + 4), U16(b, at + 6), U16(b, at + 8)};
        // One word above 12 bits refuses the whole message instead of being masked.
        if (p.x > 0xFFF || p.y > 0xFFF || p.r > 0xFFF || p.g > 0xFFF || p.b > 0xFFF)
            return std::nullopt;
        d.points.push_back(p);
    }
    return d;
}

} // namespace lasercube
