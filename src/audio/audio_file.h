#pragma once
// Reading a song from its file through libsndfile: WAV, AIFF, FLAC, Ogg
// Vorbis, Opus and MP3. The file stays where it is: a show refers to it by its
// path and reads it again when it opens.
#include "audio/audio_progress.h"
#include "audio/decoded_audio.h"
#include "audio/waveform_summary.h"

#include <QString>
#include <QStringList>

struct LoadedAudio {
    AudioOutcome outcome = AudioOutcome::Failed;
    DecodedAudio audio;         // the samples, when Done
    WaveformSummary waveform;   // built while decoding, in the same pass
    QString message;            // when Failed: what went wrong, naming the file
};

// Decodes the whole file into memory, building its waveform summary as the
// blocks come in. Reports the share of the file read; a cancel ends it with
// Cancelled and nothing kept.
LoadedAudio LoadAudioFile(const QString& path, const AudioProgress& progress = {});

// The file name patterns an Open dialog offers ("*.wav", "*.flac", ...).
QStringList AudioFilePatterns();

// The longest song read, so that a file claiming days of samples cannot take
// all memory.
inline constexpr double kLongestSongSeconds = 4 * 3600.0;
