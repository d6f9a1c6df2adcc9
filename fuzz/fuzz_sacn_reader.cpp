// Every datagram the sACN port receives goes through the E1.31 data packet
// parser, which must refuse what is not one, never read outside it, and hand
// over a frame whose numbers stay inside their ranges; what it reads back
// through the writer is the same frame.
#include "live/sacn_packet.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> datagram(data, data + size);
    const auto frame = sacn::ParseData(datagram.data(), datagram.size());
    if (!frame)
        return 0;
    if (frame->count < 1 || frame->count > DmxChannels || frame->universe < 1 || frame->universe > sacn::MaxUniverse
        || frame->priority > 200 || size != size_t(sacn::HeaderSize + frame->count))
        std::abort();
    for (size_t k = frame->count; k < frame->data.size(); ++k)
        if (frame->data[k] != 0)
            std::abort();
    sacn::Source source;
    source.priority = frame->priority;
    const auto again = sacn::BuildData(frame->universe, frame->data.data(), frame->count, frame->sequence, source,
                                       frame->terminated ? sacn::OptionTerminated : 0);
    const auto back = sacn::ParseData(again.data(), again.size());
    if (!back || back->universe != frame->universe || back->count != frame->count || back->data != frame->data
        || back->terminated != frame->terminated)
        std::abort();
    return 0;
}
