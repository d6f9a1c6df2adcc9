// What a USB laser DAC answers: every input, as one reply, goes through the
// Helios status, firmware-version and name parsers and the LaserDock reply
// parser, which must refuse what is not a whole reply of their kind and never
// read outside it.
#include "devices/helios_protocol.h"
#include "devices/laserdock_protocol.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the reply's length, so that ASan sees every read past it.
    const std::vector<uint8_t> reply(data, data + size);
    if (helios::ParseStatus(reply) && (size < 2 || reply[0] != 0x83))
        std::abort();
    if (helios::ParseFirmwareVersion(reply) && (size < 5 || reply[0] != 0x84))
        std::abort();
    if (const auto name = helios::ParseName(reply)) {
        if (size < 2 || reply[0] != 0x85 || name->size() > 31)
            std::abort();
        for (char c : *name)
            if (c < 0x20 || c > 0x7E)
                std::abort();
    }
    for (uint8_t code : {laserdock::GetMaxDacRate, laserdock::GetRingbufferEmpty, laserdock::SetOutput})
        if (laserdock::ParseReply(code, reply) && (size < 6 || reply[0] != code || reply[1] != 0))
            std::abort();
    return 0;
}
