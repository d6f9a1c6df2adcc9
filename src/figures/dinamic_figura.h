#pragma once
// The animated figure: five channels that each move one figure slot by 1 between
// a lower and an upper threshold at their own pace, and the 256-byte effect file
// that keeps the figure page's set-up.
#include <cstdint>

// Channels in the order a tick steps them.
enum DinamicChannel : int { ChannelX, ChannelY, ChannelIn, ChannelKolvo, ChannelCorner };
inline constexpr int DinamicChannelCount = 5;
// The slot each channel moves: outer size X, outer size Y, inner size, corner
// count, corner shift.
inline constexpr int DinamicChannelSlot[DinamicChannelCount] = {192, 193, 197, 195, 194};
// What a channel's countdown loses per tick.
inline constexpr int32_t DinamicDecrement[DinamicChannelCount] = {2, 2, 2, 1, 2};

// Lasting per-channel state: a countdown (due at or below 0) and a direction
// (1 rising, 0 falling). Both start at 0 and nothing but a full reset clears them.
extern int32_t DinamicCountdown[DinamicChannelCount];
extern uint8_t DinamicRising[DinamicChannelCount];

// What the page shows for one channel.
struct DinamicChannelBars {
    bool on = false;
    int32_t speed = 1;
    int32_t lower = 1;
    int32_t upper = 1;
};
using DinamicBars = DinamicChannelBars[DinamicChannelCount];

// Moves the slot of every channel that is on and due one step in its direction,
// turning at the thresholds.
void StepDinamicChannels(const DinamicBars& bars);
// Reloads every due countdown (on or off) with its speed, then subtracts the decrement.
void CountDownDinamicChannels(const DinamicBars& bars);

// The effect file: 256 bytes, one unsigned byte per value.
inline constexpr int EffectFileSize = 256;
// The block shared by save and load; bytes that carry no value keep what the last
// loaded file had (zero at start).
extern uint8_t EffectBlock[EffectFileSize];

struct EffectSetup {
    int32_t density = 0;
    int32_t sizeX = 0, sizeY = 0, inner = 0, option = 0, corners = 0;
    DinamicBars channels{};
    int32_t kind = 0;
};

// Writes the low bytes of the set-up into the listed bytes of block (only those).
// The corner shift's lower threshold has no byte of its own: byte 133 ends up
// holding the corner count's.
void EncodeEffectSetup(const EffectSetup& setup, uint8_t* block);
// Reads the set-up; both lower corner thresholds come from byte 133.
EffectSetup DecodeEffectSetup(const uint8_t* block);

void ResetDinamicFigura();
