// The show file: layout of the words, round trips, and what each file length loads.
#include "core/sample_codec.h"
#include "core/show_file.h"
#include "core/store.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TapeVector = std::vector<int32_t>;

TapeVector EmptyTape()
{
    // 1000 frames of 4096 slots at 4 bytes each come to over 16 MB, too much for a usual stack, so
    // each test holds its own tape in a vector on the heap.
    return TapeVector(TapeSlotCount, 0);
}

uint16_t Word(const QByteArray& bytes, int i)
{
    // The low byte comes first. char may be signed, so without the uint8_t casts a low byte such
    // as 0x9A would widen to a negative int and fill the high byte with ones.
    return uint16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
}

// A file of the given length whose word i is (i * 7 + 3) mod 65536; an odd
// length ends with one extra byte.
QByteArray PatternFile(qint64 length)
{
    QByteArray bytes(length, '\0');
    for (qint64 i = 0; i + 1 < length; i += 2) {
        // From word 9362 on the value passes 16 bits and wraps: 9362 * 7 + 3 = 65537 gives 1. As 7
        // is odd, two words less than 65536 places apart differ, so a word loaded into a wrong
        // slot nearby shows.
        const uint16_t w = uint16_t((i / 2) * 7 + 3);
        bytes[i] = char(w & 0xFF);
        bytes[i + 1] = char(w >> 8);
    }
    if (length % 2)
        bytes[length - 1] = char(0x5A);
    return bytes;
}

} // namespace

TEST(ShowFileTest, OneFrameShowLayout)
{
    TapeVector tape = EmptyTape();
    for (int i = 0; i < 256; ++i)
        tape[i] = i * 3 - 200;
    tape[KadrBase(0) + 0] = 1'000'000'000;
    tape[KadrBase(0) + 1] = -1'000'000'000;
    // Leng is slot 4090 of its frame: word 256 + 4090 = 4346, which is byte 8692 below.
    tape[KadrBase(0) + LengSlot] = 359;
    tape[KadrBase(0) + 4095] = 131'072; // a spare slot: coordinate encoding
    tape[KadrBase(1) + 0] = 777'777'777; // beyond the show: not written

    // The second argument is the index of the last frame, not a count, so 0 still writes one
    // frame: 2 * (256 + 4096) = 8704 bytes.
    const QByteArray bytes = EncodeShow(tape.data(), 0);
    ASSERT_EQ(bytes.size(), 8704);
    EXPECT_EQ(ShowFileSize(0), 8704);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Word(bytes, i), EncodeValueSample(tape[i])) << i;
    // 1'000'000'000 / 65536 is cut to 15258 (0x3B9A); adding 0x8000 gives the word 0xBB9A.
    EXPECT_EQ(uint8_t(bytes[512]), 0x9A);
    EXPECT_EQ(uint8_t(bytes[513]), 0xBB);
    // The negative coordinate is cut towards zero to -15258, and 32768 - 15258 = 17510 = 0x4466;
    // rounding down would give 0x4465.
    EXPECT_EQ(Word(bytes, 257), 0x4466);
    EXPECT_EQ(uint8_t(bytes[8692]), 0x67); // Leng 359 in the value encoding
    EXPECT_EQ(uint8_t(bytes[8693]), 0x81);
    EXPECT_EQ(Word(bytes, 256 + 4095), 0x8002);
    EXPECT_EQ(Word(bytes, 256 + 2), 0x8000);
}

TEST(ShowFileTest, EveryFramesLengUsesTheValueEncoding)
{
    TapeVector tape = EmptyTape();
    for (int k = 0; k < 3; ++k)
        tape[KadrBase(k) + LengSlot] = 100 + k; // as coordinates these would all be word 0x8000
    const QByteArray bytes = EncodeShow(tape.data(), 2);
    ASSERT_EQ(bytes.size(), 8704 + 2 * 8192);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Word(bytes, KadrBase(k) + LengSlot), 32768 + 100 + k) << k;
}

TEST(ShowFileTest, SaveThenLoadKeepsSettingsAndLengsAndRoundsCoordinates)
{
    TapeVector tape = EmptyTape();
    const int32_t settings[] = {-32'766, 32'767, 0, 1, -1, 255, 300, 12'345};
    for (int i = 0; i < 256; ++i)
        tape[i] = settings[i % 8];
    const int last = 4;
    for (int k = 0; k <= last; ++k) {
        int32_t* f = tape.data() + KadrBase(k);
        // The product reaches about 21'000 million, hence the 64-bit arithmetic. The cast keeps
        // the low 32 bits, which scatters coordinates of both signs over the int32 range.
        for (int s = 0; s < KadrSlotCount; ++s)
            f[s] = int32_t(int64_t(s + 1) * (k % 2 ? -523'911 : 1'048'573) * (k + 1));
        // This must follow the loop, which writes the Leng slot too.
        f[LengSlot] = k == 4 ? 2044 : k * 17;
    }

    TapeVector loaded = EmptyTape();
    loaded[KadrBase(last + 1)] = 99; // old content after the show goes
    int32_t lastKadr = -7;
    ASSERT_EQ(DecodeShow(EncodeShow(tape.data(), last), loaded.data(), &lastKadr), ShowDecode::Loaded);
    EXPECT_EQ(lastKadr, last);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(loaded[i], tape[i]) << i;
    for (int k = 0; k <= last; ++k) {
        const int base = KadrBase(k);
        ASSERT_EQ(loaded[base + LengSlot], tape[base + LengSlot]) << k;
        for (int s = 0; s < KadrSlotCount; ++s) {
            if (s == LengSlot)
                continue;
            const int32_t v = tape[base + s];
            // A coordinate loses its low 16 bits towards zero: -100'000 comes back as -65'536.
            // Near the bottom of the range the lowest int32 is expected instead: -2'140'000'001
            // gives INT32_MIN, not -2'139'947'008.
            const int32_t expected = v < -2'140'000'000 ? INT32_MIN : v / 65536 * 65536;
            ASSERT_EQ(loaded[base + s], expected) << k << ' ' << s;
        }
    }
    EXPECT_EQ(loaded[KadrBase(last + 1)], 0);
}

TEST(ShowFileTest, WhatEachFileLengthLoads)
{
    struct Case {
        qint64 length;
        ShowDecode result;
        int32_t lastKadr; // 55 means "kept"
    };
    // A show takes 512 bytes and 8192 more for each whole frame, so 8703 is one byte short of one
    // frame and 16'895 one byte short of two. 8'192'512 is exactly 1000 frames; the odd byte after
    // it is ignored and does not make the result Truncated.
    const Case cases[] = {
        {0, ShowDecode::TooShort, 55},
        {8703, ShowDecode::TooShort, 55},
        {8704, ShowDecode::Loaded, 0},
        {8705, ShowDecode::Loaded, 0},
        {16'895, ShowDecode::Loaded, 0},
        {16'896, ShowDecode::Loaded, 1},
        {8'192'512, ShowDecode::Loaded, 999},
        {8'192'513, ShowDecode::Loaded, 999},
    };
    TapeVector tape = EmptyTape();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // A value other than zero in every slot shows both a refused file that wrote something and
        // a loaded one that left old content behind it.
        std::fill(tape.begin(), tape.end(), 4242);
        int32_t lastKadr = 55;
        const QByteArray bytes = PatternFile(c.length);
        ASSERT_EQ(DecodeShow(bytes, tape.data(), &lastKadr), c.result);
        EXPECT_EQ(lastKadr, c.lastKadr);
        if (c.result == ShowDecode::TooShort) {
            EXPECT_EQ(std::count(tape.begin(), tape.end(), 4242), TapeSlotCount); // not touched
            continue;
        }
        // The division drops an odd byte: 8705 bytes are 4352 words, so the last word is slot 4095
        // of frame 0.
        const int words = int(c.length / 2);
        EXPECT_EQ(tape[5], DecodeValueSample(Word(bytes, 5)));
        EXPECT_EQ(tape[300], DecodeCoordSample(Word(bytes, 300)));
        EXPECT_EQ(tape[words - 1], DecodeCoordSample(Word(bytes, words - 1)) ) << "last word";
        if (words < TapeSlotCount) {
            EXPECT_EQ(tape[words], 0) << "first slot after the file";
        }
        EXPECT_EQ(tape[TapeSlotCount - 1], 0);
        for (int k = 0; k <= c.lastKadr; ++k)
            ASSERT_EQ(tape[KadrBase(k) + LengSlot], DecodeValueSample(Word(bytes, KadrBase(k) + LengSlot))) << k;
    }
}

TEST(ShowFileTest, IncompleteLastFrameIsDecodedAsCoordinatesIntoTheNextFrame)
{
    // Leng of frame 1 is word 8442 and lies inside the file, but the frame is not whole, so it is
    // read as a coordinate and lastKadr stays 0. The final byte is only half of the word for slot
    // 4095, which therefore loads as zero.
    const QByteArray bytes = PatternFile(16'895); // one frame and 4095 words more
    TapeVector tape = EmptyTape();
    int32_t lastKadr = 0;
    ASSERT_EQ(DecodeShow(bytes, tape.data(), &lastKadr), ShowDecode::Loaded);
    EXPECT_EQ(lastKadr, 0);
    const int leng1 = KadrBase(1) + LengSlot;
    EXPECT_EQ(tape[leng1], DecodeCoordSample(Word(bytes, leng1)));
    EXPECT_EQ(tape[KadrBase(1) + 4094], DecodeCoordSample(Word(bytes, KadrBase(1) + 4094)));
    EXPECT_EQ(tape[KadrBase(1) + 4095], 0);
}

TEST(ShowFileTest, MoreThanThousandFramesLoadsTheFirstThousandAndNothingPastTheTape)
{
    const int frames = 1001;
    const QByteArray bytes = PatternFile(2 * (256 + qint64(frames) * 4096));
    TapeVector tape = EmptyTape();
    tape.push_back(0x7777); // a guard just past the tape
    // The end is one short so that the guard keeps its value. The file has words for these slots
    // too; they must end as zero, neither 31 nor file data.
    std::fill(tape.begin() + KadrBase(KadrCount), tape.end() - 1, 31); // the spare slots
    int32_t lastKadr = 3;
    ASSERT_EQ(DecodeShow(bytes, tape.data(), &lastKadr), ShowDecode::Truncated);
    EXPECT_EQ(lastKadr, 999);
    EXPECT_EQ(tape[KadrBase(999) + LengSlot], DecodeValueSample(Word(bytes, KadrBase(999) + LengSlot)));
    EXPECT_EQ(tape[KadrBase(999) + 4095], DecodeCoordSample(Word(bytes, KadrBase(999) + 4095)));
    for (int s = KadrBase(KadrCount); s < TapeSlotCount; ++s)
        EXPECT_EQ(tape[s], 0) << s;
    EXPECT_EQ(tape.back(), 0x7777);

    // One word more than 1000 frames is already more than the tape holds.
    lastKadr = 3;
    EXPECT_EQ(DecodeShow(PatternFile(8'192'514), tape.data(), &lastKadr), ShowDecode::Truncated);
    EXPECT_EQ(lastKadr, 999);
}

TEST(ShowFileTest, EncodeClampsTheLastFrameIntoTheStore)
{
    TapeVector tape = EmptyTape();
    // Unclamped, frame 5000 would be read from far past the tape. At the other end -3 becomes
    // frame 0, so even then the settings and one frame are written.
    EXPECT_EQ(EncodeShow(tape.data(), 5000).size(), ShowMaxBytes);
    EXPECT_EQ(EncodeShow(tape.data(), -3).size(), 8704);
}
