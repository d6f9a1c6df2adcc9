/*
 * Reduces a stretch of a song to one lowest and one highest value per pixel. PixelsOf picks its
 * source once for the whole call, a summary level or the decoded samples, then clamps each pixel's
 * frame range to the song and takes the extremes of what that range touches.
 */
#include "audio/waveform_pixels.h"

#include <algorithm>
#include <cmath>

WaveformPixels PixelsOf(const WaveformSummary& summary, double firstFrame, double framesPerPixel, int pixels,
                        const DecodedAudio* samples)
{
    WaveformPixels result;
    if (pixels <= 0 || !std::isfinite(firstFrame) || !std::isfinite(framesPerPixel) || framesPerPixel <= 0)
        return result;
    result.minimum.assign(std::size_t(pixels), 0.0f);
    result.maximum.assign(std::size_t(pixels), 0.0f);
    result.sound.assign(std::size_t(pixels), false);
    const WaveformLevel* level = summary.levelFor(framesPerPixel);
    // The samples must match the summary's frame count, because that count bounds every index made
    // below. Where the summary has no levels, they serve at any zoom.
    const bool fromSamples = samples && samples->channels > 0 && samples->frameCount() == summary.frameCount &&
                             (!level || framesPerPixel < level->framesPerColumn);
    if (!level && !fromSamples)
        return result;
    const double frames = double(summary.frameCount);
    for (int p = 0; p < pixels; ++p) {
        // Both ends clamped to the song before any index is made of them.
        const double from = std::clamp(firstFrame + p * framesPerPixel, 0.0, frames);
        const double to = std::clamp(firstFrame + (p + 1) * framesPerPixel, 0.0, frames);
        // A pixel outside the song has both ends clamped to the same value and keeps the 0, 0 and
        // false set above.
        if (to <= from)
            continue;
        float low, high;
        if (fromSamples) {
            const auto first = std::int64_t(from);
            // A pixel narrower than a frame still reads one: 10.2 to 10.7 gives first 10 and last
            // 11.
            const auto last = std::max(first + 1, std::int64_t(std::ceil(to))); // exclusive
            const float* begin = samples->samples.data() + first * samples->channels;
            const float* end = samples->samples.data() + std::min(last, summary.frameCount) * samples->channels;
            low = *std::min_element(begin, end);
            high = *std::max_element(begin, end);
        } else {
            const auto columns = std::int64_t(level->minimum.size());
            const std::int64_t first = std::min(std::int64_t(from) / level->framesPerColumn, columns - 1);
            // The last frame touched is ceil(to) - 1, so a pixel that ends on a column border
            // stays out of the next column: at 32 frames per column, to = 64 gives frame 63 and
            // column 1.
            const std::int64_t last =
                std::clamp(std::int64_t(std::ceil(to)) - 1, std::int64_t(0), summary.frameCount - 1) / level->framesPerColumn;
            const std::int64_t end = std::min(std::max(last, first) + 1, columns);
            low = *std::min_element(level->minimum.begin() + first, level->minimum.begin() + end);
            high = *std::max_element(level->maximum.begin() + first, level->maximum.begin() + end);
        }
        result.minimum[std::size_t(p)] = low;
        result.maximum[std::size_t(p)] = high;
        result.sound[std::size_t(p)] = true;
    }
    return result;
}
