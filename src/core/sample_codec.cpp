/*
 * Converts runs of 32-bit slots to little-endian 16-bit words and back, one word per slot. The
 * caller picks the value or coordinate encoding for each run and provides room for count items on
 * both sides, as no length is checked here.
 */
#include "core/sample_codec.h"

#include <QtEndian>

static_assert(EncodeCoordSample(0) == 0x8000);
static_assert(EncodeCoordSample(1'000'000'000) == 0xBB9A);
// 1,000,000,000 / 65536 is cut to 15258, and 15258 * 65536 comes back: from CoordFloor up, a round
// trip loses less than 65536, toward zero.
static_assert(DecodeCoordSample(0xBB9A) == 999'948'288);
static_assert(EncodeCoordSample(-1'000'000'000) == 0x4466);
static_assert(DecodeCoordSample(0x4466) == -999'948'288);
static_assert(EncodeCoordSample(-2'140'000'000) == 115);
static_assert(DecodeCoordSample(0) == INT32_MIN);
static_assert(EncodeValueSample(127) == 0x807F);

void EncodeValueRun(const int32_t* slots, int count, char* out)
{
    for (int i = 0; i < count; ++i)
        qToLittleEndian<quint16>(EncodeValueSample(slots[i]), out + 2 * i);
}

void EncodeCoordRun(const int32_t* slots, int count, char* out)
{
    for (int i = 0; i < count; ++i)
        qToLittleEndian<quint16>(EncodeCoordSample(slots[i]), out + 2 * i);
}

void DecodeValueRun(const char* in, int count, int32_t* slots)
{
    for (int i = 0; i < count; ++i)
        slots[i] = DecodeValueSample(qFromLittleEndian<quint16>(in + 2 * i));
}

void DecodeCoordRun(const char* in, int count, int32_t* slots)
{
    for (int i = 0; i < count; ++i)
        slots[i] = DecodeCoordSample(qFromLittleEndian<quint16>(in + 2 * i));
}

uint16_t WordAt(const char* bytes, int wordIndex)
{
    return qFromLittleEndian<quint16>(bytes + 2 * wordIndex);
}

void PutWord(char* bytes, int wordIndex, uint16_t word)
{
    qToLittleEndian<quint16>(word, bytes + 2 * wordIndex);
}
