// Colour and blanking beside the points: the encoding and the store's own copies and clears.
#include "core/store.h"
#include "state/lasting_state.h"

#include <gtest/gtest.h>

namespace {

TEST(PointAttrTest, ZeroReadsAsLitStartColourAndEveryColourRoundTrips)
{
    EXPECT_EQ(DecodeAttr(0), StartColour);
    // Black and lit is the telling case: its fields are all zero, yet the word 0 already reads as
    // StartColour. White and blanked checks that blanking does not lose the colour.
    for (const PointColour c : {PointColour{0, 0, 0, false}, PointColour{255, 255, 255, true},
                                PointColour{12, 34, 56, true}, PointColour{0, 255, 0, true}})
        EXPECT_EQ(DecodeAttr(EncodeAttr(c)), c);
    EXPECT_TRUE(AttrBlanked(EncodeAttr({1, 2, 3, true})));
    EXPECT_FALSE(AttrBlanked(EncodeAttr({1, 2, 3, false})));
}

// The store is global, so each test starts from a reset and leaves nothing behind for the next
// one.
class StoreAttrTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }
    void TearDown() override { ResetLastingState(); }
};

TEST_F(StoreAttrTest, WorkingFrameCarriesTheAttributesBothWays)
{
    KadrAttr(7)[0] = EncodeAttr({255, 0, 0, false});
    KadrAttr(7)[2044] = EncodeAttr({0, 0, 255, true});
    TapeToMade(7);
    EXPECT_EQ(DecodeAttr(MadeAttr[0]), (PointColour{255, 0, 0, false}));
    EXPECT_EQ(DecodeAttr(MadeAttr[2044]), (PointColour{0, 0, 255, true}));
    // MadeToTape is given no frame: it writes to CurrentKadr, which has to be set first.
    CurrentKadr = 3;
    MadeToTape();
    EXPECT_EQ(KadrAttr(3)[2044], MadeAttr[2044]);
    EXPECT_EQ(KadrAttr(6)[0], 0u);
}

TEST_F(StoreAttrTest, ClearsBringTheStartColourBackOnlyWhereFramesAreCleared)
{
    const PointAttr red = EncodeAttr({255, 0, 0, true});
    KadrAttr(4)[10] = red;
    KadrAttr(5)[10] = red;
    // The last frame still belongs to the show: with 4 here, clearing starts at frame 5.
    LastKadr = 4;
    ClearBeyondLastKadr();
    EXPECT_EQ(KadrAttr(4)[10], red);
    EXPECT_EQ(KadrAttr(5)[10], 0u);
    ClearFramesForNew();
    EXPECT_EQ(KadrAttr(4)[10], 0u);
}

} // namespace
