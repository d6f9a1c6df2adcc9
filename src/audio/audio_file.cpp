#include "audio/audio_file.h"

#include "audio/sound_file_api.h"
#include "audio/waveform_builder.h"
#include "core/own_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/mman.h>

#include <cmath>
#include <cstdint>

#include <memory>
#include <new>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("AudioFile", text);
}

LoadedAudio Failure(const QString& path, const QString& why)
{
    LoadedAudio result;
    result.message = Tr(QT_TRANSLATE_NOOP("AudioFile", "Не удалось прочитать звуковой файл «%1»: %2"))
                         .arg(QFileInfo(path).fileName(), why);
    return result;
}

constexpr std::int64_t kBlockFrames = 16384;

// libsndfile, from the module opened on the first song read.
const OrvSoundFileApi* SoundFiles(QString* error)
{
    const auto entry = reinterpret_cast<OrvSoundFileEntry>(OwnModuleEntry(OrvSoundFileModule, OrvSoundFileEntryName, error));
    const OrvSoundFileApi* api = entry ? entry() : nullptr;
    if (entry && (!api || api->version != OrvSoundFileVersion)) {
        *error = Tr(QT_TRANSLATE_NOOP("AudioFile", "модуль чтения звука другой версии"));
        return nullptr;
    }
    return api;
}

// A song takes hundreds of megabytes; in pages of 2 MB instead of 4 kB its
// first touch costs a small share of the decoding instead of more than all of it.
void AskForLargePages(void* start, std::size_t bytes)
{
    constexpr std::uintptr_t kLarge = 2u << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(start) + kLarge - 1) & ~(kLarge - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(kLarge - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

} // namespace

LoadedAudio LoadAudioFile(const QString& path, const AudioProgress& progress)
{
    if (!QFileInfo(path).isFile())
        return Failure(path, Tr(QT_TRANSLATE_NOOP("AudioFile", "файла нет")));
    QString noModule;
    const OrvSoundFileApi* sndfile = SoundFiles(&noModule);
    if (!sndfile)
        return Failure(path, noModule);
    OrvSoundFileFacts info{};
    const char* why = "";
    std::unique_ptr<void, void (*)(void*)> file(sndfile->open(QFile::encodeName(path).constData(), &info, &why),
                                                sndfile->close);
    if (!file)
        return Failure(path, Tr(QT_TRANSLATE_NOOP("AudioFile", "это не WAV, AIFF, FLAC, Ogg Vorbis, Opus или MP3 (%1); "
                                                   "другие форматы (AAC, M4A, WMA…) сначала преобразуйте в WAV или FLAC"))
                                 .arg(QString::fromLocal8Bit(why)));
    if (info.channels <= 0 || info.sampleRate <= 0)
        return Failure(path, Tr(QT_TRANSLATE_NOOP("AudioFile", "в нём нет ни одного канала")));
    const double longest = kLongestSongSeconds * info.sampleRate;
    if (info.frames > longest)
        return Failure(path, Tr(QT_TRANSLATE_NOOP("AudioFile", "он длиннее четырёх часов")));

    LoadedAudio result;
    DecodedAudio& audio = result.audio;
    audio.sampleRate = info.sampleRate;
    audio.channels = info.channels;
    WaveformBuilder waveform(info.sampleRate, info.channels, info.frames);
    try {
        if (info.frames > 0) {
            audio.samples.reserve(std::size_t(info.frames) * std::size_t(info.channels));
            AskForLargePages(audio.samples.data(), audio.samples.capacity() * sizeof(float));
        }
        // Each block is decoded into a small buffer that stays in the cache, summed
        // there, and then copied once to the song's memory.
        std::vector<float> block(std::size_t(kBlockFrames) * std::size_t(info.channels));
        const bool mayHoldNonNumbers = info.mayHoldNonNumbers != 0;
        std::int64_t framesRead = 0;
        for (;;) {
            if (progress.cancelled()) {
                result.outcome = AudioOutcome::Cancelled;
                result.audio = {};
                return result;
            }
            const std::int64_t got = sndfile->read(file.get(), block.data(), kBlockFrames);
            if (got <= 0)
                break;
            if (mayHoldNonNumbers) {
                // A float file may hold NaN or infinities, which no drawing or
                // analysis takes: they become silence.
                for (float& sample : block)
                    if (!std::isfinite(sample))
                        sample = 0;
            }
            waveform.add(block.data(), got);
            audio.samples.insert(audio.samples.end(), block.begin(), block.begin() + std::ptrdiff_t(got * info.channels));
            framesRead += got;
            // A file whose header understates its length still ends in bounds.
            if (framesRead > longest)
                return Failure(path, Tr(QT_TRANSLATE_NOOP("AudioFile", "он длиннее четырёх часов")));
            if (info.frames > 0)
                progress(std::min(1.0, double(framesRead) / double(info.frames)));
        }
    } catch (const std::bad_alloc&) {
        return Failure(path, Tr(QT_TRANSLATE_NOOP("AudioFile", "не хватает памяти")));
    }
    if (const char* error = sndfile->error(file.get()))
        return Failure(path, QString::fromLocal8Bit(error));
    if (audio.frameCount() == 0)
        return Failure(path, Tr(QT_TRANSLATE_NOOP("AudioFile", "в нём нет звука")));
    // Only a file that gave no length wastes room worth a copy.
    if (audio.samples.capacity() > audio.samples.size() * 5 / 4 + std::size_t(2 * kBlockFrames * info.channels))
        audio.samples.shrink_to_fit();
    result.waveform = waveform.finish();
    result.outcome = AudioOutcome::Done;
    progress(1.0);
    return result;
}

QStringList AudioFilePatterns()
{
    return {"*.wav", "*.wave", "*.aif", "*.aiff", "*.flac", "*.ogg", "*.oga", "*.opus", "*.mp3"};
}
