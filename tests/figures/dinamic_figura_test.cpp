// The animated-figure channels and the effect block.
#include "state/lasting_state.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "figures/dinamic_figura.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Runs the channel stepping and countdown on the shared SettingsBlock and DinamicCountdown, and
// passes an EffectSetup through its byte block. The channel tests use global state, so the fixture
// resets it before each of them; a test then sets a start value in a slot and calls tick with its
// bars. The effect block tests work on local data alone and need no fixture.
class DinamicChannels : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }
    // One tick without the generator: step, then count down.
    static void tick(const DinamicBars& bars)
    {
        // Stepping comes before counting, so a channel fresh from the reset moves on its very
        // first tick; the expected values below rest on this order.
        StepDinamicChannels(bars);
        CountDownDinamicChannels(bars);
    }
};

TEST_F(DinamicChannels, PaceFollowsSpeedAndDecrement)
{
    struct Case {
        int channel;
        int32_t speed;
        int ticksPerStep;
    } cases[] = {
        {ChannelX, 1, 1},      {ChannelX, 2, 1},      {ChannelY, 3, 2},     {ChannelIn, 7, 4},
        {ChannelCorner, 20, 10}, {ChannelKolvo, 1, 1}, {ChannelKolvo, 7, 7}, {ChannelKolvo, 20, 20},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole table, so without this reset a case would inherit the
        // countdown left by the one before.
        ResetLastingState();
        DinamicBars bars{};
        for (auto& b : bars)
            b = {false, 20, 1, 250};
        bars[c.channel] = {true, c.speed, 1, 250};
        const int slot = DinamicChannelSlot[c.channel];
        // Sixty steps down from 200 reach 140 at the lowest, far above the threshold 1, so no turn
        // occurs and the distance fallen equals the number of steps. With 4 ticks per step that is
        // 1 + 59 / 4 = 15.
        SettingsBlock[slot] = 200;
        for (int t = 0; t < 60; ++t)
            tick(bars);
        // The first tick steps at once; then one step every ticksPerStep ticks.
        EXPECT_EQ(200 - SettingsBlock[slot], 1 + (60 - 1) / c.ticksPerStep)
            << "channel " << c.channel << " speed " << c.speed;
    }
}

TEST_F(DinamicChannels, BouncesBetweenTheThresholds)
{
    DinamicBars bars{};
    bars[ChannelX] = {true, 1, 20, 200};
    SettingsBlock[Slot::FigureSizeX] = 200;
    std::vector<int32_t> seen;
    // A full swing takes 180 ticks down and 180 up, so 400 ticks cover both turns and the start of
    // a second fall.
    for (int t = 0; t < 400; ++t) {
        tick(bars);
        seen.push_back(SettingsBlock[Slot::FigureSizeX]);
    }
    EXPECT_EQ(seen[0], 199); // a channel first falls
    // Index t holds the value after t + 1 ticks: 200 - 180 = 20.
    EXPECT_EQ(seen[179], 20);
    EXPECT_EQ(seen[180], 21);
    EXPECT_EQ(seen[359], 200);
    EXPECT_EQ(seen[360], 199);
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 20);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 200);
}

TEST_F(DinamicChannels, ValueOutsideTheThresholdsTurnsAfterOneStep)
{
    DinamicBars bars{};
    bars[ChannelIn] = {true, 1, 20, 70};
    // Already below the lower threshold: the first tick still falls, and only then does the
    // direction turn. The value is not pulled to 20.
    SettingsBlock[Slot::FigureInner] = 5;
    tick(bars);
    EXPECT_EQ(SettingsBlock[Slot::FigureInner], 4);
    tick(bars);
    EXPECT_EQ(SettingsBlock[Slot::FigureInner], 5);
}

TEST_F(DinamicChannels, OffChannelsStandStillButKeepCounting)
{
    DinamicBars bars{};
    for (auto& b : bars)
        b = {false, 5, 1, 250};
    SettingsBlock[Slot::FigureSizeY] = 100;
    tick(bars);
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeY], 100);
    // One tick takes 2 off the speed of 5 here, but only 1 for ChannelKolvo.
    EXPECT_EQ(DinamicCountdown[ChannelY], 3);
    EXPECT_EQ(DinamicCountdown[ChannelKolvo], 4);
}

TEST(EffectBlockTest, EncodesTheListedBytesOnly)
{
    uint8_t block[EffectFileSize];
    // The filler shows which bytes the encoder leaves alone; no value set below encodes to 0xEE,
    // or the count of untouched bytes would be off.
    std::fill(std::begin(block), std::end(block), uint8_t(0xEE));
    EffectSetup s;
    s.density = 55;
    s.sizeX = 200;
    s.sizeY = 150;
    s.inner = 50;
    s.option = 255;
    s.corners = 12;
    s.channels[ChannelX] = {true, 1, 20, 200};
    s.channels[ChannelY] = {false, 3, 21, 201};
    s.channels[ChannelIn] = {true, 4, 22, 70};
    s.channels[ChannelKolvo] = {false, 7, 3, 9};
    s.channels[ChannelCorner] = {true, 5, 80, 250};
    s.kind = 256 + 4; // the low byte only
    EncodeEffectSetup(s, block);

    // ChannelCorner comes before ChannelKolvo in each group, but byte 133 takes the lower
    // threshold of ChannelKolvo, 3, and the 80 of ChannelCorner is not stored.
    const std::pair<int, int> expected[] = {
        {100, 55}, {101, 200}, {102, 150}, {103, 50}, {104, 255}, {105, 12},
        {110, 1}, {111, 0}, {112, 1}, {113, 1}, {114, 0},
        {120, 1}, {121, 3}, {122, 4}, {123, 5}, {124, 7},
        {130, 20}, {131, 21}, {132, 22}, {133, 3}, {134, 0xEE},
        {140, 200}, {141, 201}, {142, 70}, {143, 250}, {144, 9},
        {150, 4},
    };
    for (const auto& [offset, value] : expected)
        EXPECT_EQ(block[offset], value) << offset;
    int untouched = 0;
    for (int i = 0; i < EffectFileSize; ++i)
        untouched += block[i] == 0xEE;
    // The table has 27 entries, and byte 134 is listed as untouched, which leaves 26 written.
    EXPECT_EQ(untouched, EffectFileSize - 26);

    const EffectSetup back = DecodeEffectSetup(block);
    EXPECT_EQ(back.sizeY, 150);
    EXPECT_EQ(back.kind, 4);
    EXPECT_TRUE(back.channels[ChannelCorner].on);
    EXPECT_FALSE(back.channels[ChannelKolvo].on);
    EXPECT_EQ(back.channels[ChannelCorner].speed, 5);
    EXPECT_EQ(back.channels[ChannelCorner].upper, 250);
    EXPECT_EQ(back.channels[ChannelCorner].lower, 3); // both lower corner thresholds from byte 133
    EXPECT_EQ(back.channels[ChannelKolvo].lower, 3);
}

TEST(EffectBlockTest, OnlyAOneSwitchesAChannelOn)
{
    uint8_t block[EffectFileSize] = {};
    block[110] = 1;
    // Nonzero is not enough: a plain truth test would switch on this channel and the next.
    block[111] = 2;
    block[112] = 255;
    const EffectSetup s = DecodeEffectSetup(block);
    EXPECT_TRUE(s.channels[ChannelX].on);
    EXPECT_FALSE(s.channels[ChannelY].on);
    EXPECT_FALSE(s.channels[ChannelIn].on);
}

} // namespace
