/*
 * Finds IDN laser services in two rounds over one UDP socket. The first round collects the units
 * that answer the scan, and the second asks those units for their service maps. Each round has its
 * own sequence number and its own window of waitMs, so a call can take about twice waitMs. Each
 * laser service becomes one entry in the result.
 */
#include "devices/idn_discovery.h"

#include "devices/idn_protocol.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

int MillisLeft(Clock::time_point end)
{
    // Never negative, so an expired deadline becomes a wait of 0 ms.
    return int(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
}

} // namespace

IdnScanResult ScanIdn(const std::vector<UdpAddress>& targets, int waitMs)
{
    IdnScanResult result;
    UdpSocket socket;
    // Broadcast allowed: a target may be an interface's broadcast address.
    if (!socket.open(0, 0, true)) {
        result.socketFailed = true;
        return result;
    }
    const uint16_t scanSequence = 1;
    for (const UdpAddress& t : targets)
        socket.sendTo(t, idn::WriteScanRequest(scanSequence));

    std::vector<uint8_t> bytes;
    UdpAddress from;
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    // A broadcast is answered from the unit's own address: any sender may answer
    // the scan, but only units that answered it get the service-map request.
    std::vector<IdnDevice> units;
    while (socket.receive(bytes, from, MillisLeft(end))) {
        const auto reply = idn::ParseScanReply(bytes);
        if (!reply || reply->sequence != scanSequence) {
            ++result.badDatagrams;
            continue;
        }
        // A unit can answer twice, for example when both its own address and a broadcast address
        // were targets. The repeat is skipped without counting as bad.
        if (std::any_of(units.begin(), units.end(), [&](const IdnDevice& d) { return d.address == from; }))
            continue;
        IdnDevice d;
        d.address = from;
        d.unitName = reply->name;
        d.unitId = reply->unitId;
        d.status = reply->status;
        units.push_back(d);
    }
    const uint16_t mapSequence = 2;
    for (const IdnDevice& u : units)
        socket.sendTo(u.address, idn::WriteServiceMapRequest(mapSequence));
    std::vector<bool> answered(units.size(), false);
    const auto mapEnd = Clock::now() + std::chrono::milliseconds(waitMs);
    // The loop stops as soon as each unit has answered; with no units found it ends at once and
    // the second window costs nothing.
    while (std::find(answered.begin(), answered.end(), false) != answered.end()
           && socket.receive(bytes, from, MillisLeft(mapEnd))) {
        const auto it = std::find_if(units.begin(), units.end(), [&](const IdnDevice& d) { return d.address == from; });
        const auto services = idn::ParseServiceMapReply(bytes);
        // A late reply to the scan has the wrong command and is counted here as bad, as is a map
        // from an address that did not answer the scan.
        if (it == units.end() || !services || bytes.size() < 4 || (bytes[2] << 8 | bytes[3]) != mapSequence) {
            ++result.badDatagrams;
            continue;
        }
        const std::size_t i = std::size_t(it - units.begin());
        if (answered[i])
            continue;
        // Marked even when the map lists no laser projector, so such a unit is left out instead of
        // being offered with the default service below.
        answered[i] = true;
        for (const idn::Service& s : *services) {
            if (s.type != idn::ServiceTypeLaserProjector)
                continue;
            // The copy keeps the unit's address, name and status, so a unit with two laser
            // services yields two entries that differ in their service fields.
            IdnDevice d = units[i];
            d.serviceId = s.id;
            d.serviceName = s.name;
            result.devices.push_back(d);
        }
    }
    // A unit without a service map is offered with its default service.
    for (std::size_t i = 0; i < units.size(); ++i)
        if (!answered[i])
            result.devices.push_back(units[i]);
    return result;
}
