/*
 * Moves settings slots up and down between two bars, each channel at its own pace, and converts an
 * effect setup to and from a byte block. StepDinamicChannels moves the channels whose
 * DinamicCountdown has run out, and CountDownDinamicChannels reloads and lowers those counts, so
 * the two work as a pair. The encode and decode functions use only the block passed in, which must
 * reach at least byte 150.
 */
#include "figures/dinamic_figura.h"

#include "core/store.h"

#include <algorithm>
#include <iterator>

int32_t DinamicCountdown[DinamicChannelCount] = {};
uint8_t DinamicRising[DinamicChannelCount] = {};
uint8_t EffectBlock[EffectFileSize] = {};

namespace {
// File positions of the channels in the blocks at 110, 120, 130 and 140: X, Y,
// inner, corner shift, corner count.
constexpr int FileOrder[DinamicChannelCount] = {ChannelX, ChannelY, ChannelIn, ChannelCorner, ChannelKolvo};

constexpr int DensityByte = 100;
constexpr int SizeXByte = 101, SizeYByte = 102, InnerByte = 103, OptionByte = 104, CornersByte = 105;
constexpr int OnBytes = 110, SpeedBytes = 120, LowerBytes = 130, UpperBytes = 140;
constexpr int KindByte = 150;

// Keeps the low 8 bits: 300 is stored as 44 and -1 as 255, and decoding returns 0 .. 255.
uint8_t Low(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v)); }
} // namespace

void StepDinamicChannels(const DinamicBars& bars)
{
    for (int c = 0; c < DinamicChannelCount; ++c) {
        if (!bars[c].on || DinamicCountdown[c] > 0)
            continue;
        int32_t& slot = SettingsBlock[DinamicChannelSlot[c]];
        if (DinamicRising[c]) {
            slot = int32_t(uint32_t(slot) + 1u);
            // The turn is tested after the move, so a slot that starts beyond the bar still takes
            // one step outward. With both bars at 5 the slot alternates between 4 and 5.
            if (bars[c].upper <= slot)
                DinamicRising[c] = 0;
        } else {
            slot = int32_t(uint32_t(slot) - 1u);
            if (bars[c].lower >= slot)
                DinamicRising[c] = 1;
        }
    }
}

void CountDownDinamicChannels(const DinamicBars& bars)
{
    for (int c = 0; c < DinamicChannelCount; ++c) {
        // With speed 3 and a decrement of 1 the count runs 2, 1, 0, so a channel stepped before
        // each count down moves every third time. Channels that are off count as well.
        if (DinamicCountdown[c] <= 0)
            DinamicCountdown[c] = bars[c].speed;
        DinamicCountdown[c] -= DinamicDecrement[c];
    }
}

void EncodeEffectSetup(const EffectSetup& s, uint8_t* block)
{
    // Bytes between the fields keep what the block held before.
    block[DensityByte] = Low(s.density);
    block[SizeXByte] = Low(s.sizeX);
    block[SizeYByte] = Low(s.sizeY);
    block[InnerByte] = Low(s.inner);
    block[OptionByte] = Low(s.option);
    block[CornersByte] = Low(s.corners);
    for (int i = 0; i < DinamicChannelCount; ++i) {
        const DinamicChannelBars& c = s.channels[FileOrder[i]];
        block[OnBytes + i] = c.on ? 1 : 0;
        block[SpeedBytes + i] = Low(c.speed);
        block[UpperBytes + i] = Low(c.upper);
    }
    block[LowerBytes + 0] = Low(s.channels[ChannelX].lower);
    block[LowerBytes + 1] = Low(s.channels[ChannelY].lower);
    block[LowerBytes + 2] = Low(s.channels[ChannelIn].lower);
    block[LowerBytes + 3] = Low(s.channels[ChannelCorner].lower);
    block[LowerBytes + 3] = Low(s.channels[ChannelKolvo].lower); // overwrites the corner shift's
    block[KindByte] = Low(s.kind);
}

EffectSetup DecodeEffectSetup(const uint8_t* block)
{
    EffectSetup s;
    s.density = block[DensityByte];
    s.sizeX = block[SizeXByte];
    s.sizeY = block[SizeYByte];
    s.inner = block[InnerByte];
    s.option = block[OptionByte];
    s.corners = block[CornersByte];
    for (int i = 0; i < DinamicChannelCount; ++i) {
        DinamicChannelBars& c = s.channels[FileOrder[i]];
        // Only 1 means on; any other value reads as off.
        c.on = block[OnBytes + i] == 1;
        c.speed = block[SpeedBytes + i];
        c.upper = block[UpperBytes + i];
    }
    s.channels[ChannelX].lower = block[LowerBytes + 0];
    s.channels[ChannelY].lower = block[LowerBytes + 1];
    s.channels[ChannelIn].lower = block[LowerBytes + 2];
    s.channels[ChannelCorner].lower = block[LowerBytes + 3];
    // Both channels read the same byte, so they come back with equal lower bars.
    s.channels[ChannelKolvo].lower = block[LowerBytes + 3];
    s.kind = block[KindByte];
    return s;
}

void ResetDinamicFigura()
{
    // A zero count lets a channel move at the next step, and a zero DinamicRising makes that move
    // downward.
    std::fill(std::begin(DinamicCountdown), std::end(DinamicCountdown), 0);
    std::fill(std::begin(DinamicRising), std::end(DinamicRising), uint8_t(0));
    std::fill(std::begin(EffectBlock), std::end(EffectBlock), uint8_t(0));
}
