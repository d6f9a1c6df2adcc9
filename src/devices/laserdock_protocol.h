#pragma once
// The LaserDock (and LaserCube over USB) protocol as open projects publish
// it: commands of 64 bytes to the bulk endpoint 0x01 of interface 0, each
// answered on 0x81 with the command, a status byte (0: done) and a 32-bit
// little-endian value; samples of 8 bytes (red in the low byte and green in
// the high byte of the first word, blue in the second, then 12-bit X and Y)
// to the bulk endpoint 0x03 of interface 1 (alternate setting 1). A LaserCube
// on USB has the same vendor and product id and speaks the same. Not yet
// tried on hardware here: checked against those descriptions only.
#include "devices/output_frame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace laserdock {

inline constexpr uint16_t VendorId = 0x1FC9;
inline constexpr uint16_t ProductId = 0x04D8;
inline constexpr int ControlInterface = 0;
inline constexpr int DataInterface = 1;
inline constexpr int DataAltSetting = 1;
inline constexpr uint8_t ControlOut = 0x01;
inline constexpr uint8_t ControlIn = 0x81;
inline constexpr uint8_t DataOut = 0x03;
inline constexpr std::size_t PacketBytes = 64;
inline constexpr std::size_t SampleBytes = 8;

inline constexpr uint8_t SetOutput = 0x80;
inline constexpr uint8_t SetDacRate = 0x82;
inline constexpr uint8_t GetMaxDacRate = 0x84;
inline constexpr uint8_t GetRingbufferEmpty = 0x8A;
inline constexpr uint8_t GetVersionMajor = 0x8B;
inline constexpr uint8_t GetVersionMinor = 0x8C;
inline constexpr uint8_t ClearRingbuffer = 0x8D;

// A command as the maker's open library sends it: the code alone for a
// question, the code and one byte to switch the output or clear the ring
// buffer, the code and a 32-bit little-endian value to set the rate.
struct CommandBytes {
    std::array<uint8_t, 5> bytes{};
    std::size_t size = 1;
    std::span<const uint8_t> span() const { return std::span(bytes.data(), size); }
};
CommandBytes Command(uint8_t code, uint32_t value = 0);
// The value of a reply to `code`; nullopt for a reply of another command, a
// status other than done, or fewer than 6 bytes.
std::optional<uint32_t> ParseReply(uint8_t code, std::span<const uint8_t> reply);
// Samples for the data endpoint (appended to `out`). The DAC's X runs from
// right to left (the maker's library mirrors X by default): X is turned
// round here so that the picture comes out as drawn.
void AppendSamples(std::span<const DevicePoint> points, std::vector<uint8_t>& out);

} // namespace laserdock
