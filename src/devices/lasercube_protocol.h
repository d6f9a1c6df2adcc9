#pragma once
// The LaserCube (and LaserDock) network protocol as open projects publish it:
// UDP commands to port 45457, points to port 45458, one command byte first.
// A point is five 12-bit words (X, Y, red, green, blue), little-endian, ten
// bytes; a data message carries at most 140 of them after a four-byte header
// (the command, 0, a message number and a frame number, each counting up and
// wrapping at 256). With buffer replies on, the device answers each data
// message with its free room. The parsers take any bytes from the network and
// refuse what is not a whole message.
#include "devices/output_frame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lasercube {

inline constexpr uint16_t AlivePort = 45456;
inline constexpr uint16_t CommandPort = 45457;
inline constexpr uint16_t DataPort = 45458;

inline constexpr uint8_t GetFullInfo = 0x77;
inline constexpr uint8_t EnableBufferReplies = 0x78;
inline constexpr uint8_t SetOutput = 0x80;
inline constexpr uint8_t SetRate = 0x82;
inline constexpr uint8_t BufferFree = 0x8A;
inline constexpr uint8_t ClearBuffer = 0x8D;
inline constexpr uint8_t SampleData = 0xA9;

inline constexpr std::size_t InfoBytes = 64;
inline constexpr std::size_t PointBytes = 10;
inline constexpr std::size_t DataHeaderBytes = 4;
inline constexpr std::size_t MaxPointsPerMessage = 140; // 1404 bytes: inside a 1500-byte MTU

struct Info {
    uint8_t firmwareMajor = 0;
    uint8_t firmwareMinor = 0;
    bool outputEnabled = false;
    uint32_t rate = 0;
    uint32_t maxRate = 0;
    uint16_t bufferFree = 0;
    uint16_t bufferSize = 0;
    uint8_t batteryPercent = 0;
    uint8_t temperature = 0;
    uint8_t connectionType = 0;
    std::array<uint8_t, 6> serial{};
    std::array<uint8_t, 4> ip{};
    uint8_t modelNumber = 0;
    std::string modelName; // printable ASCII only
};

std::optional<Info> ParseInfo(std::span<const uint8_t> bytes);
std::vector<uint8_t> InfoMessage(const Info& info); // what a device sends (for the emulator and the fuzzer)

struct BufferReply {
    uint8_t message = 0;
    uint16_t free = 0;
};
std::optional<BufferReply> ParseBufferReply(std::span<const uint8_t> bytes);

std::vector<uint8_t> Command(uint8_t code);
std::vector<uint8_t> Command(uint8_t code, uint8_t value);
std::vector<uint8_t> RateCommand(uint32_t rate);

// Device units to the cube's 12-bit words.
uint16_t ToDac12(int16_t v);
uint16_t ColourTo12(uint8_t c);

// Appends one data message of up to MaxPointsPerMessage points to `out` (cleared first).
void DataMessage(uint8_t message, uint8_t frame, std::span<const DevicePoint> points, std::vector<uint8_t>& out);

// A data message read back: its numbers and points (12-bit words). nullopt
// for anything that is not one.
struct DataPoint {
    uint16_t x, y, r, g, b;
};
struct Data {
    uint8_t message = 0;
    uint8_t frame = 0;
    std::vector<DataPoint> points;
};
std::optional<Data> ParseData(std::span<const uint8_t> bytes);

} // namespace lasercube
