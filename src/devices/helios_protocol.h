#pragma once
// The Helios laser DAC's USB protocol, as its maker's MIT-licensed SDK
// documents it: a frame is one bulk transfer of 7-byte points (12-bit X and Y,
// 8-bit red, green, blue and intensity) followed by the point rate, the point
// count and the flags; the control messages and their replies go over the
// interrupt endpoints. The DAC holds one frame playing and one waiting; the
// status says whether it has room for the next.
#include "devices/output_frame.h"

#include <cstdint>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace helios {

inline constexpr uint16_t VendorId = 0x1209;
inline constexpr uint16_t ProductId = 0xE500;
inline constexpr uint8_t BulkOut = 0x02;
inline constexpr uint8_t InterruptOut = 0x06;
inline constexpr uint8_t InterruptIn = 0x83;

inline constexpr int MaxPoints = 0x1000;
inline constexpr int MaxRate = 0xFFFF;
inline constexpr int MinRate = 7;
inline constexpr std::size_t PointBytes = 7;
inline constexpr std::size_t TrailerBytes = 5;
inline constexpr std::size_t ReplyBytes = 32;
// The SDK version this driver says it speaks (the DAC's firmware adapts to it).
inline constexpr uint8_t SdkVersion = 6;

// Frame flags.
inline constexpr uint8_t StartImmediately = 1 << 0;
inline constexpr uint8_t SingleMode = 1 << 1; // play once instead of looping until the next frame

// Control messages (the first byte); a reply carries the request's code | 0x80.
inline constexpr uint8_t Stop = 0x01;
inline constexpr uint8_t SetShutter = 0x02;
inline constexpr uint8_t GetStatus = 0x03;
inline constexpr uint8_t GetFirmwareVersion = 0x04;
inline constexpr uint8_t GetName = 0x05;
inline constexpr uint8_t SendSdkVersion = 0x07;

// A bulk transfer of a frame; what went into it.
struct Frame {
    std::vector<uint8_t> bytes;
    int points = 0; // the count sent (one fewer than given when the size had to change)
    int rate = 0;   // the point rate sent
};

// Packs points into one frame at `rate` points a second (clamped to
// MinRate .. MaxRate); more than MaxPoints are refused (nullopt). The DAC's
// controller does not receive transfers of some sizes (45 + 64 k points):
// such a frame goes one point shorter at a rate that keeps its duration.
std::optional<Frame> PackFrame(std::span<const DevicePoint> points, int rate, uint8_t flags);

// Device units to the DAC's: 16-bit signed to 12-bit unsigned (Y upwards in both).
uint16_t ToDac12(int16_t v);

// A two-byte control message.
std::array<uint8_t, 2> Control(uint8_t code, uint8_t value = 0);

// Replies: nullopt for anything that is not a whole reply of that kind.
std::optional<bool> ParseStatus(std::span<const uint8_t> reply);            // true: room for a frame
std::optional<uint32_t> ParseFirmwareVersion(std::span<const uint8_t> reply);
std::optional<std::string> ParseName(std::span<const uint8_t> reply);       // up to 31 printable bytes

} // namespace helios
