#pragma once
// sACN (ANSI E1.31) data packets, read and written from the published layout:
// the root layer (preamble 0x0010, postamble 0, "ASC-E1.17", vector 4, the
// source's CID), the framing layer (vector 2, the source name, priority,
// synchronisation address, sequence, options, universe) and the DMP layer
// (vector 2, address and data type 0xA1, first address 0, increment 1, the
// property count, start code, the channels). Every length a layer states must
// agree with the packet. Universe discovery and synchronisation packets are not
// DMX and read as nothing.
#include "live/dmx_frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sacn {
inline constexpr uint16_t Port = 5568;
inline constexpr int HeaderSize = 126; // up to and with the start code
inline constexpr int MaxUniverse = 63999;
inline constexpr uint8_t OptionTerminated = 0x40;
inline constexpr uint8_t OptionPreview = 0x80; // bit 7: preview data, not for output

// The DMX frame of a data packet with start code 0; nullopt for anything else
// or a malformed packet. Preview data reads as nothing (it is not for a show).
std::optional<DmxFrame> ParseData(const uint8_t* data, size_t size);

struct Source {
    std::array<uint8_t, 16> cid{};
    std::string name = "orv";
    uint8_t priority = 100;
};

// A data packet of `count` channels (1..512).
std::vector<uint8_t> BuildData(uint16_t universe, const uint8_t* channels, int count, uint8_t sequence,
                               const Source& source = {}, uint8_t options = 0);
} // namespace sacn
