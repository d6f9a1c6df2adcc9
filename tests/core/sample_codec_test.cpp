// The 16-bit sample words: value and coordinate encodings and their byte order.
#include "core/sample_codec.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// A coordinate, its two bytes in file order, and the value read back, which differs wherever low
// bits are dropped.
struct CoordCase {
    int32_t coord;
    uint8_t low, high;
    int32_t decoded;
};

// A value, its word, and what that word reads back as; the two differ where the value was limited.
struct ValueCase {
    int32_t value;
    uint16_t word;
    int32_t decoded;
};

QByteArray Bytes(const std::vector<uint8_t>& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

} // namespace

TEST(SampleCodecTest, CoordinateWordsInFileOrder)
{
    // The word is the coordinate divided by 65536, cut toward zero, plus 32768: 1,000,000,000
    // gives 15258 + 32768 = 48026, or 0xBB9A, written 9A BB. Cutting toward zero sends both 65,535
    // and -65,535 to 0x8000. Below -2,140,000,000 the word is 0, one step after 115.
    const CoordCase cases[] = {
        {0, 0x00, 0x80, 0},
        {1'000'000'000, 0x9A, 0xBB, 999'948'288},
        {-1'000'000'000, 0x66, 0x44, -999'948'288},
        {-65'537, 0xFF, 0x7F, -65'536},
        {65'535, 0x00, 0x80, 0},
        {-65'535, 0x00, 0x80, 0},
        {65'536, 0x01, 0x80, 65'536},
        {-2'140'000'000, 115, 0x00, -2'139'947'008},
        {-2'140'000'001, 0x00, 0x00, INT_MIN},
        {INT_MIN, 0x00, 0x00, INT_MIN},
        {INT_MAX, 0xFF, 0xFF, 2'147'418'112},
    };
    for (const CoordCase& c : cases) {
        SCOPED_TRACE(c.coord);
        char out[2];
        EncodeCoordRun(&c.coord, 1, out);
        EXPECT_EQ(QByteArray(out, 2), Bytes({c.low, c.high}));
        // A start value that no row expects, so a decoder that writes nothing is noticed.
        int32_t back = 12345;
        DecodeCoordRun(out, 1, &back);
        EXPECT_EQ(back, c.decoded);
        // The single-sample functions must agree with the run functions used above.
        EXPECT_EQ(DecodeCoordSample(EncodeCoordSample(c.coord)), c.decoded);
    }
}

TEST(SampleCodecTest, ValueWordsClampAndComeBack)
{
    // The word is the value plus 32768, limited at the top to 65535. At the bottom -32,766 gives
    // 2, but -32,767 already gives 0, so it comes back as -32,768 and word 1 is not written.
    const ValueCase cases[] = {
        {0, 32768, 0},
        {127, 0x807F, 127},
        {32'767, 65535, 32'767},
        {40'000, 65535, 32'767},
        {INT_MAX, 65535, 32'767},
        {-32'766, 2, -32'766},
        {-32'767, 0, -32'768},
        {-32'768, 0, -32'768},
        {INT_MIN, 0, -32'768},
        {-1, 32767, -1},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EncodeValueSample(c.value), c.word);
        EXPECT_EQ(DecodeValueSample(c.word), c.decoded);
        char out[2];
        EncodeValueRun(&c.value, 1, out);
        EXPECT_EQ(uint8_t(out[0]), c.word & 0xFF); // low byte first
        EXPECT_EQ(uint8_t(out[1]), c.word >> 8);
    }
}

TEST(SampleCodecTest, EveryCoordinateMovesTowardZeroToAMultipleOf65536)
{
    // A walk over the whole 32-bit range in uneven steps, both signs.
    for (int64_t v = INT_MIN; v <= INT_MAX; v += 9'999'991) {
        // The counter is 64 bits wide because the last step goes past INT_MAX; inside the loop it
        // always fits.
        const int32_t c = int32_t(v);
        const int32_t back = DecodeCoordSample(EncodeCoordSample(c));
        if (c < -2'140'000'000) {
            ASSERT_EQ(back, INT_MIN) << c;
            continue;
        }
        ASSERT_EQ(back % 65536, 0) << c;
        ASSERT_LE(std::llabs(back), std::llabs(int64_t(c))) << c;
        ASSERT_LT(std::llabs(int64_t(c) - back), 65536) << c;
        // Small coordinates may become 0, but the sign must not flip.
        ASSERT_TRUE(back == 0 || (back > 0) == (c > 0)) << c;
    }
}

TEST(SampleCodecTest, EveryWordDecodesAndEncodesBackToItself)
{
    // The counter is an int: a uint16_t would wrap to 0 after 65535 and the loop would not end.
    for (int w = 0; w <= 65535; ++w) {
        // Word 1 reads as -32,767, which is written as 0; every other value word survives.
        ASSERT_EQ(EncodeValueSample(DecodeValueSample(uint16_t(w))), w == 1 ? 0 : w) << w;
        // Words 1 .. 114 decode below -2,140,000,000, which stores as word 0.
        ASSERT_EQ(EncodeCoordSample(DecodeCoordSample(uint16_t(w))), w <= 114 ? 0 : w) << w;
    }
}
