#pragma once
// Finds IDN devices: a scan request to each target (the local network's
// broadcast addresses and the addresses the user added), then a service-map
// request to every unit that answered. Replies that are not what was asked for
// are counted and dropped.
#include "devices/udp_socket.h"

#include <string>
#include <vector>

struct IdnDevice {
    UdpAddress address;
    std::string unitName;
    std::string unitId;
    uint8_t status = 0;
    uint8_t serviceId = 0; // 0: the unit's default laser service
    std::string serviceName;
    friend bool operator==(const IdnDevice&, const IdnDevice&) = default;
};

struct IdnScanResult {
    std::vector<IdnDevice> devices;
    int badDatagrams = 0; // short, another command, oversized, or from nobody asked
    bool socketFailed = false;
};

// Asks each target and waits up to waitMs for the answers.
IdnScanResult ScanIdn(const std::vector<UdpAddress>& targets, int waitMs);
