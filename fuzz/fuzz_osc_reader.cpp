// The OSC datagrams the server reads from the network: every one goes through
// the message and bundle check, which must refuse what it does not know,
// never read outside the datagram, and let through only requests that name a
// pad of the grid, a bound control within its range or a short command id.
#include "document/control_bindings.h"
#include "live/cue_grid.h"
#include "live/osc_message_check.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the datagram's length, so that ASan sees every read past it.
    const std::vector<uint8_t> datagram(data, data + size);
    int bad = 0;
    const std::vector<OscRequest> requests = CheckOscDatagram(datagram.data(), datagram.size(), &bad);
    if (bad < 0 || requests.size() > size / 8 + 1)
        std::abort();
    for (const OscRequest& r : requests) {
        switch (r.action) {
        case OscAction::Fire:
        case OscAction::Release:
            if (!IsCuePad(r.page, r.pad) || r.velocity < 0 || r.velocity > 127)
                std::abort();
            break;
        case OscAction::Effect: {
            const int b = BindingOfCommand(r.id);
            if (b < 0 || r.value < ControlBindings()[size_t(b)].min || r.value > ControlBindings()[size_t(b)].max)
                std::abort();
            break;
        }
        case OscAction::Command:
            if (r.id.isEmpty() || r.id.size() > 64 || r.args.size() > OscMaxArgs)
                std::abort();
            break;
        case OscAction::Master:
            if (r.value < 0 || r.value > CueMasterMax)
                std::abort();
            break;
        case OscAction::Blackout:
            if (r.value != 0 && r.value != 1)
                std::abort();
            break;
        case OscAction::Subscribe:
        case OscAction::Unsubscribe:
            if (r.port < 0 || r.port > 65535)
                std::abort();
            break;
        case OscAction::Stop:
        case OscAction::Arm:
        case OscAction::Ping:
            break;
        }
    }
    return 0;
}
