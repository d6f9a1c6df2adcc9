#include "audio/beat_detection.h"

#include "audio/beat_tracking.h"
#include "audio/onset_detector_api.h"
#include "core/own_module.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// aubio's detectors, from the module opened on the first detection.
const OrvOnsetDetectorApi* OnsetDetectors(QString* error)
{
    const auto entry = reinterpret_cast<OrvOnsetDetectorEntry>(
        OwnModuleEntry(OrvOnsetDetectorModule, OrvOnsetDetectorEntryName, error));
    const OrvOnsetDetectorApi* api = entry ? entry() : nullptr;
    if (entry && (!api || api->version != OrvOnsetDetectorVersion)) {
        *error = QCoreApplication::translate("BeatDetection", "Модуль поиска ударов другой версии");
        return nullptr;
    }
    return api;
}

std::vector<float> Mono(const DecodedAudio& audio)
{
    std::vector<float> mono(std::size_t(audio.frameCount()));
    const float share = 1.0f / float(audio.channels);
    const float* s = audio.samples.data();
    for (float& m : mono) {
        float sum = 0;
        for (int c = 0; c < audio.channels; ++c)
            sum += *s++;
        m = sum * share;
    }
    return mono;
}

// Where the sound aubio found near `around` begins: the step with the
// greatest rise of energy (a window after against a window before), then the
// first sample there that reaches a third of what follows.
std::int64_t RiseNear(const std::vector<float>& signal, std::int64_t around, int reach, int window)
{
    const int step = window / 8;
    const auto n = std::int64_t(signal.size());
    const auto energy = [&](std::int64_t from, std::int64_t to) {
        double e = 0;
        for (std::int64_t i = std::max<std::int64_t>(from, 0); i < std::min(to, n); ++i)
            e += double(signal[std::size_t(i)]) * signal[std::size_t(i)];
        return e;
    };
    std::int64_t best = std::clamp<std::int64_t>(around, 0, n - 1);
    double bestRise = -1;
    for (std::int64_t p = std::max<std::int64_t>(around - reach, 0); p <= std::min(around + reach, n - 1); p += step) {
        const double rise = energy(p, p + window) - energy(p - window, p);
        if (rise > bestRise) {
            bestRise = rise;
            best = p;
        }
    }
    float peak = 0;
    for (std::int64_t i = best; i < std::min(best + window, n); ++i)
        peak = std::max(peak, std::abs(signal[std::size_t(i)]));
    for (std::int64_t i = std::max<std::int64_t>(best - step, 0); i < std::min(best + window, n); ++i)
        if (std::abs(signal[std::size_t(i)]) >= peak / 3)
            return i;
    return best;
}

// An onset's weight: the loudness of its first 60 ms below about 200 Hz, plus
// a little of all of it, so that a kick outweighs the hat beside it.
double WeightAt(const std::vector<float>& mono, const std::vector<float>& lows, std::int64_t at, int sampleRate)
{
    const std::int64_t to = std::min<std::int64_t>(at + sampleRate * 6 / 100, std::int64_t(mono.size()));
    double low = 0, all = 0;
    for (std::int64_t i = at; i < to; ++i) {
        low += double(lows[std::size_t(i)]) * lows[std::size_t(i)];
        all += double(mono[std::size_t(i)]) * mono[std::size_t(i)];
    }
    const double n = double(std::max<std::int64_t>(to - at, 1));
    return std::sqrt(low / n) + 0.25 * std::sqrt(all / n);
}

std::vector<float> LowPassed(const std::vector<float>& mono, int sampleRate)
{
    // Two one-pole filters in a row at 200 Hz.
    const float a = float(1.0 - std::exp(-2.0 * M_PI * 200.0 / sampleRate));
    std::vector<float> lows(mono.size());
    float first = 0, second = 0;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        first += a * (mono[i] - first);
        second += a * (first - second);
        lows[i] = second;
    }
    return lows;
}

// One of aubio's onset detectors over a whole signal: the sample positions
// of the onsets it finds. False when cancelled or when aubio refuses the method.
struct OnsetPass {
    const OrvOnsetDetectorApi* aubio;
    const std::vector<float>* signal;
    int sampleRate;
    std::string method;
    int windowSize, hopSize;
    double threshold; // 0: the method's own
    double shortestGapSeconds;
    double progressFrom, progressTo;
};

enum class PassOutcome { Done, Cancelled, Refused };

PassOutcome FindOnsets(const OnsetPass& pass, const AudioProgress& progress, std::vector<std::int64_t>& positions)
{
    const auto hop = unsigned(pass.hopSize);
    const OrvOnsetDetectorApi& aubio = *pass.aubio;
    std::unique_ptr<void, void (*)(void*)> detector(
        aubio.create(pass.method.c_str(), unsigned(pass.windowSize), hop, unsigned(pass.sampleRate)), aubio.destroy);
    if (!detector)
        return PassOutcome::Refused;
    if (pass.threshold > 0)
        aubio.setThreshold(detector.get(), float(pass.threshold));
    aubio.setShortestGap(detector.get(), float(pass.shortestGapSeconds));
    std::vector<float> input(hop);

    const std::vector<float>& signal = *pass.signal;
    const auto frames = std::int64_t(signal.size());
    const std::int64_t reportEvery = std::max<std::int64_t>(frames / 100, hop);
    std::int64_t nextReport = 0;
    for (std::int64_t at = 0; at < frames; at += hop) {
        if (at >= nextReport) {
            if (progress.cancelled())
                return PassOutcome::Cancelled;
            progress(pass.progressFrom + (pass.progressTo - pass.progressFrom) * double(at) / double(frames));
            nextReport += reportEvery;
        }
        const std::int64_t take = std::min<std::int64_t>(hop, frames - at);
        std::copy_n(signal.data() + at, take, input.data());
        std::fill(input.begin() + take, input.end(), 0.0f);
        if (aubio.process(detector.get(), input.data()))
            positions.push_back(aubio.lastOnset(detector.get()));
    }
    return progress.cancelled() ? PassOutcome::Cancelled : PassOutcome::Done;
}

// A power of two times kScaleOne, nearest the song's rate over 44.1 kHz.
constexpr int kScaleOne = 16;
int ScaleForRate(int sampleRate)
{
    const double octaves = std::round(std::log2(double(sampleRate) / 44100.0));
    return int(std::clamp(kScaleOne * std::exp2(octaves), 1.0, 64.0 * kScaleOne));
}

// The lows at 44.1 kHz, every kLowsDecimation-th sample (as long in time at
// other rates): a kick's onset is there when the highs of a hat, a cymbal or
// noise hide it from the high-frequency content.
constexpr int kLowsDecimation = 8;

// Every `step` samples averaged into one.
std::vector<float> Averaged(const std::vector<float>& signal, int step)
{
    std::vector<float> result(signal.size() / std::size_t(step));
    for (std::size_t i = 0; i < result.size(); ++i) {
        float sum = 0;
        for (int k = 0; k < step; ++k)
            sum += signal[i * std::size_t(step) + std::size_t(k)];
        result[i] = sum / float(step);
    }
    return result;
}

std::vector<float> Decimated(const std::vector<float>& lows, int step)
{
    std::vector<float> result(lows.size() / std::size_t(step));
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = lows[i * std::size_t(step)];
    return result;
}

} // namespace

double BeatAnalysis::tempoAt(double seconds) const
{
    // The beats either side of the one nearest `seconds`, it in the middle.
    constexpr std::size_t kEitherSide = 4;
    constexpr std::size_t kSpan = 2 * kEitherSide + 1;
    if (beats.size() < kSpan)
        return bpm;
    auto after = std::size_t(std::lower_bound(beats.begin(), beats.end(), seconds) - beats.begin());
    if (after == beats.size() || (after > 0 && seconds - beats[after - 1] < beats[after] - seconds))
        --after;
    const std::size_t from = std::min(after > kEitherSide ? after - kEitherSide : 0, beats.size() - kSpan);
    return FittedTempo(beats, from, from + kSpan);
}

DetectedBeats DetectBeats(const DecodedAudio& audio, const AudioProgress& progress, const BeatDetectionSettings& settings)
{
    DetectedBeats result;
    if (audio.sampleRate <= 0 || audio.channels <= 0 || settings.hopSize <= 0 ||
        settings.windowSize < settings.hopSize) {
        result.message = QCoreApplication::translate("BeatDetection", "Нет звука, в котором искать удары");
        return result;
    }
    const OrvOnsetDetectorApi* aubio = OnsetDetectors(&result.message);
    if (!aubio)
        return result;
    const std::vector<float> mono = Mono(audio);
    const std::vector<float> lows = LowPassed(mono, audio.sampleRate);

    // Two of aubio's detectors: the high-frequency content of the whole sound
    // (clicks, hats, snares), the energy of its lows (kicks). Above 88.2 kHz
    // the highs are heard at half the rate or less, where music still has them
    // and noise no longer outweighs it.
    int highsStep = 1;
    while (audio.sampleRate / highsStep >= 88200 * 9 / 10)
        highsStep *= 2;
    const std::vector<float> highsAtRate = highsStep > 1 ? Averaged(mono, highsStep) : std::vector<float>{};
    const std::vector<float>& heard = highsStep > 1 ? highsAtRate : mono;
    const int heardRate = audio.sampleRate / highsStep;
    // The windows are for 44.1 kHz: as long in time at another rate (in powers of two).
    const int scale = ScaleForRate(heardRate);
    const int window = std::max(settings.windowSize * scale / kScaleOne, 32);
    const int hop = std::max(settings.hopSize * scale / kScaleOne, 16);
    const int decimation = std::max(kLowsDecimation * ScaleForRate(audio.sampleRate) / kScaleOne, 1);
    std::vector<std::int64_t> positions, lowPositions;
    const OnsetPass highs{aubio, &heard, heardRate, settings.onsetMethod, window, hop,
                          settings.threshold, settings.shortestGapSeconds, 0.0, 0.9};
    // The two passes side by side; only the longer one, the highs, reports progress.
    const std::vector<float> decimatedLows = Decimated(lows, decimation);
    const OnsetPass lowPass{aubio, &decimatedLows, audio.sampleRate / decimation, "energy", 256, 32, settings.lowsThreshold,
                            settings.shortestGapSeconds, 0.0, 0.0};
    AudioProgress silent;
    silent.cancel = progress.cancel;
    PassOutcome lowOutcome = PassOutcome::Done;
    std::thread lowThread;
    try {
        lowThread = std::thread([&] { lowOutcome = FindOnsets(lowPass, silent, lowPositions); });
    } catch (const std::system_error&) {
        lowOutcome = FindOnsets(lowPass, silent, lowPositions); // no thread to be had: one after the other
    }
    PassOutcome outcome = FindOnsets(highs, progress, positions);
    if (lowThread.joinable())
        lowThread.join();
    if (outcome == PassOutcome::Done)
        outcome = lowOutcome;
    if (outcome == PassOutcome::Cancelled) {
        result.outcome = AudioOutcome::Cancelled;
        return result;
    }
    if (outcome == PassOutcome::Refused) {
        result.message = QCoreApplication::translate("BeatDetection", "Метод поиска ударов «%1» не известен")
                             .arg(QString::fromStdString(settings.onsetMethod));
        return result;
    }

    // Each moved to its rise (in the sound it was found in) and weighed; two
    // that come to the same rise are one.
    const auto shortestGap = std::int64_t(settings.shortestGapSeconds * audio.sampleRate);
    std::vector<std::int64_t> rises;
    for (std::int64_t position : positions)
        rises.push_back(RiseNear(mono, position * highsStep, 4 * hop * highsStep,
                                 std::max(128 * scale / kScaleOne, 16) * highsStep));
    for (std::int64_t position : lowPositions)
        rises.push_back(RiseNear(lows, position * decimation, 4 * 32 * decimation, 64 * decimation));
    std::sort(rises.begin(), rises.end());
    std::vector<WeightedOnset> onsets;
    std::int64_t previous = -shortestGap - 1;
    for (std::int64_t rise : rises) {
        if (rise - previous < shortestGap)
            continue;
        previous = rise;
        onsets.push_back({double(rise) / audio.sampleRate, WeightAt(mono, lows, rise, audio.sampleRate)});
    }
    progress(0.95);

    BeatAnalysis& analysis = result.analysis;
    for (const WeightedOnset& onset : onsets)
        analysis.onsets.push_back(onset.seconds);
    analysis.beats = TrackBeats(onsets, EstimateBeatPeriod(onsets, settings));
    analysis.bpm = FittedTempo(analysis.beats, 0, analysis.beats.size());
    result.outcome = AudioOutcome::Done;
    progress(1.0);
    return result;
}
