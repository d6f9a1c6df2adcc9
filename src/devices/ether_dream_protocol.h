#pragma once
// The Ether Dream DAC protocol as its maker publishes it: the status the DAC
// sends in its UDP broadcasts (port 7654) and in every reply, the broadcast
// itself, the commands of the TCP stream (port 7765) and its 18-byte points.
// All words little-endian. The parsers take any bytes from the network and
// refuse what is not a whole message.
#include "devices/output_frame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace etherdream {

inline constexpr uint16_t BroadcastPort = 7654;
inline constexpr uint16_t StreamPort = 7765;

inline constexpr std::size_t StatusBytes = 20;
inline constexpr std::size_t BroadcastBytes = 36;
inline constexpr std::size_t ReplyBytes = 22;
inline constexpr std::size_t PointBytes = 18;
inline constexpr std::size_t DataHeaderBytes = 3;

// Commands (the first byte of each).
inline constexpr uint8_t Prepare = 'p';
inline constexpr uint8_t Begin = 'b';
inline constexpr uint8_t QueueRate = 'q';
inline constexpr uint8_t Data = 'd';
inline constexpr uint8_t Stop = 's';
inline constexpr uint8_t EmergencyStop = 0xFF; // 0x00 means the same
inline constexpr uint8_t ClearEmergencyStop = 'c';
inline constexpr uint8_t Ping = '?';

// Reply codes.
inline constexpr uint8_t Ack = 'a';
inline constexpr uint8_t NakFull = 'F';
inline constexpr uint8_t NakInvalid = 'I';
inline constexpr uint8_t NakStopCondition = '!';

enum class LightEngine : uint8_t { Ready = 0, Warmup = 1, Cooldown = 2, EmergencyStop = 3 };
enum class Playback : uint8_t { Idle = 0, Prepared = 1, Playing = 2 };

// Playback flags.
inline constexpr uint16_t PlaybackShutterOpen = 1;
inline constexpr uint16_t PlaybackUnderflow = 2;   // the last stream ended by running empty
inline constexpr uint16_t PlaybackEmergencyStop = 4; // the last stream ended by an emergency stop
// Light engine flags: why the emergency stop.
inline constexpr uint16_t EngineStopByCommand = 1; // an emergency-stop or invalid command
inline constexpr uint16_t EngineStopByInput = 2;   // the projector's stop input
inline constexpr uint16_t EngineStopInputActive = 4;
inline constexpr uint16_t EngineStopByHeat = 8;
inline constexpr uint16_t EngineHeatActive = 16;
inline constexpr uint16_t EngineStopByLinkLoss = 32;

// The control word's bit that makes the DAC take the next queued point rate at this point.
inline constexpr uint16_t PointRateChange = 0x8000;

struct Status {
    uint8_t protocol = 0;
    uint8_t lightEngine = 0; // LightEngine, kept as sent (a later DAC may know more)
    uint8_t playback = 0;    // Playback, kept as sent
    uint8_t source = 0;
    uint16_t lightEngineFlags = 0;
    uint16_t playbackFlags = 0;
    uint16_t sourceFlags = 0;
    uint16_t bufferFullness = 0;
    uint32_t pointRate = 0;
    uint32_t pointCount = 0;
    bool emergencyStop() const { return lightEngine == uint8_t(LightEngine::EmergencyStop); }
    friend bool operator==(const Status&, const Status&) = default;
};

struct Broadcast {
    std::array<uint8_t, 6> mac{};
    uint16_t hardwareRevision = 0;
    uint16_t softwareRevision = 0;
    uint16_t bufferCapacity = 0;
    uint32_t maxPointRate = 0;
    Status status;
    friend bool operator==(const Broadcast&, const Broadcast&) = default;
};

struct Reply {
    uint8_t code = 0;    // Ack, NakFull, NakInvalid or NakStopCondition
    uint8_t command = 0; // the command it answers
    Status status;
};

// A status at the start of bytes (at least StatusBytes).
Status ReadStatus(std::span<const uint8_t, StatusBytes> bytes);
void WriteStatus(const Status& s, std::vector<uint8_t>& out);

// A broadcast: exactly BroadcastBytes, a buffer that holds points and a point rate above 0.
std::optional<Broadcast> ParseBroadcast(std::span<const uint8_t> datagram);
std::vector<uint8_t> WriteBroadcast(const Broadcast& b);
// One reply of ReplyBytes with a known code.
std::optional<Reply> ParseReply(std::span<const uint8_t> bytes);
std::vector<uint8_t> WriteReply(const Reply& r);

std::vector<uint8_t> WriteSimple(uint8_t command); // prepare, stop, stops, ping
std::vector<uint8_t> WriteBegin(uint32_t pointRate);
std::vector<uint8_t> WriteQueueRate(uint32_t pointRate);
// A data command; the first point carries the rate-change bit when asked.
void WriteData(std::span<const DevicePoint> points, bool rateChangeAtFirst, std::vector<uint8_t>& out);

// One 18-byte point: the device point's 8-bit colours as 16-bit levels
// (255 -> 65535), intensity the brightest of the three, the spare words 0.
void WritePoint(const DevicePoint& p, uint16_t control, uint8_t* out);
struct WirePoint {
    uint16_t control = 0;
    int16_t x = 0, y = 0;
    uint16_t r = 0, g = 0, b = 0, i = 0, u1 = 0, u2 = 0;
};
WirePoint ReadPoint(const uint8_t* in);

// "00:1a:2b:..." for the window.
std::string MacText(const std::array<uint8_t, 6>& mac);

} // namespace etherdream
