#pragma once
// The 16-bit sample words of the show and figure files: offset binary
// (stored word = value + 32768), written low byte first. Settings and frame
// lengths use the value encoding; coordinates keep their top 16 bits.
#include <cstdint>

inline constexpr int SampleOffset = 32768;
inline constexpr int32_t CoordFloor = -2'140'000'000; // coordinates below this store as word 0

// 0 for v <= -32767, 65535 for v >= 32767, otherwise v + 32768.
constexpr uint16_t EncodeValueSample(int32_t v)
{
    if (v <= -32767)
        return 0;
    if (v >= 32767)
        return 65535;
    return uint16_t(v + SampleOffset);
}

constexpr int32_t DecodeValueSample(uint16_t w)
{
    return int32_t(w) - SampleOffset;
}

// The coordinate divided by 65536 toward zero, offset by 32768; word 0 below
// -2,140,000,000.
constexpr uint16_t EncodeCoordSample(int32_t v)
{
    if (v < CoordFloor)
        return 0;
    return uint16_t(v / 65536 + SampleOffset);
}

// (w - 32768) * 65536; the extremes -2^31 and 2^31 - 65536 both fit in 32 bits.
constexpr int32_t DecodeCoordSample(uint16_t w)
{
    return int32_t(uint32_t(int32_t(w) - SampleOffset) << 16);
}

// Encoders for a run of slots into little-endian words (out holds 2 * count bytes).
void EncodeValueRun(const int32_t* slots, int count, char* out);
void EncodeCoordRun(const int32_t* slots, int count, char* out);
// Decoders for a run of little-endian words into slots.
void DecodeValueRun(const char* in, int count, int32_t* slots);
void DecodeCoordRun(const char* in, int count, int32_t* slots);

// One word of a little-endian byte run.
uint16_t WordAt(const char* bytes, int wordIndex);
void PutWord(char* bytes, int wordIndex, uint16_t word);
