// The guide's pictures of the timeline: a song (a generated kick and hat
// pattern at 120 BPM, its waveform read as the editor reads a song), its beat
// grid, two tracks of clips and an effect lane, in the dock under the strip.
// Everything is set up through commands by id and the window is grabbed whole,
// so buttons added to it later simply show.
#include "probe/guide_pictures.h"

#include "audio/audio_file.h"
#include "document/command_table.h"
#include "probe/probe_controls.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/timeline_form.h"
#include "ui/windows/timeline_view.h"
#include "ui/windows/window_gl_form.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QVariantMap>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr int Rate = 22050;
constexpr double Seconds = 8.0;

// A mono 16-bit WAV: a kick on every beat, a hat between.
QByteArray SongBytes()
{
    const int frames = int(Rate * Seconds);
    QByteArray samples(frames * 2, '\0');
    auto* s = reinterpret_cast<int16_t*>(samples.data());
    uint32_t noise = 12345;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        const double sinceBeat = std::fmod(t, 0.5), sinceHat = std::fmod(t + 0.25, 0.5);
        double v = 0.9 * std::exp(-sinceBeat * 18) * std::sin(2 * M_PI * (55 + 90 * std::exp(-sinceBeat * 30)) * sinceBeat);
        noise = noise * 1664525u + 1013904223u;
        v += 0.35 * std::exp(-sinceHat * 60) * (double(noise >> 16) / 32768.0 - 1.0);
        s[i] = int16_t(std::clamp(v, -1.0, 1.0) * 30000);
    }
    QByteArray wav("RIFF");
    const auto u32 = [&wav](uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&wav](uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    u32(uint32_t(36 + samples.size()));
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(Rate);
    u32(Rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(uint32_t(samples.size()));
    return wav + samples;
}

bool RunCommand(const char* id, const QVariantMap& args)
{
    return Commands().run(QString::fromLatin1(id), {args});
}

} // namespace

int WriteTimelinePictures(const std::function<void(const QImage&, const char*)>& save)
{
    QTemporaryDir work;
    const QString song = QDir(work.path()).filePath(QStringLiteral("song.wav"));
    QFile file(song);
    if (!file.open(QIODevice::WriteOnly) || file.write(SongBytes()) < 0)
        return 1;
    file.close();
    MakeSampleFigures();
    RunCommand("timeline.song", {{"path", song}, {"seconds", Seconds}});
    RunCommand("timeline.grid", {{"bpm", 120}, {"firstBeat", 0}, {"beatsPerBar", 4}});
    RunCommand("timeline.track.add", {{"name", QStringLiteral("B")}});
    RunCommand("timeline.clip.add", {{"track", 0}, {"start", 0.5}, {"length", 3}, {"from", 0}, {"to", 7}, {"speed", 2}});
    RunCommand("timeline.clip.add", {{"track", 0}, {"start", 4}, {"length", 3.5}, {"from", 8}, {"to", 15}, {"speed", 1}});
    RunCommand("timeline.clip.add", {{"track", 1}, {"start", 2}, {"length", 4}, {"from", 3}, {"to", 5}, {"speed", 4}});
    RunCommand("timeline.key.add", {{"lane", "beam.posY"}, {"time", 0.5}, {"value", 40}, {"change", "linear"}});
    RunCommand("timeline.key.add", {{"lane", "beam.posY"}, {"time", 3.5}, {"value", 220}, {"change", "linear"}});
    RunCommand("timeline.key.add", {{"lane", "beam.posY"}, {"time", 6}, {"value", 128}});
    if (WindowGLForm)
        WindowGLForm->hide(); // the earlier pictures' simulator would stand over the dock
    Commands().run(QStringLiteral("window.timeline"));
    TTimelineForm* window = TimelineWindow();
    const LoadedAudio loaded = LoadAudioFile(song);
    if (loaded.outcome == AudioOutcome::Done)
        window->view()->setWaveform(std::make_shared<WaveformSummary>(loaded.waveform));
    QDockWidget* dock = TimelineDock();
    BaseForm->resizeDocks({dock}, {300}, Qt::Vertical);
    RunFor(400);
    window->view()->layout().left = 0;
    window->view()->layout().secondsPerPixel = (Seconds + 0.5) / std::max(200, window->view()->width());
    window->view()->update();
    RunFor(400);
    save(window->grab().toImage(), "timeline.png");
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    save(screen.scaledToWidth(760, Qt::SmoothTransformation), "timeline_dock.png");
    dock->hide();
    return 0;
}
