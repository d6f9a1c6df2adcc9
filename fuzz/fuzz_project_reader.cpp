// The show project reader below the window: whatever the bytes, it refuses
// with a message or gives a timeline whose every frame lies inside the store
// and every time inside a day, which writes and reads back as itself.
#include "core/store.h"
#include "document/control_bindings.h"
#include "reader_checks.h"
#include "timeline/project_file.h"
#include "timeline/timeline_evaluation.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = QStringLiteral("/nonexistent-orv-fuzz/show.orvproj");
    const ProjectRead read = ReadProject(bytes, path);
    FUZZ_CHECK(read.ok == read.error.isEmpty());
    if (!read.ok)
        return 0;
    const Timeline& t = read.project.timeline;
    FUZZ_CHECK(t.grid.valid());
    FUZZ_CHECK(t.tracks.size() <= size_t(Timeline::MaxTracks));
    for (const TimelineTrack& track : t.tracks) {
        for (size_t i = 0; i < track.clips.size(); ++i) {
            const TimelineClip& c = track.clips[i];
            FUZZ_CHECK(TimelineTimeValid(c.start) && c.length > 0 && TimelineTimeValid(c.end()));
            FUZZ_CHECK(std::isfinite(c.speed) && c.speed > 0);
            if (c.kind == TimelineClip::Kind::Frames)
                FUZZ_CHECK(c.fromKadr >= 0 && c.fromKadr <= MaxKadrIndex && c.toKadr >= 0 && c.toKadr <= MaxKadrIndex);
            FUZZ_CHECK(i == 0 || track.clips[i - 1].end() <= c.start);
        }
    }
    for (const EffectLane& lane : t.lanes) {
        const int b = BindingOfCommand(lane.command);
        FUZZ_CHECK(KeyableCommand(lane.command) && b >= 0);
        for (const Keyframe& k : lane.keys)
            FUZZ_CHECK(TimelineTimeValid(k.time) && k.value >= ControlBindings()[size_t(b)].min
                       && k.value <= ControlBindings()[size_t(b)].max);
    }
    // What it shows stays inside the show, at any moment.
    for (double s : {0.0, 0.5, t.duration() / 2, t.duration()}) {
        const TimelineFrame f = FrameAt(t, s, LastKadr);
        FUZZ_CHECK(f.source != TimelineFrame::Source::Kadr || (f.kadr >= 0 && f.kadr <= LastKadr));
    }
    // Written and read again, it is the same project.
    const ProjectRead again = ReadProject(WriteProject(read.project, path), path);
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.project.timeline == t);
    FUZZ_CHECK(again.project.showPath == read.project.showPath);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv); // the translations' lookup needs one
    return 0;
}
