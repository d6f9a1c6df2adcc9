// The mapping between ILDA and show coordinates over every one of the 65,536
// ILDA values: the reader's fast form gives the exact rounding, and every value
// comes back as it was (-32768, never written, as -32767).
#include "interchange/ilda_store.h"

#include <gtest/gtest.h>

TEST(IldaScale, EveryValueMapsAsTheExactRoundingAndComesBack)
{
    for (int v = -32768; v <= 32767; ++v) {
        const auto i = int16_t(v);
        ASSERT_EQ(IldaToShowX(i), IldaToShowExact(i)) << v;
        ASSERT_EQ(IldaToShowY(i), -IldaToShowExact(i)) << v;
        const int back = v == -32768 ? -32767 : v;
        ASSERT_EQ(ShowToIldaX(IldaToShowX(i)), back) << v;
        ASSERT_EQ(ShowToIldaY(IldaToShowY(i)), back) << v;
    }
}
