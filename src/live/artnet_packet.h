#pragma once
// Art-Net's ArtDmx packet, read and written from its published layout:
//   0  "Art-Net\0"      8  OpCode 0x5000, low byte first
//  10  protocol version, high byte first (14 and later)
//  12  sequence         13 physical port
//  14  SubUni (sub-net and universe)   15 Net (7 bits)
//  16  data length, high byte first (1..512)   18 the data
// Other Art-Net packets (ArtPoll, ArtSync, ...) are not DMX and read as nothing.
#include "live/dmx_frame.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace artnet {
inline constexpr uint16_t Port = 6454;
inline constexpr uint16_t OpDmx = 0x5000;
inline constexpr int HeaderSize = 18;
inline constexpr int MaxPortAddress = 32767;

// The frame of an ArtDmx packet; nullopt for anything else or a malformed one
// (a wrong id or opcode, an old version, a length of 0, above 512 or past the end).
std::optional<DmxFrame> ParseDmx(const uint8_t* data, size_t size);

// An ArtDmx packet of `count` channels (1..512; an odd count is sent as is).
std::vector<uint8_t> BuildDmx(uint16_t portAddress, const uint8_t* channels, int count, uint8_t sequence = 0);
} // namespace artnet
