// Tap tempo: steady taps, a missed tap, a stray double tap, a pause.
#include "audio/tap_tempo.h"

#include <gtest/gtest.h>

#include <random>

// Every row is played into a fresh TapTempo, so nothing carries over between cases. Only the
// resulting tempo is checked, within 1 BPM, which leaves room for the unsteady row.
TEST(TapTempo, GivesTheTempoOfTheTapsThroughMissedAndStrayOnes)
{
    struct Case { const char* name; std::vector<double> taps; double bpm; };
    std::vector<double> unsteady; // 128 BPM tapped by a hand: ±15 ms
    std::mt19937 random(5);
    std::uniform_real_distribution<double> hand(-0.015, 0.015);
    // One beat at 128 BPM is 0.46875 s. Each tap may be off by 15 ms, so two neighbours can lie up
    // to 30 ms too near or too far.
    for (int i = 0; i < 16; ++i)
        unsteady.push_back(10 + i * 60.0 / 128 + hand(random));
    // A missed tap doubles one gap (1.5 to 2.5 at 0.5 s a beat), and the stray tap comes 60 ms
    // after a real one; neither may shift the result. After a pause or a step back only the new
    // taps count: 9.0, 9.5, 10.0 give 120, not the 0.7 s gaps before them. One tap has no gap,
    // hence 0.
    const Case cases[] = {
        {"steady at 120", {1.0, 1.5, 2.0, 2.5, 3.0}, 120},
        {"a missed tap", {1.0, 1.5, 2.5, 3.0, 3.5}, 120},
        {"two missed taps at 90", {0, 2.0 / 1.5, 2.0, 8.0 / 3, 10.0 / 3}, 90},
        {"a stray double tap", {1.0, 1.5, 1.56, 2.0, 2.5, 3.0}, 120},
        {"a pause begins anew", {1.0, 1.7, 2.4, 9.0, 9.5, 10.0}, 120},
        {"back in time begins anew", {5.0, 5.3, 1.0, 1.5}, 120},
        {"a hand at 128", unsteady, 128},
        {"one tap", {1.0}, 0},
    };
    for (const Case& c : cases) {
        TapTempo tempo;
        for (double t : c.taps)
            tempo.tap(t);
        EXPECT_NEAR(tempo.bpm(), c.bpm, 1.0) << c.name;
        EXPECT_EQ(tempo.lastTap(), c.taps.back()) << c.name;
    }
}

TEST(TapTempo, RemembersOnlyTheLastTaps)
{
    TapTempo tempo;
    // Taps 0 to 19 end at 9.5 s, and the next twenty run from 10 to 17.6 s. The tolerance of 0.01
    // fails if the older 0.5 s gaps still weigh in.
    for (int i = 0; i < 40; ++i)
        tempo.tap(i < 20 ? i * 0.5 : 10 + (i - 20) * 0.4); // 120, then 150 BPM
    EXPECT_EQ(tempo.taps(), TapTempo::kRememberedTaps);
    EXPECT_NEAR(tempo.bpm(), 150, 0.01);
    tempo.reset();
    EXPECT_EQ(tempo.bpm(), 0);
    EXPECT_FALSE(tempo.lastTap());
}
