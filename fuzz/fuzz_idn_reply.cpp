// The IDN replies a scan reads from the network: every datagram goes through
// the scan-reply and the service-map parsers, which must refuse what is not
// one and never read outside it.
#include "devices/idn_protocol.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the datagram's length, so that ASan sees every read past it.
    const std::vector<uint8_t> datagram(data, data + size);
    if (const auto reply = idn::ParseScanReply(datagram)) {
        if (size < 44 || datagram[0] != idn::ScanResponse || reply->name.size() > 20 || reply->unitId.size() > 30)
            std::abort();
        for (char c : reply->name)
            if (c < 0x20 || c > 0x7E)
                std::abort();
    }
    if (const auto services = idn::ParseServiceMapReply(datagram)) {
        if (datagram[0] != idn::ServiceMapResponse || services->size() > 510)
            std::abort();
        for (const idn::Service& s : *services)
            if (s.id == 0 || s.name.size() > 20)
                std::abort();
    }
    return 0;
}
