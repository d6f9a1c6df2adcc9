// What a LaserCube sends on the network (and what the emulator of the tests
// reads): every input, as one datagram, goes through the information, the
// buffer-reply and the data-message parsers, which must refuse what is not a
// whole message and never read outside it; an information message read back
// is written again byte for byte in its fields.
#include "devices/lasercube_protocol.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> datagram(data, data + size);
    if (const auto info = lasercube::ParseInfo(datagram)) {
        if (size < lasercube::InfoBytes || datagram[0] != lasercube::GetFullInfo || info->modelName.size() > size - 38)
            std::abort();
        for (char c : info->modelName)
            if (c < 0x20 || c > 0x7E)
                std::abort();
        const auto again = lasercube::ParseInfo(lasercube::InfoMessage(*info));
        if (!again || again->rate != info->rate || again->bufferFree != info->bufferFree
            || again->bufferSize != info->bufferSize || again->serial != info->serial)
            std::abort();
    }
    if (lasercube::ParseBufferReply(datagram) && (size < 4 || datagram[0] != lasercube::BufferFree))
        std::abort();
    if (const auto d = lasercube::ParseData(datagram)) {
        if (d->points.size() > lasercube::MaxPointsPerMessage
            || size != lasercube::DataHeaderBytes + d->points.size() * lasercube::PointBytes)
            std::abort();
        for (const auto& p : d->points)
            if (p.x > 0xFFF || p.y > 0xFFF || p.r > 0xFFF || p.g > 0xFFF || p.b > 0xFFF)
                std::abort();
    }
    return 0;
}
