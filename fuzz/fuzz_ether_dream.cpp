// What an Ether Dream DAC sends over the network: every input goes through
// the broadcast parser (a UDP datagram) and, cut into replies as the driver
// reads them from the TCP stream, through the reply parser. Each must refuse
// what is not one whole message, never read outside it, and give back the
// same bytes when written again. The replies it takes then drive the
// driver's reckoning of the DAC's buffer, as a stream would (the points
// taken, the fullness and rate each reply reports, the time between them),
// which must stay within what it was told: never fuller than the last reply,
// draining with time, and due to reach a level exactly when its estimate does.
#include "devices/ether_dream_buffer.h"
#include "devices/ether_dream_protocol.h"

#include <cstdlib>
#include <vector>

namespace {

void CheckBuffer(const EtherDreamBuffer& buffer, EtherDreamBuffer::Clock::time_point at, std::size_t level)
{
    const std::size_t now = buffer.fullnessAt(at);
    if (now > buffer.held() || buffer.fullnessAt(at + std::chrono::milliseconds(5)) > now)
        std::abort();
    const auto until = buffer.untilAtMost(level, at);
    if ((until == EtherDreamBuffer::Clock::duration::zero()) != (now <= level))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace etherdream;
    // A copy of exactly the input's length, so that ASan sees every read past it.
    const std::vector<uint8_t> bytes(data, data + size);
    if (const auto b = ParseBroadcast(bytes)) {
        if (size != BroadcastBytes || b->bufferCapacity == 0 || b->maxPointRate == 0 || WriteBroadcast(*b) != bytes)
            std::abort();
    }
    EtherDreamBuffer buffer;
    auto at = EtherDreamBuffer::Clock::time_point{} + std::chrono::hours(1);
    for (std::size_t at0 = 0; at0 < size; at0 += ReplyBytes) {
        const std::vector<uint8_t> piece(bytes.begin() + std::ptrdiff_t(at0),
                                         bytes.begin() + std::ptrdiff_t(std::min(size, at0 + ReplyBytes)));
        if (const auto r = ParseReply(piece)) {
            if (piece.size() != ReplyBytes || WriteReply(*r) != piece)
                std::abort();
            if (r->code != Ack && r->code != NakFull && r->code != NakInvalid && r->code != NakStopCondition)
                std::abort();
            // The reply's own words stand for the rest of the stream: the
            // points taken (source flags), the time since the last reply
            // (light engine flags, microseconds) and the rate (as the driver
            // bounds it).
            const Status& s = r->status;
            const int rate = int(std::min<uint32_t>(s.pointRate, 1000000));
            if (r->code == Ack)
                buffer.took(s.sourceFlags, rate);
            at += std::chrono::microseconds(s.lightEngineFlags);
            if (r->command == Begin)
                buffer.began(rate, at);
            else
                buffer.reported(s.bufferFullness, s.playback == uint8_t(Playback::Playing), rate, at);
            if (r->command != Begin && buffer.held() != s.bufferFullness)
                std::abort();
            CheckBuffer(buffer, at + std::chrono::microseconds(s.playbackFlags), s.bufferFullness / 2);
        }
    }
    return 0;
}
