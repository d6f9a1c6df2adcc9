#pragma once
// The bytes of the ILDA Digital Network: IDN-Hello packets (scan, service map,
// real-time channel messages) and the IDN-Stream laser-graphic channel carried
// in them. All words are big-endian. Writers fill a byte vector; readers take
// bytes from the network and trust none of them.
#include "devices/output_frame.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace idn {

inline constexpr uint16_t Port = 7255;

// IDN-Hello commands (the first byte of every packet).
enum Command : uint8_t {
    ScanRequest = 0x10,
    ScanResponse = 0x11,
    ServiceMapRequest = 0x12,
    ServiceMapResponse = 0x13,
    ChannelMessage = 0x40,
    ChannelMessageClose = 0x44,
};

// Channel message content id bits and chunk types.
inline constexpr uint16_t ContentChannelMessage = 0x8000;
inline constexpr uint16_t ContentConfigOrLastFragment = 0x4000;
inline constexpr uint8_t ChunkVoid = 0x00;
inline constexpr uint8_t ChunkFrame = 0x02;
inline constexpr uint8_t ChunkFrameFirstFragment = 0x03;
inline constexpr uint8_t ChunkFrameSequelFragment = 0xC0;
// Channel configuration flags and the service mode used here.
inline constexpr uint8_t ConfigRouting = 0x01;
inline constexpr uint8_t ConfigClose = 0x02;
inline constexpr uint8_t ServiceModeGraphicDiscrete = 0x02;
inline constexpr uint8_t ServiceTypeLaserProjector = 0x80;

// The sample layout: X and Y 16-bit, red 638 nm, green 532 nm, blue 460 nm 8-bit
// (eight tags, the last a void for the 32-bit boundary).
inline constexpr uint16_t SampleTags[8] = {0x4200, 0x4010, 0x4210, 0x4010, 0x527E, 0x5214, 0x51CC, 0x0000};
inline constexpr int SampleBytes = 7;
inline constexpr int PacketHeaderBytes = 4;
inline constexpr int ChannelHeaderBytes = 8;
inline constexpr int ConfigBytes = 4 + sizeof(SampleTags);
inline constexpr int ChunkHeaderBytes = 4;
// The receiver keeps the configuration only for a while: it is sent again at
// least this often (and with the first message of a channel).
inline constexpr uint32_t ConfigRepeatMicros = 200000;
// Longest frame chunk duration the 24-bit field holds.
inline constexpr uint32_t MaxDurationMicros = 0xFFFFFF;

// Writes the packets of one frame chunk into `datagrams` (one entry each, each
// at most maxDatagram bytes): a single chunk when it fits, else a first
// fragment and sequel fragments split between samples. `sequence` counts up per
// packet. The configuration goes into the first packet when withConfig.
struct StreamState {
    uint16_t sequence = 0;
    uint8_t channel = 0;
    uint8_t serviceId = 0;
};
void WriteFrameChunk(StreamState& st, std::span<const DevicePoint> points, uint32_t durationMicros,
                     uint32_t timestampMicros, bool withConfig, int maxDatagram,
                     std::vector<std::vector<uint8_t>>& datagrams);
// The close: a close packet with a void chunk whose configuration closes the channel.
std::vector<uint8_t> WriteClose(StreamState& st, uint32_t timestampMicros);
std::vector<uint8_t> WriteScanRequest(uint16_t sequence);
std::vector<uint8_t> WriteServiceMapRequest(uint16_t sequence);

struct ScanReply {
    uint16_t sequence = 0;
    uint8_t protocolVersion = 0;
    uint8_t status = 0;
    std::string unitId; // hex of the unit id bytes its length byte gives
    std::string name;   // printable ASCII, at most 20 characters
};
// A scan reply; nothing when the bytes are not one (short, another command,
// a size field that does not fit the datagram).
std::optional<ScanReply> ParseScanReply(std::span<const uint8_t> bytes);

struct Service {
    uint8_t id = 0;
    uint8_t type = 0;
    uint8_t flags = 0;
    std::string name;
};
std::optional<std::vector<Service>> ParseServiceMapReply(std::span<const uint8_t> bytes);

} // namespace idn
