// Beats and tempo of generated songs whose beats are known to the sample,
// written as WAV files by libsndfile and read back as any song is.
#include "audio/audio_file.h"
#include "audio/audio_job.h"
#include "audio/beat_detection.h"
#include "generated_songs.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

double Nearest(const std::vector<double>& times, double t)
{
    double best = 1e9;
    for (double x : times)
        best = std::min(best, std::abs(x - t));
    return best;
}

DecodedAudio ThroughAFile(const DecodedAudio& song)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("song.wav");
    EXPECT_TRUE(WriteSong(path, song));
    LoadedAudio loaded = LoadAudioFile(path);
    EXPECT_EQ(loaded.outcome, AudioOutcome::Done) << loaded.message.toStdString();
    return std::move(loaded.audio);
}

} // namespace

// Every true beat found within 20 ms and no beat where there is none; the
// tempo within 0.5 BPM of the truth, everywhere in a song whose tempo moves.
TEST(BeatDetection, FindsTheBeatsAndTempoOfGeneratedSongs)
{
    struct Case {
        const char* name;
        double fromBpm, toBpm, seconds, firstBeat;
        bool kickAndHat;
        float hatLevel = 1, noise = 0;
    };
    const Case cases[] = {
        {"clicks at 120 BPM", 120, 120, 30, 0.5, false},
        {"kick and hat at 128 BPM", 128, 128, 30, 0.25, true},
        {"clicks from 100 to 140 BPM", 100, 140, 60, 0.4, false},
        {"kick and hat from 100 to 140 BPM", 100, 140, 60, 0.1, true},
        {"a hat as loud as the kick, over noise", 128, 128, 30, 0.3, true, 1.8f, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> truth = BeatTimes(c.fromBpm, c.toBpm, c.seconds, c.firstBeat);
        DecodedAudio made = c.kickAndHat ? KickAndHat(truth, c.seconds, 44100, c.hatLevel) : ClickTrack(truth, c.seconds);
        AddNoise(made, c.noise);
        const DecodedAudio song = ThroughAFile(made);
        const DetectedBeats detected = DetectBeats(song);
        ASSERT_EQ(detected.outcome, AudioOutcome::Done);
        const BeatAnalysis& analysis = detected.analysis;

        EXPECT_EQ(analysis.beats.size(), truth.size());
        double worstMiss = 0, worstExtra = 0;
        for (double beat : truth)
            worstMiss = std::max(worstMiss, Nearest(analysis.beats, beat));
        for (double beat : analysis.beats)
            worstExtra = std::max(worstExtra, Nearest(truth, beat));
        EXPECT_LT(worstMiss, 0.020);
        EXPECT_LT(worstExtra, 0.020);

        if (c.fromBpm == c.toBpm) {
            EXPECT_NEAR(analysis.bpm, c.fromBpm, 0.5);
        }
        double worstTempo = 0;
        for (std::size_t i = 4; i + 4 < truth.size(); ++i) {
            const double expected = c.fromBpm + (c.toBpm - c.fromBpm) * truth[i] / c.seconds;
            worstTempo = std::max(worstTempo, std::abs(analysis.tempoAt(truth[i]) - expected));
        }
        EXPECT_LT(worstTempo, 0.5);
        // A kick and a hat are two onsets a beat; a click one.
        EXPECT_NEAR(double(analysis.onsets.size()), double(truth.size() * (c.kickAndHat ? 2 : 1) - (c.kickAndHat ? 1 : 0)),
                    2.0);
    }
}

// A song that begins with a few quiet, irregular sounds and then the beat:
// the tempo comes from the beat, and beats are followed back to where it begins.
TEST(BeatDetection, TakesTheTempoFromTheBeatNotFromAnIntro)
{
    const double intro = 20, seconds = 50;
    std::vector<double> truth = BeatTimes(128, 128, seconds - intro, 0.0);
    for (double& t : truth)
        t += intro;
    DecodedAudio song = KickAndHat(truth, seconds);
    std::mt19937 random(4);
    std::uniform_real_distribution<double> when(0.2, intro - 0.5);
    auto quiet = Click(44100);
    for (float& s : quiet)
        s *= 0.3f;
    for (int i = 0; i < 25; ++i)
        Mix(song, quiet, when(random));
    const DetectedBeats detected = DetectBeats(ThroughAFile(song));
    ASSERT_EQ(detected.outcome, AudioOutcome::Done);
    const BeatAnalysis& analysis = detected.analysis;
    for (double beat : truth)
        EXPECT_LT(Nearest(analysis.beats, beat), 0.020) << beat;
    for (double beat : analysis.beats)
        if (beat > intro - 0.1) {
            EXPECT_LT(Nearest(truth, beat), 0.020) << beat;
        }
    EXPECT_NEAR(analysis.tempoAt(35), 128, 0.5);
}

// The onsets are aubio's: its own command-line tool, with the same method,
// window and hop, finds as many in the same file, at the same places.
TEST(BeatDetection, FindsTheOnsetsAubiosOwnToolFinds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kick-and-hat.wav");
    ASSERT_TRUE(WriteSong(path, KickAndHat(BeatTimes(128, 128, 20, 0.3), 20)));
    QProcess aubio;
    aubio.start("aubio", {"onset", "-m", "hfc", "-B", "256", "-H", "128", "-t", "0.3", "-M", "50ms", path});
    ASSERT_TRUE(aubio.waitForFinished(60000));
    ASSERT_EQ(aubio.exitCode(), 0) << aubio.readAllStandardError().toStdString();
    std::vector<double> theirs;
    for (const QByteArray& line : aubio.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            theirs.push_back(line.trimmed().toDouble());

    const DetectedBeats ours = DetectBeats(LoadAudioFile(path).audio);
    ASSERT_EQ(ours.outcome, AudioOutcome::Done);
    ASSERT_EQ(ours.analysis.onsets.size(), theirs.size());
    // Ours are moved to the rise of each sound; aubio's lie within a few hops.
    for (std::size_t i = 0; i < theirs.size(); ++i)
        EXPECT_NEAR(ours.analysis.onsets[i], theirs[i], 0.015) << i;
}

// In the background: progress that grows, a cancel that ends it early, and
// silence that holds no beat.
TEST(BeatDetection, RunsInTheBackgroundWithProgressAndCancel)
{
    auto song = std::make_shared<DecodedAudio>(ClickTrack(BeatTimes(120, 120, 120, 0.5), 120));
    std::atomic<int> finishedCalls{0};
    {
        AudioJob<DetectedBeats> job([song](const AudioProgress& p) { return DetectBeats(*song, p); },
                                    [&] { ++finishedCalls; });
        const DetectedBeats done = job.take();
        EXPECT_EQ(done.outcome, AudioOutcome::Done);
        EXPECT_TRUE(job.finished());
        EXPECT_EQ(job.progress(), 1.0);
        EXPECT_NEAR(done.analysis.bpm, 120, 0.5);
    }
    EXPECT_EQ(finishedCalls, 1);

    std::atomic<bool> started{false};
    AudioJob<DetectedBeats> cancelled([&](const AudioProgress& p) {
        AudioProgress watched = p;
        watched.report = [&, report = p.report](double share) {
            report(share);
            started = true;
        };
        return DetectBeats(*song, watched);
    });
    while (!started)
        std::this_thread::yield();
    cancelled.cancel();
    EXPECT_EQ(cancelled.take().outcome, AudioOutcome::Cancelled);

    const DetectedBeats silent = DetectBeats(SilentSong(44100, 2, 5));
    EXPECT_EQ(silent.outcome, AudioOutcome::Done);
    EXPECT_TRUE(silent.analysis.beats.empty());
    EXPECT_EQ(silent.analysis.bpm, 0);
    EXPECT_EQ(DetectBeats(DecodedAudio{}).outcome, AudioOutcome::Failed);
}

// Songs of every shape: whatever is found lies inside the song, in order.
TEST(BeatDetection, AnySongGivesOrderedBeatsInsideIt)
{
    struct Case { const char* name; int rate, channels; double seconds; float noise; bool clicks; };
    const Case cases[] = {
        {"one sample", 44100, 2, 1.0 / 44100, 0.5f, false},
        {"shorter than a window", 44100, 1, 0.004, 0.5f, false},
        {"loud noise", 44100, 2, 5, 0.9f, false},
        {"clicks at 8 kHz, mono", 8000, 1, 10, 0, true},
        {"clicks at 192 kHz, six channels", 192000, 6, 5, 0.01f, true},
        {"full-scale clicks clipped", 48000, 2, 10, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedAudio song = c.clicks ? ClickTrack(BeatTimes(120, 120, c.seconds, 0.3), c.seconds, c.rate)
                                     : SilentSong(c.rate, 2, c.seconds);
        if (song.channels != c.channels) {
            DecodedAudio reshaped = SilentSong(c.rate, c.channels, c.seconds);
            for (std::int64_t f = 0; f < reshaped.frameCount() && f < song.frameCount(); ++f)
                for (int ch = 0; ch < c.channels; ++ch)
                    reshaped.samples[std::size_t(f * c.channels + ch)] = song.samples[std::size_t(f * song.channels)];
            song = std::move(reshaped);
        }
        AddNoise(song, c.noise);
        if (std::string(c.name).find("clipped") != std::string::npos)
            for (float& s : song.samples)
                s = std::clamp(s * 10, -1.0f, 1.0f);
        const DetectedBeats detected = DetectBeats(song);
        ASSERT_EQ(detected.outcome, AudioOutcome::Done);
        for (const auto* times : {&detected.analysis.onsets, &detected.analysis.beats}) {
            EXPECT_TRUE(std::is_sorted(times->begin(), times->end()));
            if (!times->empty()) {
                EXPECT_GE(times->front(), 0.0);
                EXPECT_LE(times->back(), song.seconds() + 1.0);
            }
        }
        if (c.clicks) {
            EXPECT_NEAR(detected.analysis.bpm, 120, 0.5);
            EXPECT_EQ(detected.analysis.beats.size(), BeatTimes(120, 120, c.seconds, 0.3).size());
        }
    }
}

// A lossy file keeps its beats where they were: the decoder's delay is taken
// off (libsndfile's own converter makes the MP3 and the Ogg Vorbis).
TEST(BeatDetection, FindsTheBeatsOfALossyFileWhereTheyWere)
{
    QTemporaryDir dir;
    const std::vector<double> truth = BeatTimes(128, 128, 20, 0.37);
    const QString wav = dir.filePath("song.wav");
    ASSERT_TRUE(WriteSong(wav, KickAndHat(truth, 20)));
    for (const char* name : {"song.mp3", "song.ogg"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        ASSERT_EQ(QProcess::execute("sndfile-convert", {wav, path}), 0);
        const DetectedBeats detected = DetectBeats(LoadAudioFile(path).audio);
        ASSERT_EQ(detected.outcome, AudioOutcome::Done);
        ASSERT_EQ(detected.analysis.beats.size(), truth.size());
        for (std::size_t i = 0; i < truth.size(); ++i)
            EXPECT_NEAR(detected.analysis.beats[i], truth[i], 0.005) << i;
        EXPECT_NEAR(detected.analysis.bpm, 128, 0.5);
    }
}
