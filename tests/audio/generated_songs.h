#pragma once
// Songs with known contents for the audio tests: samples made here, written by
// libsndfile, converted by libsndfile's own sndfile-convert where a test needs
// another format. Beats are known to the sample.
#include "audio/decoded_audio.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <random>
#include <sndfile.h>
#include <string>
#include <vector>

inline DecodedAudio SilentSong(int sampleRate, int channels, double seconds)
{
    DecodedAudio audio;
    audio.sampleRate = sampleRate;
    audio.channels = channels;
    audio.samples.assign(std::size_t(std::llround(seconds * sampleRate)) * channels, 0.0f);
    return audio;
}

// Adds `sound` (mono, its own samples) at `atSeconds` to every channel.
inline void Mix(DecodedAudio& song, const std::vector<float>& sound, double atSeconds)
{
    const std::int64_t start = std::llround(atSeconds * song.sampleRate);
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const std::int64_t frame = start + std::int64_t(i);
        if (frame < 0 || frame >= song.frameCount())
            continue;
        for (int c = 0; c < song.channels; ++c)
            song.samples[std::size_t(frame) * song.channels + c] += sound[i];
    }
}

// A metronome click: 10 ms of 1.5 kHz, falling off fast.
inline std::vector<float> Click(int sampleRate)
{
    std::vector<float> click(std::size_t(sampleRate / 100));
    for (std::size_t i = 0; i < click.size(); ++i) {
        const double t = double(i) / sampleRate;
        click[i] = float(0.8 * std::exp(-t * 400) * std::sin(2 * M_PI * 1500 * t));
    }
    return click;
}

// A bass drum: a sine falling from 150 to 50 Hz over 150 ms.
inline std::vector<float> Kick(int sampleRate)
{
    std::vector<float> kick(std::size_t(sampleRate * 15 / 100));
    double phase = 0;
    for (std::size_t i = 0; i < kick.size(); ++i) {
        const double t = double(i) / sampleRate;
        phase += 2 * M_PI * (50 + 100 * std::exp(-t * 30)) / sampleRate;
        kick[i] = float(0.9 * std::exp(-t * 20) * std::sin(phase));
    }
    return kick;
}

// A closed hi-hat: 40 ms of bright noise.
inline std::vector<float> Hat(int sampleRate, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1, 1);
    std::vector<float> hat(std::size_t(sampleRate * 4 / 100));
    float previous = 0;
    for (std::size_t i = 0; i < hat.size(); ++i) {
        const float white = noise(random);
        const double t = double(i) / sampleRate;
        hat[i] = float(0.5 * std::exp(-t * 90) * (white - previous)); // a difference: the highs
        previous = white;
    }
    return hat;
}

// Beat times from a tempo that moves linearly (in time) from `fromBpm` to `toBpm` over
// `seconds`, the first beat at `firstBeat`.
inline std::vector<double> BeatTimes(double fromBpm, double toBpm, double seconds, double firstBeat)
{
    std::vector<double> beats;
    for (double t = firstBeat; t < seconds - 0.3;) {
        beats.push_back(t);
        // The tempo of the moment half way to the next beat.
        const auto bpmAt = [&](double at) { return fromBpm + (toBpm - fromBpm) * at / seconds; };
        t += 60.0 / bpmAt(t + 30.0 / bpmAt(t));
    }
    return beats;
}

inline DecodedAudio ClickTrack(const std::vector<double>& beats, double seconds, int sampleRate = 44100)
{
    DecodedAudio song = SilentSong(sampleRate, 2, seconds);
    const auto click = Click(sampleRate);
    for (double beat : beats)
        Mix(song, click, beat);
    return song;
}

// A kick on every beat and a hat, louder in the highs, half way between
// (`hatLevel` times as loud as it comes).
inline DecodedAudio KickAndHat(const std::vector<double>& beats, double seconds, int sampleRate = 44100,
                               float hatLevel = 1)
{
    DecodedAudio song = SilentSong(sampleRate, 2, seconds);
    const auto kick = Kick(sampleRate);
    for (std::size_t i = 0; i < beats.size(); ++i) {
        Mix(song, kick, beats[i]);
        if (i + 1 < beats.size()) {
            auto hat = Hat(sampleRate, unsigned(i));
            for (float& s : hat)
                s *= hatLevel;
            Mix(song, hat, (beats[i] + beats[i + 1]) / 2);
        }
    }
    return song;
}

// Adds steady noise `level` loud (a room, a pad under the beat).
inline void AddNoise(DecodedAudio& song, float level, unsigned seed = 11)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-level, level);
    for (float& s : song.samples)
        s += noise(random);
}

// Writes the song with libsndfile (16-bit WAV unless told otherwise).
inline bool WriteSong(const QString& path, const DecodedAudio& song, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
    SF_INFO info{};
    info.samplerate = song.sampleRate;
    info.channels = song.channels;
    info.format = format;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t written = sf_writef_float(file, song.samples.data(), song.frameCount());
    sf_close(file);
    return written == song.frameCount();
}
