#pragma once
// Colour and blanking of one point, kept beside the coordinates with the same
// point index (4 bytes a point).
#include <cstdint>

struct PointColour {
    uint8_t r = 0;
    uint8_t g = 255;
    uint8_t b = 0;
    bool blanked = false;
    friend constexpr bool operator==(const PointColour&, const PointColour&) = default;
};

// The colour every view has always drawn in, and the drawing colour's start value.
inline constexpr PointColour StartColour{0, 255, 0, false};

// A stored attribute word is the packed colour (blanked << 24 | r << 16 | g << 8 | b)
// XOR the start colour's word, so that an all-zero store (the start-up state, and
// every cleared frame) reads as points lit in the start colour. The store's zero
// pages then never have to be written at start-up.
using PointAttr = uint32_t;

inline constexpr uint32_t PackColour(PointColour c)
{
    return uint32_t(c.blanked) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}
inline constexpr PointAttr StartColourWord = PackColour(StartColour);

inline constexpr PointAttr EncodeAttr(PointColour c) { return PackColour(c) ^ StartColourWord; }
inline constexpr PointColour DecodeAttr(PointAttr a)
{
    const uint32_t w = a ^ StartColourWord;
    return PointColour{uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), (w >> 24 & 1) != 0};
}
inline constexpr bool AttrBlanked(PointAttr a) { return DecodeAttr(a).blanked; }

static_assert(EncodeAttr(StartColour) == 0);
static_assert(DecodeAttr(0) == StartColour);
