// Reading songs: the formats libsndfile's own converter writes, files it cannot
// read, and a cancel.
#include "audio/audio_file.h"
#include "audio/waveform_builder.h"
#include "generated_songs.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

DecodedAudio NoiseSong(double seconds)
{
    // The fixed seed gives the same samples at every run. Noise hardly compresses, which keeps the
    // FLAC made from it large, and 0.7 stays below full scale.
    DecodedAudio song = SilentSong(44100, 2, seconds);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.7f, 0.7f);
    for (float& s : song.samples)
        s = noise(random);
    return song;
}

bool Convert(const QStringList& arguments)
{
    // execute() waits for the converter to end and returns a negative number when it cannot start
    // or crashes, so a missing converter also gives false.
    return QProcess::execute("sndfile-convert", arguments) == 0;
}

double RmsDifference(const DecodedAudio& a, const DecodedAudio& b)
{
    // Only the common length is compared, so padding at the end does not count. At least one
    // common sample is needed, because the sum is divided by n.
    const std::size_t n = std::min(a.samples.size(), b.samples.size());
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += double(a.samples[i] - b.samples[i]) * (a.samples[i] - b.samples[i]);
    return std::sqrt(sum / double(n));
}

} // namespace

// Every format goes through libsndfile's own converter from one 16-bit WAV;
// lossless ones come back sample for sample, lossy ones close to the tone.
TEST(AudioFile, ReadsTheFormatsLibsndfileWrites)
{
    QTemporaryDir dir;
    DecodedAudio song = SilentSong(48000, 2, 3.0);
    // Samples are interleaved, left then right. The two channels differ in pitch and loudness, so
    // swapped channels would show: their RMS difference is about 0.395, above the 0.3 allowed
    // below.
    for (std::int64_t f = 0; f < song.frameCount(); ++f) {
        const double t = double(f) / song.sampleRate;
        song.samples[std::size_t(f) * 2] = float(0.5 * std::sin(2 * M_PI * 440 * t));
        song.samples[std::size_t(f) * 2 + 1] = float(0.25 * std::sin(2 * M_PI * 220 * t));
    }
    const QString wav = dir.filePath("song.wav");
    ASSERT_TRUE(WriteSong(wav, song));
    // The loaded WAV is the reference rather than song, because writing 16 bits has already
    // rounded the samples.
    const LoadedAudio original = LoadAudioFile(wav);
    ASSERT_EQ(original.outcome, AudioOutcome::Done) << original.message.toStdString();

    // With an empty encoding the converter goes by the file name's extension alone.
    struct Case { const char* name; QStringList encoding; bool lossless; };
    const Case cases[] = {
        {"song.wav", {}, true},
        {"song.flac", {}, true},
        {"song.aiff", {}, true},
        {"song.ogg", {"-vorbis"}, false},
        {"song.opus", {"-opus"}, false},
        {"song.mp3", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        // The first case is the source WAV itself, which must not be converted onto itself.
        if (path != wav) {
            ASSERT_TRUE(Convert(c.encoding + QStringList{wav, path}));
        }
        const LoadedAudio loaded = LoadAudioFile(path);
        ASSERT_EQ(loaded.outcome, AudioOutcome::Done) << loaded.message.toStdString();
        EXPECT_EQ(loaded.audio.channels, 2);
        if (c.lossless) {
            EXPECT_EQ(loaded.audio.sampleRate, 48000);
            EXPECT_EQ(loaded.audio.samples, original.audio.samples);
        } else {
            // An encoder's padding adds a little at the ends (48 kHz: Opus takes no other).
            EXPECT_EQ(loaded.audio.sampleRate, 48000);
            // Lossy files may run from 2.9 to 3.1 s.
            EXPECT_NEAR(loaded.audio.seconds(), 3.0, 0.1);
            EXPECT_LT(RmsDifference(loaded.audio, original.audio), 0.3);
        }
        // The waveform that comes with the audio has to match one built afresh from the same
        // decoded samples.
        EXPECT_EQ(loaded.waveform.frameCount, loaded.audio.frameCount());
        EXPECT_EQ(loaded.waveform.levels.front().maximum,
                  BuildWaveformSummary(loaded.audio).levels.front().maximum);
    }
}

// A float file may hold what is no number: it comes back as silence, and
// the rest as it was.
TEST(AudioFile, ReadsNonNumbersOfAFloatFileAsSilence)
{
    QTemporaryDir dir;
    DecodedAudio song = NoiseSong(0.5);
    // These are places in the interleaved samples: 10 and 11 are the two channels of frame 5, 12
    // and 13 those of frame 6.
    song.samples[10] = std::numeric_limits<float>::quiet_NaN();
    song.samples[11] = std::numeric_limits<float>::infinity();
    song.samples[12] = -std::numeric_limits<float>::infinity();
    song.samples[13] = 1.75f; // louder than full scale: kept
    const QString path = dir.filePath("float.wav");
    // Only a float format can carry these values; 16-bit samples hold neither a NaN nor 1.75.
    ASSERT_TRUE(WriteSong(path, song, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const LoadedAudio loaded = LoadAudioFile(path);
    ASSERT_EQ(loaded.outcome, AudioOutcome::Done);
    DecodedAudio expected = song;
    expected.samples[10] = expected.samples[11] = expected.samples[12] = 0;
    // A NaN equals nothing, not even itself, so one left in the loaded samples would fail this
    // comparison.
    EXPECT_EQ(loaded.audio.samples, expected.samples);
    // The noise stays within 0.7, so this peak can come only from sample 13, and it must reach the
    // last level unclipped.
    EXPECT_EQ(loaded.waveform.levels.back().maximum.front(), 1.75f);
}

// Whatever libsndfile cannot read is refused with a message that names the file
// and says what to do.
TEST(AudioFile, RefusesWhatItCannotReadNamingTheFile)
{
    QTemporaryDir dir;
    const QString aac = dir.filePath("песня.m4a");
    // The AAC file is a real song in a format meant to be refused, and its Cyrillic name checks
    // that the message keeps such names intact. The test needs ffmpeg to be installed.
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "quiet", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                           "-c:a", "aac", aac}),
              0);
    const QString text = dir.filePath("notes.wav");
    {
        // The inner block closes the file, so its text is on disk before it is loaded.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a song\n");
    }
    const QString empty = dir.filePath("empty.wav");
    // This is a proper WAV with no frames: it is refused for having no sound and not for its
    // format, so its message differs.
    ASSERT_TRUE(WriteSong(empty, SilentSong(44100, 2, 0)));
    const QString cut = dir.filePath("cut.flac");
    {
        // Two seconds of noise make a FLAC far longer than the 200 bytes kept, so the cut falls
        // near its start.
        ASSERT_TRUE(WriteSong(dir.filePath("whole.wav"), NoiseSong(2.0)));
        ASSERT_TRUE(Convert({dir.filePath("whole.wav"), dir.filePath("whole.flac")}));
        QFile whole(dir.filePath("whole.flac"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile part(cut);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write(whole.read(200)); // the header and hardly a frame
    }

    struct Case { QString path; const char* says; };
    // A directory is answered like a missing file. For it fileName() gives the last part of the
    // path, which the message must also contain.
    const Case cases[] = {
        {aac, "WAV или FLAC"},
        {text, "WAV или FLAC"},
        {empty, "нет звука"},
        {dir.filePath("missing.flac"), "файла нет"},
        {dir.path(), "файла нет"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const LoadedAudio loaded = LoadAudioFile(c.path);
        EXPECT_EQ(loaded.outcome, AudioOutcome::Failed);
        EXPECT_TRUE(loaded.message.contains(QFileInfo(c.path).fileName())) << loaded.message.toStdString();
        EXPECT_TRUE(loaded.message.contains(QString::fromUtf8(c.says))) << loaded.message.toStdString();
        // A refusal must hand back no samples, not even those read before it failed.
        EXPECT_TRUE(loaded.audio.samples.empty());
    }
    // A file cut short is read as far as it goes or refused, never past its end.
    const LoadedAudio partial = LoadAudioFile(cut);
    if (partial.outcome == AudioOutcome::Done) {
        EXPECT_LT(partial.audio.seconds(), 2.0);
    } else {
        EXPECT_TRUE(partial.message.contains("cut.flac"));
    }
}

TEST(AudioFile, ReportsProgressAndStopsWhenCancelled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("noise.wav");
    // 10 s at 44100 Hz are 441000 frames, enough work for the loader to report many times.
    ASSERT_TRUE(WriteSong(path, NoiseSong(10.0)));

    std::vector<double> shares;
    AudioProgress progress;
    progress.report = [&](double share) { shares.push_back(share); };
    const LoadedAudio whole = LoadAudioFile(path, progress);
    ASSERT_EQ(whole.outcome, AudioOutcome::Done);
    ASSERT_GT(shares.size(), 10u);
    // Shares may repeat but never fall, and the last one has to be exactly 1.
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(shares.back(), 1.0);

    // The loader gets only a pointer to this flag, so the flag must outlive the load.
    std::atomic<bool> cancel{false};
    AudioProgress cancelling;
    cancelling.cancel = &cancel;
    // Cancelling after 0.3 stops a load that is already under way, so the checks below show that
    // the part done is dropped and not returned.
    cancelling.report = [&](double share) {
        if (share > 0.3)
            cancel = true;
    };
    const LoadedAudio cancelled = LoadAudioFile(path, cancelling);
    EXPECT_EQ(cancelled.outcome, AudioOutcome::Cancelled);
    EXPECT_TRUE(cancelled.audio.samples.empty());
    EXPECT_TRUE(cancelled.waveform.empty());
}
