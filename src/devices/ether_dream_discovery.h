#pragma once
// Finds Ether Dream DACs by listening: each DAC broadcasts its MAC address,
// revisions, buffer capacity, maximum point rate and status to UDP port 7654
// about once a second. The listener keeps one entry per MAC address with the
// address it came from and when it was last heard; other datagrams are
// counted and dropped. It never waits: the window reads it when its socket
// has data.
#include "devices/ether_dream_protocol.h"
#include "devices/udp_socket.h"

#include <chrono>
#include <vector>

struct EtherDreamDac {
    uint32_t ip = 0; // where the broadcast came from; the stream goes to ip:7765
    etherdream::Broadcast info;
    std::chrono::steady_clock::time_point lastSeen;
    UdpAddress streamAddress() const { return UdpAddress{ip, etherdream::StreamPort}; }
};

class EtherDreamListener {
public:
    // Listens on every interface (another program may listen on the same port).
    bool open(uint16_t port = etherdream::BroadcastPort);
    void close() { socket_.close(); }
    bool isOpen() const { return socket_.isOpen(); }
    int fd() const { return socket_.fd(); }
    uint16_t port() const { return socket_.localPort(); }
    // Reads every datagram waiting; true when the list of DACs changed.
    bool readPending();
    // Drops the DACs not heard from for maxAge; true when any went.
    bool forget(std::chrono::steady_clock::duration maxAge);
    const std::vector<EtherDreamDac>& dacs() const { return dacs_; }
    int badDatagrams() const { return bad_; }

private:
    UdpSocket socket_;
    std::vector<EtherDreamDac> dacs_;
    std::vector<uint8_t> datagram_;
    int bad_ = 0;
};
