// The figure file: one frame in 8192 bytes, the stored length and the accepted sizes.
#include "core/figure_file.h"
#include "core/sample_codec.h"
#include "core/store.h"

#include <gtest/gtest.h>

#include <array>

namespace {
using Frame = std::array<int32_t, KadrSlotCount>;

// Gives each slot its own value, negative below slot 2000 and positive above. The product is made
// in 64 bits and runs from -2,000,006,000 to 2,095,006,285, so it fits int32_t and stays above
// -2,140,000,000, below which coordinates are stored as word 0.
Frame SampleFrame(int32_t leng)
{
    Frame f{};
    for (int s = 0; s < KadrSlotCount; ++s)
        f[s] = int32_t(int64_t(s - 2000) * 1'000'003);
    f[LengSlot] = leng;
    return f;
}
} // namespace

TEST(FigureFileTest, LayoutStoresThePointCountLowByteFirst)
{
    const Frame f = SampleFrame(359);
    const QByteArray bytes = EncodeFigure(f.data());
    ASSERT_EQ(bytes.size(), 8192);
    EXPECT_EQ(uint8_t(bytes[8180]), 0x68); // 360 + 32768
    EXPECT_EQ(uint8_t(bytes[8181]), 0x81);
    // Word 4090 holds the length, so the slots checked include its neighbours on both sides as
    // well as the first and last words. All of them are stored as coordinates.
    for (int s : {0, 1, 2044 * 2 + 1, 4089, 4091, 4095}) {
        const uint16_t w = uint16_t(uint8_t(bytes[2 * s]) | (uint8_t(bytes[2 * s + 1]) << 8));
        EXPECT_EQ(w, EncodeCoordSample(f[s])) << s;
    }
}

TEST(FigureFileTest, SavedAndReadBackKeepsEveryPoint)
{
    for (int32_t leng : {0, 1, 359, 2044}) {
        SCOPED_TRACE(leng);
        const Frame f = SampleFrame(leng);
        Frame back{};
        ASSERT_TRUE(DecodeFigure(EncodeFigure(f.data()), back.data()));
        EXPECT_EQ(back[LengSlot], leng);
        for (int s = 0; s < KadrSlotCount; ++s)
            if (s != LengSlot) {
                // A coordinate keeps only its multiple of 65536, cut toward zero: slot 2001 holds
                // 1,000,003 and comes back as 983,040.
                ASSERT_EQ(back[s], f[s] / 65536 * 65536) << s;
            }
    }
}

// Undoes the 1 that EncodeFigure adds: 0x8167 is 33127, less 32768 is 359, less 1 is 358.
TEST(FigureFileTest, ReadingSubtractsOneFromTheStoredLength)
{
    QByteArray bytes(8192, '\0');
    bytes[8180] = char(0x67); // stored length 359
    bytes[8181] = char(0x81);
    Frame back{};
    ASSERT_TRUE(DecodeFigure(bytes, back.data()));
    EXPECT_EQ(back[LengSlot], 358);
    EXPECT_EQ(back[0], INT32_MIN); // word 0 as a coordinate
}

TEST(FigureFileTest, OnlyFilesOf4096WordsAreFigures)
{
    // The size is judged in whole words: 8193 bytes are 4096 words and a spare byte, 8191 only
    // 4095, 8194 already 4097.
    const struct {
        qint64 size;
        bool accepted;
    } cases[] = {{8192, true}, {8193, true}, {8191, false}, {8194, false}, {0, false}, {16384, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray bytes(c.size, char(0x11));
        Frame f = SampleFrame(77);
        // A refused file must leave the caller's frame as it was, so the whole frame is compared
        // with this copy.
        const Frame before = f;
        EXPECT_EQ(IsFigureFileSize(c.size), c.accepted);
        EXPECT_EQ(DecodeFigure(bytes, f.data()), c.accepted);
        // 0x1111 is 4369, so the length becomes -28400: reading does not limit it to a valid point
        // count.
        if (c.accepted)
            EXPECT_EQ(f[LengSlot], 0x1111 - 32768 - 1);
        else
            EXPECT_EQ(f, before);
    }
}
