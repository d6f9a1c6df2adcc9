// What a waveform view draws, against the samples under each pixel.
#include "audio/waveform_builder.h"
#include "audio/waveform_pixels.h"
#include "generated_songs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Samples are interleaved, so a frame index is multiplied by the channel count and the extremes
// are taken over all channels together. The range is cut to the song, but at least one frame must
// remain: the iterators are dereferenced, and an empty range has nothing to point at.
std::pair<float, float> Extremes(const DecodedAudio& song, std::int64_t from, std::int64_t to)
{
    from = std::clamp<std::int64_t>(from, 0, song.frameCount());
    to = std::clamp<std::int64_t>(to, from, song.frameCount());
    const auto begin = song.samples.begin() + from * song.channels;
    const auto end = song.samples.begin() + to * song.channels;
    return {*std::min_element(begin, end), *std::max_element(begin, end)};
}

} // namespace

// Every pixel at every zoom holds the extremes of the frames it covers: of
// whole summary columns when drawn from the summary, of its own frames when
// drawn from the samples; a peak is never lost between two pixels.
TEST(WaveformPixels, EveryPixelHoldsTheExtremesUnderIt)
{
    DecodedAudio song = SilentSong(44100, 2, 20);
    std::mt19937 random(9);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (float& s : song.samples)
        s = noise(random);
    // The noise stays within 0.5, so a maximum of 0.99 can only come from one of these peaks. They
    // sit in the second channel alone, which also shows that both channels are looked at.
    for (std::int64_t f = 1000; f < song.frameCount(); f += 50000)
        song.samples[std::size_t(f * 2 + 1)] = 0.99f; // single-sample peaks
    const WaveformSummary summary = BuildWaveformSummary(song);

    // The finest summary column is 32 frames wide, so 31 and 32 lie on either side of the switch
    // between samples and summary. The fractional zooms put pixel edges inside frames.
    const double zooms[] = {0.25, 1, 7.5, 31, 32, 100, 333.3, 4096, 20000, 1e6};
    for (double zoom : zooms)
        for (const DecodedAudio* samples : std::initializer_list<const DecodedAudio*>{nullptr, &song}) {
            SCOPED_TRACE(testing::Message() << zoom << " frames a pixel" << (samples ? ", with samples" : ""));
            const int pixels = 800;
            // The start stays in the first half of the song, so every zoom has pixels with sound.
            // It need not be a whole frame: at zoom 0.25 it is 3086.4.
            const double first = std::fmod(12345.6 * zoom, double(song.frameCount()) / 2);
            const WaveformPixels drawn = PixelsOf(summary, first, zoom, pixels, samples);
            ASSERT_EQ(drawn.minimum.size(), std::size_t(pixels));
            const WaveformLevel& level = *summary.levelFor(zoom);
            // Given samples count only while a pixel is narrower than a column of the chosen
            // level. At zoom 31 they are read; at 32 the summary is used even though samples were
            // passed.
            const bool fromSamples = samples && zoom < level.framesPerColumn;
            int peaks = 0, truePeaks = 0;
            for (int p = 0; p < pixels; ++p) {
                const double from = first + p * zoom, to = first + (p + 1) * zoom;
                // Past the end there are no frames to compare, so the pixel must only be marked as
                // without sound.
                if (from >= double(song.frameCount())) {
                    EXPECT_FALSE(drawn.sound[std::size_t(p)]);
                    continue;
                }
                ASSERT_TRUE(drawn.sound[std::size_t(p)]) << p;
                // A frame that is covered in part counts in full: a pixel from 10.25 to 10.5 reads
                // frame 10, that is [10, 11).
                std::int64_t a = std::int64_t(from), b = std::max(a + 1, std::int64_t(std::ceil(to)));
                // The summary knows whole columns only, so the range grows to column edges. With
                // 32-frame columns, frames [100, 200) become [96, 224). The 1 is taken off because
                // b is exclusive: an end at 192 stays 192 instead of taking in the next column. An
                // end beyond the song is cut in Extremes.
                if (!fromSamples) {
                    a = a / level.framesPerColumn * level.framesPerColumn;
                    b = (std::min(b, song.frameCount()) - 1) / level.framesPerColumn * level.framesPerColumn +
                        level.framesPerColumn;
                }
                const auto [low, high] = Extremes(song, a, b);
                ASSERT_EQ(drawn.minimum[std::size_t(p)], low) << p;
                ASSERT_EQ(drawn.maximum[std::size_t(p)], high) << p;
                // Widening to columns can show one peak in neighbouring pixels too, so the drawn
                // count may exceed the count over the pixels' own frames, but may not fall below
                // it.
                peaks += drawn.maximum[std::size_t(p)] == 0.99f;
                truePeaks += Extremes(song, std::int64_t(from), std::int64_t(std::ceil(to))).second == 0.99f;
            }
            EXPECT_GE(peaks, truePeaks);
        }
}

TEST(WaveformPixels, NothingOutsideTheSongIsRead)
{
    const DecodedAudio song = ClickTrack({0.1, 0.6}, 1.0);
    const WaveformSummary summary = BuildWaveformSummary(song);
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case { double first, zoom; int pixels; std::size_t expected; int withSound; };
    // The song has 44100 frames: from 44000 at 10 frames a pixel, ten pixels still have sound, and
    // from -1000 the first hundred have none. Starts of 1e300 fit no 64-bit integer, so they have
    // to be judged as doubles. A zoom that is zero, negative or infinite, a NaN start, or a pixel
    // count below one gives an empty result.
    const Case cases[] = {
        {-1000, 10, 200, 200, 100},    // starts before the song
        {44000, 10, 200, 200, 10},     // runs past its end
        {1e300, 10, 5, 5, 0},          {-1e300, 1e300, 3, 3, 1},
        {0, 0, 10, 0, 0},              {0, -5, 10, 0, 0},
        {kNan, 10, 10, 0, 0},          {0, kInfinity, 10, 0, 0},
        {0, 10, 0, 0, 0},              {0, 10, -3, 0, 0},
    };
    for (const Case& c : cases)
        for (const DecodedAudio* samples : std::initializer_list<const DecodedAudio*>{nullptr, &song}) {
            const WaveformPixels drawn = PixelsOf(summary, c.first, c.zoom, c.pixels, samples);
            EXPECT_EQ(drawn.minimum.size(), c.expected) << c.first << " " << c.zoom;
            EXPECT_EQ(std::count(drawn.sound.begin(), drawn.sound.end(), true), c.withSound) << c.first << " " << c.zoom;
        }
    // Samples that are not the summary's song are not used.
    const DecodedAudio other = SilentSong(44100, 2, 0.5);
    // Zoom 1 is finer than any column, so matching samples would be read here. The silent song
    // would draw zeros, while the column of frames 4384 to 4415 holds the click at 0.1 s.
    const WaveformPixels drawn = PixelsOf(summary, 4400, 1, 10, &other);
    EXPECT_EQ(drawn.maximum, PixelsOf(summary, 4400, 1, 10).maximum);
    // A summary without levels has none to draw from, yet the result keeps the requested width.
    EXPECT_TRUE(PixelsOf(WaveformSummary{}, 0, 10, 10).minimum.size() == 10);
}
