#pragma once
// One universe of DMX as a packet brought it (Art-Net's ArtDmx, sACN's E1.31
// data packet): a fixed block, so that a receiver's thread hands it over
// without allocating.
#include <array>
#include <cstdint>

inline constexpr int DmxChannels = 512;
inline constexpr int DmxMaxUniverse = 63999;

enum class DmxProtocol : uint8_t { ArtNet, Sacn };

struct DmxFrame {
    DmxProtocol protocol = DmxProtocol::ArtNet;
    uint16_t universe = 0;    // Art-Net's port address 0..32767, sACN's universe 1..63999
    uint16_t count = 0;       // channels the packet carried, 1..512 (the rest are 0)
    uint8_t sequence = 0;     // 0: the sender does not count
    uint8_t priority = 100;   // sACN 0..200; Art-Net has none
    bool terminated = false;  // sACN: the source ends its stream
    std::array<uint8_t, DmxChannels> data{}; // channel 1 at data[0]
};
