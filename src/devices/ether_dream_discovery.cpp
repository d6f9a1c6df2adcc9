/*
 * Drains the socket into a list of DACs keyed by MAC address, and ages that list on request. Both
 * readPending and forget report whether the list changed, so a caller can redraw only then; forget
 * relies on the times readPending stores.
 */
#include "devices/ether_dream_discovery.h"

#include <algorithm>

bool EtherDreamListener::open(uint16_t port)
{
    return socket_.open(0, port, false, true);
}

bool EtherDreamListener::readPending()
{
    bool changed = false;
    UdpAddress from;
    while (socket_.isOpen() && socket_.receive(datagram_, from, 0)) {
        const auto b = etherdream::ParseBroadcast(datagram_);
        if (!b) {
            ++bad_;
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        auto it = std::find_if(dacs_.begin(), dacs_.end(), [&](const EtherDreamDac& d) { return d.info.mac == b->mac; });
        if (it == dacs_.end()) {
            dacs_.push_back(EtherDreamDac{from.ip, *b, now});
            changed = true;
            continue;
        }
        // The status changes with every broadcast; the list shows only who and where.
        changed = changed || it->ip != from.ip;
        // A known DAC heard from a new address keeps its entry and moves to that address, rather
        // than being listed twice.
        it->ip = from.ip;
        it->info = *b;
        it->lastSeen = now;
    }
    return changed;
}

bool EtherDreamListener::forget(std::chrono::steady_clock::duration maxAge)
{
    const auto now = std::chrono::steady_clock::now();
    const auto before = dacs_.size();
    // An entry exactly maxAge old stays.
    std::erase_if(dacs_, [&](const EtherDreamDac& d) { return now - d.lastSeen > maxAge; });
    return dacs_.size() != before;
}
