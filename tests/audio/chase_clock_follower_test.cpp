#include "audio/chase_clock_follower.h"
#include "audio/midi_timecode.h"

#include <gtest/gtest.h>

#include <vector>

using S = ShowClock::State;

// Readings at a steady speed: the position between them runs at that speed,
// also at half and twice the speed, and a drop-out freewheels, then stops.
TEST(ChaseClockFollower, FollowsTheSpeedOfItsReadingsAndFreewheelsThenStops)
{
    const int rate = 48000;
    for (double speed : {1.0, 0.5, 2.0}) {
        SCOPED_TRACE(speed);
        ChaseClockFollower f(rate, 0.04, 1.0);
        EXPECT_EQ(f.snapshot().stateAt(0), S::Stopped);
        // A reading every 40 ms of timecode, at the frames that take at this speed.
        const uint32_t every = uint32_t(0.04 * rate / speed);
        uint32_t t = 1000;
        for (int k = 0; k < 20; ++k, t += every)
            f.reading(t, 100.0 + 0.04 * k);
        const uint32_t last = t - every;
        const ChaseSnapshot& s = f.snapshot();
        EXPECT_NEAR(s.rate, speed, 1e-9);
        EXPECT_EQ(s.stateAt(last + every / 2), S::Running);
        EXPECT_NEAR(s.positionAt(last + every / 2), 100.0 + 0.04 * 19.5, 1e-9);
        // A drop-out: on at the same speed, in freewheel.
        const uint32_t gap = last + uint32_t(0.5 * rate);
        EXPECT_EQ(s.stateAt(gap), S::Freewheel);
        EXPECT_NEAR(s.positionAt(gap), 100.76 + 0.5 * speed, 1e-9);
        // Past the freewheel: stopped where it went to.
        EXPECT_EQ(s.stateAt(last + 2 * rate), S::Stopped);
        EXPECT_NEAR(s.positionAt(last + 2 * rate), 100.76 + 1.0 * speed, 1e-9);
    }
}

TEST(ChaseClockFollower, AJumpStartsAnewAndAHaltHolds)
{
    ChaseClockFollower f(48000, 0.04, 1.0);
    for (int k = 0; k < 10; ++k)
        f.reading(uint32_t(k * 1920), 10.0 + 0.04 * k);
    f.reading(10 * 1920, 500.0); // located elsewhere
    EXPECT_NEAR(f.snapshot().positionAt(10 * 1920 + 960), 500.02, 1e-9);
    f.halt(11 * 1920, 501.0);
    EXPECT_EQ(f.snapshot().stateAt(12 * 1920), S::Stopped);
    EXPECT_DOUBLE_EQ(f.snapshot().positionAt(30 * 1920), 501.0);
    // Jitter of the readings moves the line little: within a tenth of it.
    ChaseClockFollower g(48000, 0.04, 1.0);
    for (int k = 0; k < 16; ++k)
        g.reading(uint32_t(k * 1920 + (k % 2 ? 48 : -48) + 10000), 0.04 * k);
    EXPECT_NEAR(g.snapshot().rate, 1.0, 0.02);
    EXPECT_NEAR(g.snapshot().positionAt(15 * 1920 + 10000), 0.6, 0.0015);
}

TEST(MidiTimecodeParser, QuarterFramesAndFullFramesGiveTheirTime)
{
    struct Case {
        int rateCode;
        double fps;
        int h, m, s, f;
    };
    for (const Case& c : std::vector<Case>{{0, 24, 1, 2, 3, 4}, {1, 25, 23, 59, 59, 24}, {3, 30, 0, 0, 0, 0},
                                           {1, 25, 10, 0, 0, 10}}) {
        MidiTimecodeParser p;
        double seconds = -1;
        const int hoursByte = c.rateCode << 5 | c.h;
        const int values[8] = {c.f & 15, c.f >> 4, c.s & 15, c.s >> 4, c.m & 15, c.m >> 4, hoursByte & 15, hoursByte >> 4};
        for (int piece = 0; piece < 8; ++piece) {
            const uint8_t qf[2] = {0xF1, uint8_t(piece << 4 | values[piece])};
            EXPECT_EQ(p.message(qf, 2, seconds), piece == 7 ? MidiTimecodeParser::Got::Running : MidiTimecodeParser::Got::Nothing);
        }
        const double time = 3600.0 * c.h + 60.0 * c.m + c.s + c.f / c.fps;
        EXPECT_NEAR(seconds, time + 1.75 / c.fps, 1e-9);
        EXPECT_DOUBLE_EQ(p.fps(), c.fps);
        const uint8_t full[10] = {0xF0, 0x7F, 0x7F, 0x01, 0x01, uint8_t(hoursByte), uint8_t(c.m), uint8_t(c.s), uint8_t(c.f), 0xF7};
        EXPECT_EQ(p.message(full, 10, seconds), MidiTimecodeParser::Got::Located);
        EXPECT_NEAR(seconds, time, 1e-9);
    }
    // Pieces out of order make no time until a whole round came in order.
    MidiTimecodeParser p;
    double seconds = -1;
    for (int piece : {0, 1, 2, 4, 5, 6, 7}) {
        const uint8_t qf[2] = {0xF1, uint8_t(piece << 4)};
        EXPECT_EQ(p.message(qf, 2, seconds), MidiTimecodeParser::Got::Nothing);
    }
    // Nor do truncated or foreign messages.
    const uint8_t shortFull[5] = {0xF0, 0x7F, 0x7F, 0x01, 0x01};
    EXPECT_EQ(p.message(shortFull, 5, seconds), MidiTimecodeParser::Got::Nothing);
    const uint8_t noteOn[3] = {0x90, 60, 100};
    EXPECT_EQ(p.message(noteOn, 3, seconds), MidiTimecodeParser::Got::Nothing);
}

TEST(MidiClockParser, CountsTicksFromStartAndSongPosition)
{
    MidiClockParser p;
    double beats = -1;
    const uint8_t tick = 0xF8, start = 0xFA, stop = 0xFC, cont = 0xFB;
    EXPECT_EQ(p.message(&tick, 1, beats), MidiClockParser::Got::Nothing); // not started
    p.message(&start, 1, beats);
    for (int k = 0; k < 48; ++k) {
        ASSERT_EQ(p.message(&tick, 1, beats), MidiClockParser::Got::Tick);
        EXPECT_DOUBLE_EQ(beats, k / 24.0);
    }
    EXPECT_EQ(p.message(&stop, 1, beats), MidiClockParser::Got::Stopped);
    EXPECT_DOUBLE_EQ(beats, 2.0);
    const uint8_t spp[3] = {0xF2, 0x10, 0x01}; // 144 sixteenths: 36 beats
    EXPECT_EQ(p.message(spp, 3, beats), MidiClockParser::Got::Stopped);
    EXPECT_DOUBLE_EQ(beats, 36.0);
    p.message(&cont, 1, beats);
    EXPECT_EQ(p.message(&tick, 1, beats), MidiClockParser::Got::Tick);
    EXPECT_DOUBLE_EQ(beats, 36.0);
}
