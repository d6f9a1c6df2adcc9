// The song's clock and the laser beside it: the steadiness of the laser's
// frame changes against the audio over 60 s on a private JACK server at
// 48 kHz with 128-sample periods while the main thread is kept busy (the
// figures are counters; the limit is one period plus one sample of lag and
// 2 ms of jitter), and the cost of reading LTC beside a plain copy of the
// same samples.
#include "audio/jack_clock_rig.h"
#include "audio/ltc_reader.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>
#include <ltc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

void BM_ClockAudioToLaserSteadiness(benchmark::State& state)
{
    const char* asked = std::getenv("ORV_CLOCK_SECONDS");
    const double seconds = asked ? std::atof(asked) : 60.0;
    for (auto _ : state) {
        JackTestServer server(48000, 128);
        if (!server.running()) {
            state.SkipWithError("no jackd");
            return;
        }
        volatile double sink = 0;
        const auto busy = [&](auto finished, double limit) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
            while (!finished() && std::chrono::steady_clock::now() < end)
                for (int i = 0; i < 100000; ++i)
                    sink = sink + std::sqrt(double(i));
        };
        const AudioToLaserFigures f = MeasureAudioToLaser(server.name(), seconds, 25, busy);
        if (!f.ran || f.lags.empty()) {
            state.SkipWithError("the rig did not run");
            return;
        }
        std::vector<int64_t> lags = f.lags;
        std::sort(lags.begin(), lags.end());
        const int64_t median = lags[lags.size() / 2];
        std::vector<int64_t> spread;
        for (int64_t l : lags)
            spread.push_back(std::llabs(l - median));
        std::sort(spread.begin(), spread.end());
        const auto p99 = [](const std::vector<int64_t>& v) { return v[std::min(v.size() - 1, v.size() * 99 / 100)]; };
        state.counters["frame_changes"] = double(lags.size());
        state.counters["lag_max_samples"] = double(std::max(std::llabs(lags.front()), std::llabs(lags.back())));
        state.counters["lag_limit_samples"] = double(f.period + 1);
        state.counters["jitter_p99_ms"] = double(p99(spread)) * 1000.0 / 48000.0;
        state.counters["server_xruns"] = double(f.xruns);
        state.counters["audio_gaps"] = double(f.audioGaps);
        state.counters["laser_blank_samples"] = double(f.laserDrySamples);
        state.counters["dropped_frames"] = double(f.droppedFrames);
    }
    state.SetLabel("limit: lag <= one period + 1 sample, jitter p99 <= 2 ms, 0 drop-outs");
}
BENCHMARK(BM_ClockAudioToLaserSteadiness)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(1);

std::vector<float> LtcSeconds(double seconds)
{
    LTCEncoder* e = ltc_encoder_create(48000, 25, LTC_TV_625_50, 0);
    SMPTETimecode start{"+0000", 0, 0, 0, 1, 0, 0, 0};
    ltc_encoder_set_timecode(e, &start);
    std::vector<float> samples;
    for (int k = 0; k < int(seconds * 25); ++k) {
        ltc_encoder_encode_frame(e);
        ltcsnd_sample_t* buf = nullptr;
        const int n = ltc_encoder_get_bufferptr(e, &buf, 1);
        for (int i = 0; i < n; ++i)
            samples.push_back((float(buf[i]) - 128.0f) / 160.0f);
        ltc_encoder_inc_timecode(e);
    }
    ltc_encoder_free(e);
    return samples;
}

// One second of LTC read in 128-sample periods, as the callback reads it.
void BM_ClockLtcReadOneSecond(benchmark::State& state)
{
    const std::vector<float> samples = LtcSeconds(1.0);
    int frames = 0;
    for (auto _ : state) {
        LtcReader reader(48000, 25);
        uint32_t t = 0;
        for (std::size_t i = 0; i + 128 <= samples.size(); i += 128, t += 128) {
            reader.write(samples.data() + i, 128, t);
            TimecodeReading r;
            while (reader.next(r))
                ++frames;
        }
    }
    benchmark::DoNotOptimize(frames);
    Against(state, "ClockCopyOneSecond");
}
BENCHMARK(BM_ClockLtcReadOneSecond);

void BM_ClockCopyOneSecond(benchmark::State& state)
{
    const std::vector<float> samples = LtcSeconds(1.0);
    std::vector<float> to(128);
    for (auto _ : state)
        for (std::size_t i = 0; i + 128 <= samples.size(); i += 128) {
            std::memcpy(to.data(), samples.data() + i, 128 * sizeof(float));
            benchmark::ClobberMemory();
        }
}
BENCHMARK(BM_ClockCopyOneSecond);

} // namespace
