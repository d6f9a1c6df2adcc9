/*
 * Reduces audio to columns of lowest and highest sample, at several zoom levels, for drawing a
 * waveform. add() takes blocks of any length and carries an unfinished column over to the next
 * call. finish() closes the last column and builds each coarser level from the one before, which
 * loses nothing, since the extremes of extremes are those of the samples.
 */
#include "audio/waveform_builder.h"

#include <algorithm>

WaveformBuilder::WaveformBuilder(int sampleRate, int channels, std::int64_t expectedFrames)
    : sampleRate_(sampleRate), channels_(std::max(channels, 1))
{
    finest_.framesPerColumn = kFinestFramesPerColumn;
    if (expectedFrames > 0) {
        // One more than the whole columns leaves room for a partly filled last one. The expected
        // length only saves reallocations; more or fewer frames work as well.
        const auto columns = std::size_t(expectedFrames / kFinestFramesPerColumn + 1);
        finest_.minimum.reserve(columns);
        finest_.maximum.reserve(columns);
    }
}

namespace {

// The extremes of a run of samples, eight lanes at a time so that the
// compiler keeps them in vector registers (a single running minimum cannot be:
// its order of comparisons is fixed).
void Extremes(const float* s, std::size_t n, float& low, float& high)
{
    constexpr std::size_t kLanes = 8;
    std::size_t i = 0;
    if (n >= kLanes) {
        float lo[kLanes], hi[kLanes];
        for (std::size_t j = 0; j < kLanes; ++j)
            lo[j] = hi[j] = s[j];
        // With 21 samples the lanes begin with 0 to 7 and take in 8 to 15; the plain loop below
        // does the last 5. Fewer than 8 go through that loop alone.
        for (i = kLanes; i + kLanes <= n; i += kLanes)
            for (std::size_t j = 0; j < kLanes; ++j) {
                lo[j] = s[i + j] < lo[j] ? s[i + j] : lo[j];
                hi[j] = s[i + j] > hi[j] ? s[i + j] : hi[j];
            }
        for (std::size_t j = 0; j < kLanes; ++j) {
            low = std::min(low, lo[j]);
            high = std::max(high, hi[j]);
        }
    }
    for (; i < n; ++i) {
        low = std::min(low, s[i]);
        high = std::max(high, s[i]);
    }
}

} // namespace

void WaveformBuilder::add(const float* interleaved, std::int64_t frames)
{
    while (frames > 0) {
        // Never crosses a column's end: with 10 frames missing from the column, a block of 100
        // gives 10 first and the rest to the columns after it.
        const int take = int(std::min<std::int64_t>(frames, kFinestFramesPerColumn - inColumn_));
        const std::size_t samples = std::size_t(take) * std::size_t(channels_);
        // All channels of the column's frames lie side by side: one run of samples.
        if (inColumn_ == 0)
            low_ = high_ = *interleaved;
        Extremes(interleaved, samples, low_, high_);
        inColumn_ += take;
        frames_ += take;
        frames -= take;
        interleaved += samples;
        if (inColumn_ == kFinestFramesPerColumn)
            closeColumn();
    }
}

void WaveformBuilder::closeColumn()
{
    finest_.minimum.push_back(low_);
    finest_.maximum.push_back(high_);
    inColumn_ = 0;
}

WaveformSummary WaveformBuilder::finish()
{
    // The rest of the song becomes a shorter column of its own. Without this its last frames would
    // be missing from every level.
    if (inColumn_ > 0)
        closeColumn();
    WaveformSummary summary;
    summary.sampleRate = sampleRate_;
    summary.frameCount = frames_;
    summary.levels.push_back(std::move(finest_));
    // The moved-from level is replaced with an empty one and the frame count cleared below, so the
    // builder can begin another song.
    finest_ = WaveformLevel{kFinestFramesPerColumn, {}, {}};
    // Each coarser level from the one before: a few columns each, not the samples.
    while (summary.levels.back().framesPerColumn < kCoarsestFramesPerColumn) {
        // This reference is good only until the push_back below, which may move the levels; each
        // round takes it afresh.
        const WaveformLevel& finer = summary.levels.back();
        WaveformLevel coarser;
        coarser.framesPerColumn = finer.framesPerColumn * kLevelFactor;
        // Rounded up so that leftover columns are kept: with a factor of 4, 10 columns become 3,
        // the last made from 2. Each range below thus holds at least one column, as dereferencing
        // the result of min_element requires; an empty song gives empty levels.
        const std::size_t columns = (finer.minimum.size() + kLevelFactor - 1) / kLevelFactor;
        coarser.minimum.resize(columns);
        coarser.maximum.resize(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t from = c * kLevelFactor;
            const std::size_t to = std::min(from + kLevelFactor, finer.minimum.size());
            coarser.minimum[c] = *std::min_element(finer.minimum.begin() + from, finer.minimum.begin() + to);
            coarser.maximum[c] = *std::max_element(finer.maximum.begin() + from, finer.maximum.begin() + to);
        }
        summary.levels.push_back(std::move(coarser));
    }
    frames_ = 0;
    return summary;
}

WaveformSummary BuildWaveformSummary(const DecodedAudio& audio)
{
    WaveformBuilder builder(audio.sampleRate, audio.channels, audio.frameCount());
    builder.add(audio.samples.data(), audio.frameCount());
    return builder.finish();
}
