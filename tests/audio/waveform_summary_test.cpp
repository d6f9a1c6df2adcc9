// The waveform summary against the samples themselves.
#include "audio/waveform_builder.h"
#include "generated_songs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The lowest and highest sample of every channel of frames [from, to).
std::pair<float, float> Extremes(const DecodedAudio& song, std::int64_t from, std::int64_t to)
{
    const auto begin = song.samples.begin() + from * song.channels;
    const auto end = song.samples.begin() + std::min(to, song.frameCount()) * song.channels;
    return {*std::min_element(begin, end), *std::max_element(begin, end)};
}

} // namespace

// Every column of every level holds the extremes of its frames, of all
// channels, also a song whose length is no whole number of columns, fed in
// blocks that do not line up with the columns.
TEST(WaveformSummary, EveryColumnHoldsTheExtremesOfItsFrames)
{
    struct Case { int channels; std::int64_t frames; std::int64_t block; };
    const Case cases[] = {{1, 1, 1}, {2, 31, 7}, {2, 44100 * 3 + 5, 16384}, {6, 200000, 1000}, {2, 131072 * 2, 333}};
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.frames << " frames");
        DecodedAudio song;
        song.sampleRate = 44100;
        song.channels = c.channels;
        song.samples.resize(std::size_t(c.frames * c.channels));
        for (float& s : song.samples)
            s = noise(random);
        // One channel only makes a column's extremes: the others stay quiet there.
        for (std::int64_t f = 0; f < c.frames; f += 97)
            song.samples[std::size_t(f * c.channels + c.channels - 1)] = 1.5f;

        WaveformBuilder builder(song.sampleRate, song.channels);
        for (std::int64_t at = 0; at < c.frames; at += c.block)
            builder.add(song.samples.data() + at * c.channels, std::min(c.block, c.frames - at));
        const WaveformSummary summary = builder.finish();

        EXPECT_EQ(summary.frameCount, c.frames);
        ASSERT_GE(summary.levels.size(), 2u);
        EXPECT_EQ(summary.levels.back().framesPerColumn, WaveformBuilder::kCoarsestFramesPerColumn);
        for (std::size_t l = 0; l < summary.levels.size(); ++l) {
            const WaveformLevel& level = summary.levels[l];
            if (l > 0) {
                EXPECT_GT(level.framesPerColumn, summary.levels[l - 1].framesPerColumn);
            }
            ASSERT_EQ(level.minimum.size(), std::size_t((c.frames + level.framesPerColumn - 1) / level.framesPerColumn));
            ASSERT_EQ(level.maximum.size(), level.minimum.size());
            for (std::size_t col = 0; col < level.minimum.size(); ++col) {
                const auto [low, high] = Extremes(song, std::int64_t(col) * level.framesPerColumn,
                                                  std::int64_t(col + 1) * level.framesPerColumn);
                ASSERT_EQ(level.minimum[col], low) << "level " << l << " column " << col;
                ASSERT_EQ(level.maximum[col], high) << "level " << l << " column " << col;
            }
        }
        EXPECT_EQ(BuildWaveformSummary(song).levels.front().maximum, summary.levels.front().maximum);
    }
}

// A view asks for the level that fits its zoom: whole columns per pixel.
TEST(WaveformSummary, AViewGetsTheLevelThatFitsItsZoom)
{
    const WaveformSummary summary = BuildWaveformSummary(SilentSong(44100, 1, 10));
    const struct { double framesPerPixel; int columnFrames; } cases[] = {
        {1, 32}, {32, 32}, {100, 32}, {128, 128}, {1000, 512}, {1e7, 131072}};
    for (const auto& c : cases)
        EXPECT_EQ(summary.levelFor(c.framesPerPixel)->framesPerColumn, c.columnFrames) << c.framesPerPixel;
    EXPECT_EQ(WaveformSummary{}.levelFor(100), nullptr);
}
