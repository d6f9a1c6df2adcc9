// A 5-minute 44.1 kHz stereo song (a kick and a hat at 128 BPM, as 16-bit WAV
// and as FLAC): reading it with its waveform summary beside libsndfile's plain
// decode of the same file into one reused block, and finding its beats beside
// aubio's own command-line tool (`aubio tempo`, which decodes the file too).
#include "audio/audio_file.h"
#include "audio/beat_detection.h"
#include "audio/generated_songs.h"
#include "audio/waveform_builder.h"
#include "audio/waveform_pixels.h"

#include "bench_common.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sndfile.h>

namespace {

constexpr double kSongSeconds = 300;

QString SongFile(const char* suffix)
{
    static QTemporaryDir dir;
    static const QString wav = [] {
        const QString path = dir.filePath("song.wav");
        WriteSong(path, KickAndHat(BeatTimes(128, 128, kSongSeconds, 0.25), kSongSeconds));
        return path;
    }();
    static const QString flac = [] {
        const QString path = dir.filePath("song.flac");
        QProcess::execute("sndfile-convert", {wav, path});
        return path;
    }();
    return QString::fromLatin1(suffix) == "flac" ? flac : wav;
}

const DecodedAudio& Song()
{
    static const DecodedAudio song = LoadAudioFile(SongFile("wav")).audio;
    return song;
}

void PlainDecode(benchmark::State& state, const char* suffix)
{
    const QByteArray path = QFile::encodeName(SongFile(suffix));
    std::vector<float> block(16384 * 2);
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.constData(), SFM_READ, &info);
        if (!file) {
            state.SkipWithError("the song does not open");
            return;
        }
        sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
        sf_count_t frames = 0;
        while (const sf_count_t got = sf_readf_float(file, block.data(), 16384))
            frames += got;
        sf_close(file);
        benchmark::DoNotOptimize(frames);
    }
}
void BM_SongPlainDecode_Wav(benchmark::State& state) { PlainDecode(state, "wav"); }
void BM_SongPlainDecode_Flac(benchmark::State& state) { PlainDecode(state, "flac"); }
BENCHMARK(BM_SongPlainDecode_Wav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SongPlainDecode_Flac)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadWithWaveform(benchmark::State& state, const char* suffix, const char* limit)
{
    const QString path = SongFile(suffix);
    for (auto _ : state) {
        LoadedAudio loaded = LoadAudioFile(path);
        if (loaded.outcome != AudioOutcome::Done) {
            state.SkipWithError("the song does not load");
            return;
        }
        benchmark::DoNotOptimize(loaded.waveform.levels.data());
    }
    Against(state, limit);
}
void BM_SongLoadWithWaveform_Wav(benchmark::State& state) { LoadWithWaveform(state, "wav", "BM_SongPlainDecode_Wav"); }
void BM_SongLoadWithWaveform_Flac(benchmark::State& state) { LoadWithWaveform(state, "flac", "BM_SongPlainDecode_Flac"); }
BENCHMARK(BM_SongLoadWithWaveform_Wav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SongLoadWithWaveform_Flac)->Unit(benchmark::kMillisecond)->UseRealTime();

// The summary alone, from samples in memory.
void BM_SongWaveformSummary(benchmark::State& state)
{
    const DecodedAudio& song = Song();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildWaveformSummary(song).levels.data());
    Against(state, "BM_SongPlainDecode_Wav");
}
BENCHMARK(BM_SongWaveformSummary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The extremes of 1920 pixel columns at a zoom (frames a pixel), from the
// summary and, zoomed in past its finest level, from the samples: a small share
// of a timeline's 4 ms a frame.
void BM_SongWaveformPixels1920(benchmark::State& state)
{
    const DecodedAudio& song = Song();
    static const WaveformSummary summary = BuildWaveformSummary(song);
    const double zoom = double(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelsOf(summary, double(song.frameCount()) / 3, zoom, 1920, &song).maximum.data());
}
BENCHMARK(BM_SongWaveformPixels1920)->Arg(4)->Arg(100)->Arg(6890)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SongAubioTempoTool(benchmark::State& state)
{
    const QString path = SongFile("wav");
    for (auto _ : state) {
        QProcess aubio;
        aubio.start("aubio", {"tempo", path});
        if (!aubio.waitForFinished(120000) || aubio.exitCode() != 0) {
            state.SkipWithError("aubio tempo failed");
            return;
        }
    }
}
BENCHMARK(BM_SongAubioTempoTool)->Unit(benchmark::kMillisecond)->UseRealTime();

// Read and analysed, as the tool does.
void BM_SongReadAndDetectBeats(benchmark::State& state)
{
    const QString path = SongFile("wav");
    for (auto _ : state) {
        const LoadedAudio loaded = LoadAudioFile(path);
        benchmark::DoNotOptimize(DetectBeats(loaded.audio).analysis.bpm);
    }
    Against(state, "BM_SongAubioTempoTool");
}
BENCHMARK(BM_SongReadAndDetectBeats)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SongDetectBeats(benchmark::State& state)
{
    const DecodedAudio& song = Song();
    for (auto _ : state)
        benchmark::DoNotOptimize(DetectBeats(song).analysis.bpm);
    Against(state, "BM_SongAubioTempoTool");
}
BENCHMARK(BM_SongDetectBeats)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
