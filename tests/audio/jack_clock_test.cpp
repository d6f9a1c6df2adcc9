/*
 * Runs song clocks against JACK servers started by the tests and compares what a clock says with
 * what the server carried. The two recording tests share one path: build a song in memory, connect
 * the clock to a tap, arm the tap before the start, then examine the samples once it is full.
 * Positions are turned into server frame times, so audio and clock are compared by sample and not
 * by wall time. Other tests cover a missing server, one that stops mid-song, and laser frame
 * changes under load. Server, tap and clock are created in that order because each needs names or
 * ports from the ones before.
 */
#include "audio/song_clock.h"
#include "audio/jack_clock_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

void Wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Builds a mono song that is silent except for clicks four samples wide at every multiple of
// `every` after zero. Rounding t * rate fixes each click's first sample, and the test that
// compares positions repeats that rounding to find it again.
std::shared_ptr<DecodedAudio> WideClicks(int rate, double seconds, double every)
{
    auto song = std::make_shared<DecodedAudio>();
    song->sampleRate = rate;
    song->channels = 1;
    song->samples.assign(std::size_t(seconds * rate), 0.0f);
    for (double t = every; t < seconds; t += every)
        for (int k = 0; k < 4; ++k)
            song->samples[std::size_t(std::llround(t * rate)) + std::size_t(k)] = 1.0f;
    return song;
}

} // namespace

// The clicks of the song arrive at the server frames the clock's moments say,
// sample for sample, also when the song is resampled to the server's rate.
TEST(JackShowClock, PlaysTheSongWhereItsPositionSaysAtEitherRate)
{
    for (int songRate : {48000, 44100}) {
        SCOPED_TRACE(songRate);
        JackTestServer server(48000, 256);
        ASSERT_TRUE(server.running()) << server.log();
        auto song = WideClicks(songRate, 3.0, 0.1);
        JackTap tap(server.name(), 1, 48000);
        JackShowClock clock(JackClockOptions{server.name(), "orv-song", false, {tap.port(0)}});
        QString error;
        ASSERT_TRUE(clock.open(song, error)) << error.toStdString();
        // A note about the rate is expected exactly when the song has to be resampled, here for
        // 44100 Hz.
        EXPECT_EQ(clock.rateNote().isEmpty(), songRate == 48000) << clock.rateNote().toStdString();
        EXPECT_EQ(clock.sourceName(), QStringLiteral("JACK"));
        EXPECT_EQ(clock.state(), ShowClock::State::Stopped);
        // Recording is armed before the clock starts, so the tap's one second of samples includes
        // the beginning of the song.
        tap.record();
        clock.start();
        EXPECT_EQ(clock.state(), ShowClock::State::Running);
        // Between two periods the position moves on with the server's frames.
        std::vector<std::pair<JackClockMoment, int64_t>> reads;
        // A period lasts 256 / 48000 s, about 5.3 ms, so sleeps of 0.7 ms give several reads in
        // each period.
        for (int i = 0; i < 300; ++i) {
            JackClockMoment m;
            ASSERT_TRUE(clock.moment(m));
            reads.emplace_back(m, std::llround(clock.positionSeconds() * 48000));
            std::this_thread::sleep_for(std::chrono::microseconds(700));
        }
        ASSERT_TRUE(tap.waitFull(5000));
        // This moment pairs a server frame time with a song frame and is the anchor for all
        // expected click places below. It is taken before stop(), while the song still runs.
        JackClockMoment m;
        ASSERT_TRUE(clock.moment(m));
        clock.stop();
        int between = 0;
        for (std::size_t i = 1; i < reads.size(); ++i) {
            EXPECT_GE(reads[i].second, reads[i - 1].second);
            const int64_t since = reads[i].second - reads[i].first.songFrame;
            // Counts reads that fall strictly inside the period of their moment: with 256 frames,
            // a distance of 2 to 254. A position that moved only at period starts would leave the
            // count at zero.
            between += since > 1 && since < int64_t(reads[i].first.period) - 1;
        }
        EXPECT_GT(between, 0);

        const auto rises = Rises(tap.channel(0), tap.recorded());
        ASSERT_GE(rises.size(), 8u);
        int matched = 0;
        for (double t = 0.1; t < 3.0; t += 0.1) {
            // The inner rounding gives the click's sample in the song, the outer one its frame at
            // the server's rate: at 44100 Hz, 0.1 s is sample 4410 and becomes frame 4800.
            const int64_t songFrame = std::llround(std::llround(t * songRate) * 48000.0 / songRate);
            // Moves from the anchor to the click, then counts from the first recorded frame. With
            // song frame 10000 at frame time 50000 and a recording from 40000, the click at song
            // frame 4800 is expected at index 4800. The unsigned sum wraps, so clicks before the
            // anchor work too.
            const int64_t expected = int64_t(m.frameTime + uint32_t(songFrame - m.songFrame) - tap.firstFrameTime());
            if (expected < 0 || expected >= int64_t(tap.recorded()))
                continue;
            // Starting 100 samples early lets a premature rise be found and measured. Clicks are
            // 4800 frames apart, so the previous one cannot be picked up.
            const auto it = std::lower_bound(rises.begin(), rises.end(), expected - 100);
            ASSERT_NE(it, rises.end());
            EXPECT_NEAR(double(*it), double(expected), 1.0) << "click at " << t << " s";
            ++matched;
        }
        // Every click where it belongs: nothing dropped or doubled. (The
        // server's own late cycles, counted in xruns(), come from a machine
        // that runs it without real-time priority, and delay the cycle in
        // its synchronous mode instead of losing samples.)
        EXPECT_EQ(matched, int(rises.size()));
    }
}

// Start, a seek, a loop's wraps and the stop fade: a steady tone never steps
// by more than its own slope and a fade's.
TEST(JackShowClock, StartSeekLoopAndStopDoNotClick)
{
    JackTestServer server(48000, 256);
    ASSERT_TRUE(server.running()) << server.log();
    auto song = std::make_shared<DecodedAudio>();
    song->sampleRate = 48000;
    song->channels = 2;
    for (int i = 0; i < 4 * 48000; ++i) {
        const float v = 0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * i / 48000.0));
        song->samples.insert(song->samples.end(), {v, -v});
    }
    // 1.5 s of recording outlasts the waits up to the stop, about 0.8 s, so the tail also holds
    // the fade and the silence after it.
    const std::size_t length = 48000 * 3 / 2;
    JackTap tap(server.name(), 2, length);
    JackShowClock clock(JackClockOptions{server.name(), "orv-song", false, {tap.port(0), tap.port(1)}});
    QString error;
    ASSERT_TRUE(clock.open(song, error)) << error.toStdString();
    tap.record();
    clock.start();
    Wait(200);
    clock.seek(1.2345);
    EXPECT_NEAR(clock.positionSeconds(), 1.2345, 1e-4);
    Wait(200);
    // The loop is 0.1013 s long, about 44.6 cycles of the 440 Hz tone. Each wrap therefore lands
    // on another phase and would step audibly if it were not smoothed.
    clock.setLoop(2.0, 2.1013);
    // Entering 50 ms before the loop leaves time for about three wraps during the 400 ms wait.
    clock.seek(1.95);
    Wait(400);
    const double looped = clock.positionSeconds();
    EXPECT_GE(looped, 1.95);
    EXPECT_LE(looped, 2.1013);
    // The loop's start plays next on the coming lap, within one lap from now;
    // past the loop's end nothing plays.
    uint32_t lapStart = 0, beyond = 0;
    ASSERT_TRUE(clock.frameTimeOf(2.0, lapStart));
    // The signed difference stays right when the 32-bit frame counter wraps. The bounds below
    // allow one period of slack on either side of a lap.
    const int32_t ahead = int32_t(lapStart - clock.frameTimeNow());
    EXPECT_GE(ahead, -256);
    EXPECT_LE(ahead, int32_t(0.1013 * 48000) + 256);
    EXPECT_FALSE(clock.frameTimeOf(2.2, beyond));
    clock.stop();
    const double stoppedAt = clock.positionSeconds();
    Wait(100);
    // After stop() the position may still advance while the fade plays out, by at most one period
    // plus the fade's length.
    EXPECT_NEAR(clock.positionSeconds(), stoppedAt, (256.0 + JackShowClock::FadeFrames) / 48000 + 1e-9);
    EXPECT_EQ(clock.state(), ShowClock::State::Stopped);
    ASSERT_TRUE(tap.waitFull(5000));

    // The steepest step of the sine is amplitude times 2 pi f / rate, about 0.029 per sample; a
    // fade over FadeFrames adds at most 0.5 / FadeFrames.
    const double slope = 0.5 * 2 * std::numbers::pi * 440.0 / 48000.0, fade = 0.5 / JackShowClock::FadeFrames;
    for (int c = 0; c < 2; ++c) {
        const auto& v = tap.channel(c);
        float loudest = 0, step = 0;
        for (std::size_t i = 1; i < length; ++i) {
            loudest = std::max(loudest, std::fabs(v[i]));
            step = std::max(step, std::fabs(v[i] - v[i - 1]));
        }
        // Guards the step check below, which a silent recording would pass.
        EXPECT_GT(loudest, 0.45f);
        EXPECT_LT(step, slope + 2 * fade) << "channel " << c;
        EXPECT_EQ(v[length - 1], 0.0f);
    }
}

TEST(JackNoServer, TheSongClockFallsBackToTheSystemClockAndSaysSo)
{
    SongClock made = MakeSongClock(WideClicks(48000, 1.0, 0.5), JackClockOptions{"orv-test-no-such-server", "orv-song", false, {}});
    ASSERT_NE(made.clock, nullptr);
    EXPECT_EQ(made.clock->sourceName(), QStringLiteral("системные часы"));
    EXPECT_TRUE(made.note.contains(QStringLiteral("без звука по системным часам"))) << made.note.toStdString();
}

// The laser shows each frame from the sample where its song position plays,
// inside the period, while the window thread is kept busy.
TEST(JackAudioToLaser, FramesChangeAtTheirClickWhileTheWindowThreadIsBusy)
{
    JackTestServer server(48000, 128);
    ASSERT_TRUE(server.running()) << server.log();
    // Volatile keeps the compiler from removing the loop whose only purpose is to use up time.
    volatile double sink = 0;
    // Occupies the calling thread until the measurement reports its end or the deadline passes, so
    // a measurement that never finishes cannot hang here.
    const auto busy = [&](auto finished, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!finished() && std::chrono::steady_clock::now() < end)
            for (int i = 0; i < 100000; ++i)
                sink = sink + std::sqrt(double(i));
    };
    const AudioToLaserFigures f = MeasureAudioToLaser(server.name(), 3.0, 25, busy);
    ASSERT_TRUE(f.ran);
    EXPECT_EQ(f.period, 128);
    // The loop below proves nothing on an empty or short list, so a minimum count is required
    // first.
    ASSERT_GE(f.lags.size(), 70u);
    for (std::size_t i = 0; i < f.lags.size(); ++i)
        EXPECT_LE(std::llabs(f.lags[i]), 1) << "frame change " << i;
    EXPECT_EQ(f.audioGaps, 0u);
    EXPECT_EQ(f.laserDrySamples, 0u);
    std::printf("server xruns while playing: %llu\n", (unsigned long long)f.xruns);
    EXPECT_EQ(f.droppedFrames, 0u);
}

TEST(JackShowClock, AServerThatGoesAwayHoldsThePositionAndSaysSo)
{
    JackTestServer server(48000, 256);
    ASSERT_TRUE(server.running()) << server.log();
    JackShowClock clock(JackClockOptions{server.name(), "orv-song", false, {}});
    QString error;
    // Five seconds of song exceed the 0.3 s wait plus the 3 s of polling, so reaching the song's
    // end cannot be mistaken for the loss of the server.
    ASSERT_TRUE(clock.open(WideClicks(48000, 5.0, 0.5), error)) << error.toStdString();
    clock.start();
    Wait(300);
    EXPECT_FALSE(clock.gone());
    server.stop();
    for (int i = 0; i < 300 && !clock.gone(); ++i)
        Wait(10);
    ASSERT_TRUE(clock.gone());
    EXPECT_EQ(clock.state(), ShowClock::State::Stopped);
    const double held = clock.positionSeconds();
    // The held position must be the one reached while playing, not a reset to zero.
    EXPECT_GT(held, 0.2);
    Wait(100);
    EXPECT_DOUBLE_EQ(clock.positionSeconds(), held);
    clock.close();
}
