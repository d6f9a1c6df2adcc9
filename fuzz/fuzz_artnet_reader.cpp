// Every datagram the Art-Net port receives goes through the ArtDmx parser,
// which must refuse what is not one, never read outside it, and hand over a
// frame whose numbers stay inside their ranges; what it reads back through
// the writer is the same packet.
#include "live/artnet_packet.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> datagram(data, data + size);
    const auto frame = artnet::ParseDmx(datagram.data(), datagram.size());
    if (!frame)
        return 0;
    if (frame->count < 1 || frame->count > DmxChannels || frame->universe > artnet::MaxPortAddress
        || size < size_t(artnet::HeaderSize + frame->count))
        std::abort();
    for (size_t k = frame->count; k < frame->data.size(); ++k)
        if (frame->data[k] != 0)
            std::abort();
    const auto again = artnet::BuildDmx(frame->universe, frame->data.data(), frame->count, frame->sequence);
    const auto back = artnet::ParseDmx(again.data(), again.size());
    if (!back || back->universe != frame->universe || back->count != frame->count || back->data != frame->data)
        std::abort();
    return 0;
}
