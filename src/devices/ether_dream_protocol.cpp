/*
 * Converts between the structs and the byte layouts of the Ether Dream protocol, for both
 * directions of the link. Multi-byte fields pass through a few helpers that fix the byte order as
 * low byte first, whatever the host's own order. Parsers check length and content before reading
 * and return nullopt on a mismatch; writers build whole messages from the same field order, so a
 * layout change must be made on both sides.
 */
#include "devices/ether_dream_protocol.h"

#include <algorithm>
#include <cstdio>

namespace etherdream {

namespace {

// The bytes 0x34 0x12 give 0x1234. The caller must have two readable bytes at p.
uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t U32(const uint8_t* p)
{
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 as a
    // signed int would not fit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    // The multiplication binds tighter than the shift, so this shifts by 0, 8, 16 and 24.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> 8 * i));
}

// Takes the pointer by reference and moves it on by two, so successive calls lay fields end to
// end. It checks no bounds: the buffer must already be large enough.
void Put16(uint8_t*& p, uint16_t v)
{
    *p++ = uint8_t(v);
    *p++ = uint8_t(v >> 8);
}

bool KnownReplyCode(uint8_t c)
{
    return c == Ack || c == NakFull || c == NakInvalid || c == NakStopCondition;
}

} // namespace

// The fields take up bytes 0 to 19, with the four single bytes first; WriteStatus must keep the
// same order.
Status ReadStatus(std::span<const uint8_t, StatusBytes> bytes)
{
    const uint8_t* p = bytes.data();
    Status s;
    s.protocol = p[0];
    s.lightEngine = p[1];
    s.playback = p[2];
    s.source = p[3];
    s.lightEngineFlags = U16(p + 4);
    s.playbackFlags = U16(p + 6);
    s.sourceFlags = U16(p + 8);
    s.bufferFullness = U16(p + 10);
    s.pointRate = U32(p + 12);
    s.pointCount = U32(p + 16);
    return s;
}

void WriteStatus(const Status& s, std::vector<uint8_t>& out)
{
    out.push_back(s.protocol);
    out.push_back(s.lightEngine);
    out.push_back(s.playback);
    out.push_back(s.source);
    Put16(out, s.lightEngineFlags);
    Put16(out, s.playbackFlags);
    Put16(out, s.sourceFlags);
    Put16(out, s.bufferFullness);
    Put32(out, s.pointRate);
    Put32(out, s.pointCount);
}

std::optional<Broadcast> ParseBroadcast(std::span<const uint8_t> d)
{
    // The exact length is what makes the fixed offsets below valid.
    if (d.size() != BroadcastBytes)
        return std::nullopt;
    Broadcast b;
    std::copy_n(d.begin(), 6, b.mac.begin());
    b.hardwareRevision = U16(&d[6]);
    b.softwareRevision = U16(&d[8]);
    b.bufferCapacity = U16(&d[10]);
    b.maxPointRate = U32(&d[12]);
    b.status = ReadStatus(d.subspan<16, StatusBytes>());
    if (b.bufferCapacity == 0 || b.maxPointRate == 0)
        return std::nullopt; // nothing could be streamed to it
    return b;
}

std::vector<uint8_t> WriteBroadcast(const Broadcast& b)
{
    std::vector<uint8_t> out(b.mac.begin(), b.mac.end());
    Put16(out, b.hardwareRevision);
    Put16(out, b.softwareRevision);
    Put16(out, b.bufferCapacity);
    Put32(out, b.maxPointRate);
    WriteStatus(b.status, out);
    return out;
}

std::optional<Reply> ParseReply(std::span<const uint8_t> bytes)
{
    if (bytes.size() != ReplyBytes || !KnownReplyCode(bytes[0]))
        return std::nullopt;
    Reply r;
    r.code = bytes[0];
    r.command = bytes[1];
    // The status follows the code and the command byte.
    r.status = ReadStatus(bytes.subspan<2, StatusBytes>());
    return r;
}

std::vector<uint8_t> WriteReply(const Reply& r)
{
    std::vector<uint8_t> out{r.code, r.command};
    WriteStatus(r.status, out);
    return out;
}

std::vector<uint8_t> WriteSimple(uint8_t command)
{
    return {command};
}

std::vector<uint8_t> WriteBegin(uint32_t pointRate)
{
    std::vector<uint8_t> out{Begin};
    Put16(out, 0); // the low-water mark, unused by the DAC
    Put32(out, pointRate);
    return out;
}

std::vector<uint8_t> WriteQueueRate(uint32_t pointRate)
{
    std::vector<uint8_t> out{QueueRate};
    Put32(out, pointRate);
    return out;
}

void WritePoint(const DevicePoint& p, uint16_t control, uint8_t* out)
{
    // Stretches 8 bits to the full 16-bit range: 0 stays 0, 128 becomes 32896 and 255 becomes
    // 65535.
    const auto level = [](uint8_t c) { return uint16_t(c * 257); };
    Put16(out, control);
    Put16(out, uint16_t(p.x));
    Put16(out, uint16_t(p.y));
    Put16(out, level(p.r));
    Put16(out, level(p.g));
    Put16(out, level(p.b));
    // The intensity follows the brightest colour, so a blanked point has it at zero too.
    Put16(out, level(std::max({p.r, p.g, p.b})));
    Put16(out, 0);
    Put16(out, 0);
}

WirePoint ReadPoint(const uint8_t* in)
{
    WirePoint w;
    w.control = U16(in);
    // The cast brings back the sign: 0xFFFF on the wire reads as -1.
    w.x = int16_t(U16(in + 2));
    w.y = int16_t(U16(in + 4));
    w.r = U16(in + 6);
    w.g = U16(in + 8);
    w.b = U16(in + 10);
    w.i = U16(in + 12);
    w.u1 = U16(in + 14);
    w.u2 = U16(in + 16);
    return w;
}

void WriteData(std::span<const DevicePoint> points, bool rateChangeAtFirst, std::vector<uint8_t>& out)
{
    // The count field has 16 bits, so points past 65535 are left out without notice; a caller with
    // more must split them.
    const std::size_t n = std::min<std::size_t>(points.size(), 0xFFFF);
    // Sized before the points are written, since WritePoint stores through a raw pointer. A vector
    // reused between calls keeps its memory.
    out.resize(DataHeaderBytes + n * PointBytes);
    out[0] = Data;
    out[1] = uint8_t(n);
    out[2] = uint8_t(n >> 8);
    // Only the first point can carry the rate change, so one data command starts at most one new
    // rate.
    for (std::size_t j = 0; j < n; ++j)
        WritePoint(points[j], j == 0 && rateChangeAtFirst ? PointRateChange : 0, &out[DataHeaderBytes + j * PointBytes]);
}

std::string MacText(const std::array<uint8_t, 6>& mac)
{
    // Six pairs of digits and five colons make 17 characters, plus the terminating zero.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

} // namespace etherdream
