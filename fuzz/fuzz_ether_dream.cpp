// What an Ether Dream DAC sends over the network: every input goes through
// the broadcast parser (a UDP datagram) and, cut into replies as the driver
// reads them from the TCP stream, through the reply parser. Each must refuse
// what is not one whole message, never read outside it, and give back the
// same bytes when written again.
#include "devices/ether_dream_protocol.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace etherdream;
    // A copy of exactly the input's length, so that ASan sees every read past it.
    const std::vector<uint8_t> bytes(data, data + size);
    if (const auto b = ParseBroadcast(bytes)) {
        if (size != BroadcastBytes || b->bufferCapacity == 0 || b->maxPointRate == 0 || WriteBroadcast(*b) != bytes)
            std::abort();
    }
    for (std::size_t at = 0; at < size; at += ReplyBytes) {
        const std::vector<uint8_t> piece(bytes.begin() + std::ptrdiff_t(at),
                                         bytes.begin() + std::ptrdiff_t(std::min(size, at + ReplyBytes)));
        if (const auto r = ParseReply(piece)) {
            if (piece.size() != ReplyBytes || WriteReply(*r) != piece)
                std::abort();
            if (r->code != Ack && r->code != NakFull && r->code != NakInvalid && r->code != NakStopCondition)
                std::abort();
        }
    }
    return 0;
}
