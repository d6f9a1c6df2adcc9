/*
 * Turns a show project into JSON text and back, and computes a digest of a timeline. Saving builds
 * the JSON tree, rewrites its paths relative to the project's folder and replaces the file in one
 * commit. Loading goes the other way: size, JSON syntax, format name and version are checked
 * before the timeline is read value by value, and the first fault discards the whole result. A
 * song that is not on disk is only reported, so such a project still opens.
 */
#include "timeline/project_file.h"

#include "core/store.h"
#include "document/control_bindings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <type_traits>

namespace {
// Written by WriteProject and demanded by ReadProject: changing it makes the existing project
// files unreadable.
const QString Format = QStringLiteral("orv-show-project");


// For a project in /shows, /shows/music/a.wav becomes music/a.wav, so a folder moved with its song
// still works. An empty path stays empty, as it means that nothing is named.
QString Relative(const QString& path, const QDir& base)
{
    return path.isEmpty() ? QString() : QDir::fromNativeSeparators(base.relativeFilePath(path));
}

// The inverse of Relative: with the project in /shows/a, ../b.wav becomes /shows/b.wav. A path
// that is already absolute keeps its place.
QString Absolute(const QString& path, const QDir& base)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(base.absoluteFilePath(path));
}

// The kind is not written by name: the presence of "figure" is what tells the reader a figure clip
// from a frame clip. The figure path goes in as the clip holds it, and WriteProject makes it
// relative afterwards.
QJsonObject ClipJson(const TimelineClip& c)
{
    QJsonObject o;
    o[QLatin1String("start")] = c.start;
    o[QLatin1String("length")] = c.length;
    if (c.kind == TimelineClip::Kind::Figure) {
        o[QLatin1String("figure")] = c.figurePath;
    } else {
        o[QLatin1String("from")] = c.fromKadr;
        o[QLatin1String("to")] = c.toKadr;
    }
    o[QLatin1String("speed")] = c.speed;
    o[QLatin1String("rate")] = c.rate == TimelineClip::Rate::PerBeat ? QLatin1String("beat") : QLatin1String("second");
    o[QLatin1String("loop")] = c.loop;
    o[QLatin1String("reverse")] = c.reverse;
    // Left out when zero; the reader takes "phase" as optional and then leaves the clip's own
    // start value.
    if (c.phase != 0)
        o[QLatin1String("phase")] = c.phase;
    return o;
}

// The song path is not part of this object: WriteProject puts it at the top level, beside the
// show's path.
QJsonObject TimelineJson(const Timeline& t)
{
    QJsonObject grid;
    grid[QLatin1String("bpm")] = t.grid.bpm;
    grid[QLatin1String("firstBeat")] = t.grid.firstBeatSeconds;
    QJsonArray markers;
    for (double m : t.grid.markers)
        markers.append(m);
    if (!markers.isEmpty())
        grid[QLatin1String("markers")] = markers;
    grid[QLatin1String("beatsPerBar")] = t.grid.beatsPerBar;
    QJsonArray tracks;
    for (const TimelineTrack& track : t.tracks) {
        QJsonArray clips;
        for (const TimelineClip& c : track.clips)
            clips.append(ClipJson(c));
        tracks.append(QJsonObject{{QLatin1String("name"), track.name}, {QLatin1String("clips"), clips}});
    }
    QJsonArray lanes;
    for (const EffectLane& lane : t.lanes) {
        QJsonArray keys;
        // A key is an array of exactly three elements in this order, such as [2.5, 100, "step"];
        // the reader refuses any other length.
        for (const Keyframe& k : lane.keys)
            keys.append(QJsonArray{k.time, k.value,
                                   k.change == Keyframe::Change::Linear ? QLatin1String("linear") : QLatin1String("step")});
        lanes.append(QJsonObject{{QLatin1String("control"), lane.command}, {QLatin1String("keys"), keys}});
    }
    QJsonObject o;
    o[QLatin1String("songSeconds")] = t.songSeconds;
    o[QLatin1String("grid")] = grid;
    o[QLatin1String("tracks")] = tracks;
    o[QLatin1String("lanes")] = lanes;
    return o;
}

// Reads what a project holds, each value checked; the first fault ends it.
class Reader {
public:
    // The first fault found, without the file-level prefix that ReadProject adds to it.
    QString error;

    // Both bounds are inclusive. *out is written only on success, so a missing optional value
    // leaves what the caller put there, which serves as the default.
    bool number(const QJsonObject& o, const char* key, double* out, double lo, double hi, bool required = true)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() && !required)
            return true;
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < lo || v.toDouble() > hi)
            return fail(QCoreApplication::translate("ShowProject", "неверное значение «%1»").arg(QLatin1String(key)));
        *out = v.toDouble();
        return true;
    }
    // Starts from *out so that a missing optional value comes back unchanged. The range is checked
    // before the conversion to int: 4.0 is taken as 4, while 4.5 is refused.
    bool whole(const QJsonObject& o, const char* key, int* out, int lo, int hi, bool required = true)
    {
        double d = *out;
        if (!number(o, key, &d, lo, hi, required))
            return false;
        if (d != std::floor(d))
            return fail(QCoreApplication::translate("ShowProject", "неверное значение «%1»").arg(QLatin1String(key)));
        *out = int(d);
        return true;
    }
    // A missing flag is no fault and keeps the value already in *out, but a value of another type
    // is one: 1 does not pass for true.
    bool flag(const QJsonObject& o, const char* key, bool* out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isBool())
            return fail(QCoreApplication::translate("ShowProject", "неверное значение «%1»").arg(QLatin1String(key)));
        *out = v.toBool();
        return true;
    }
    // Returns false so that a check can report and leave in one statement. A later reason never
    // replaces the first.
    bool fail(const QString& why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }

    // Fills *c as it goes, so after a false return the clip is half read and must be dropped.
    // Every field but the two flags and the phase is required for its kind of clip.
    bool clip(const QJsonObject& o, const QDir& base, TimelineClip* c)
    {
        if (!number(o, "start", &c->start, 0, Timeline::MaxSeconds)
            || !number(o, "length", &c->length, 1e-6, Timeline::MaxSeconds)
            || !number(o, "speed", &c->speed, 1e-9, 10000) || !flag(o, "loop", &c->loop)
            || !flag(o, "reverse", &c->reverse) || !number(o, "phase", &c->phase, -1e12, 1e12, false))
            return false;
        // Start and length are each within the limit by now, but their sum may not be: a start of
        // 86,000 s with a length of 1,000 s ends at 87,000 s, past the 86,400 s of a day.
        if (c->end() > Timeline::MaxSeconds)
            return fail(QCoreApplication::translate("ShowProject", "клип кончается позже 24 часов"));
        // A missing or non-text rate becomes an empty string, which matches neither name and is
        // refused below.
        const QString rate = o.value(QLatin1String("rate")).toString();
        if (rate == QLatin1String("beat"))
            c->rate = TimelineClip::Rate::PerBeat;
        else if (rate == QLatin1String("second"))
            c->rate = TimelineClip::Rate::PerSecond;
        else
            return fail(QCoreApplication::translate("ShowProject", "неверное значение «%1»").arg(QLatin1String("rate")));
        // The key alone decides the kind, so "from" and "to" are not looked at in a figure clip. A
        // value that is not text gives an empty path and fails.
        if (o.contains(QLatin1String("figure"))) {
            c->kind = TimelineClip::Kind::Figure;
            c->figurePath = Absolute(o.value(QLatin1String("figure")).toString(), base);
            if (c->figurePath.isEmpty())
                return fail(QCoreApplication::translate("ShowProject", "неверное значение «%1»").arg(QLatin1String("figure")));
            return true;
        }
        // Frame indices of the store: a project naming a frame past the store is refused.
        return whole(o, "from", &c->fromKadr, 0, MaxKadrIndex) && whole(o, "to", &c->toKadr, 0, MaxKadrIndex);
    }

    // Appends to *t, so it expects a fresh Timeline, and a false return leaves it partly filled. A
    // missing grid reads as an empty object and fails at its tempo, whereas missing marker, track
    // or lane arrays count as empty.
    bool timeline(const QJsonObject& o, const QDir& base, Timeline* t)
    {
        const QJsonObject grid = o.value(QLatin1String("grid")).toObject();
        if (!number(o, "songSeconds", &t->songSeconds, 0, Timeline::MaxSeconds, false)
            || !number(grid, "bpm", &t->grid.bpm, BeatGrid::kSlowestBpm, BeatGrid::kFastestBpm)
            || !number(grid, "firstBeat", &t->grid.firstBeatSeconds, -Timeline::MaxSeconds, Timeline::MaxSeconds)
            || !whole(grid, "beatsPerBar", &t->grid.beatsPerBar, 1, BeatGrid::kLongestBar))
            return false;
        const QJsonArray markers = grid.value(QLatin1String("markers")).toArray();
        if (markers.size() > Timeline::MaxKeysPerLane)
            return fail(QCoreApplication::translate("ShowProject", "слишком много отметок долей"));
        for (const QJsonValue& m : markers) {
            if (!m.isDouble() || !TimelineTimeValid(m.toDouble()))
                return fail(QCoreApplication::translate("ShowProject", "неверная отметка доли"));
            t->grid.markers.push_back(m.toDouble());
        }
        // The values above passed one at a time; this checks the grid as a whole, with its markers
        // in.
        if (!t->grid.valid())
            return fail(QCoreApplication::translate("ShowProject", "неверная сетка долей"));
        const QJsonArray tracks = o.value(QLatin1String("tracks")).toArray();
        if (tracks.size() > Timeline::MaxTracks)
            return fail(QCoreApplication::translate("ShowProject", "слишком много дорожек"));
        for (const QJsonValue& tv : tracks) {
            const QJsonObject to = tv.toObject();
            TimelineTrack& track = t->tracks.emplace_back();
            track.name = to.value(QLatin1String("name")).toString();
            const QJsonArray clips = to.value(QLatin1String("clips")).toArray();
            if (clips.size() > Timeline::MaxClipsPerTrack)
                return fail(QCoreApplication::translate("ShowProject", "слишком много клипов на дорожке"));
            for (const QJsonValue& cv : clips) {
                TimelineClip c;
                if (!clip(cv.toObject(), base, &c))
                    return false;
                // The file may list clips in any order. Each one is tested against those already
                // accepted, so the third meets the first and the second, and sorting waits until
                // the track is complete.
                if (ClipOverlaps(track, c.start, c.length))
                    return fail(QCoreApplication::translate("ShowProject", "клипы дорожки перекрываются"));
                track.clips.push_back(c);
            }
            SortClips(track);
        }
        const QJsonArray lanes = o.value(QLatin1String("lanes")).toArray();
        // A control has at most one lane, since duplicates are refused below, so more lanes than
        // controls cannot be right.
        if (lanes.size() > int(ControlBindings().size()))
            return fail(QCoreApplication::translate("ShowProject", "слишком много дорожек эффектов"));
        for (const QJsonValue& lv : lanes) {
            const QJsonObject lo = lv.toObject();
            const QString command = lo.value(QLatin1String("control")).toString();
            // The name comes from the file and may be of any length, so the message shows 80
            // characters of it at most.
            if (!KeyableCommand(command) || FindLane(*t, command))
                return fail(QCoreApplication::translate("ShowProject", "неизвестная дорожка эффекта «%1»").arg(command.left(80)));
            // Looked up only after the KeyableCommand test, because the result is used directly as
            // an index. The binding's min and max then bound each key's value.
            const ControlBinding& binding = ControlBindings()[size_t(BindingOfCommand(command))];
            EffectLane& lane = t->lanes.emplace_back(EffectLane{command, {}});
            const QJsonArray keys = lo.value(QLatin1String("keys")).toArray();
            if (keys.size() > Timeline::MaxKeysPerLane)
                return fail(QCoreApplication::translate("ShowProject", "слишком много ключей"));
            for (const QJsonValue& kv : keys) {
                const QJsonArray k = kv.toArray();
                const QString change = k.at(2).toString();
                // The fallbacks only stand in for elements that are absent or not numbers; the
                // isDouble tests below refuse those. Reading past the end of a QJsonArray with
                // at() gives Undefined, so a short key gets as far as the size test.
                const double time = k.at(0).toDouble(-1), value = k.at(1).toDouble(-1e18);
                if (k.size() != 3 || !k.at(0).isDouble() || !TimelineTimeValid(time) || !k.at(1).isDouble()
                    || value != std::floor(value) || value < binding.min || value > binding.max
                    || (change != QLatin1String("step") && change != QLatin1String("linear")))
                    return fail(QCoreApplication::translate("ShowProject", "неверный ключ эффекта «%1»").arg(command));
                lane.keys.push_back(Keyframe{time, int(value),
                                             change == QLatin1String("linear") ? Keyframe::Change::Linear
                                                                                : Keyframe::Change::Step});
            }
            // Keys too may stand in any order in the file.
            SortKeys(lane);
        }
        return true;
    }
};
} // namespace

// projectPath is not opened here; only its folder is used, as the base of the relative paths. It
// must therefore be the path the text will be saved under, or the paths will resolve elsewhere
// when read.
QByteArray WriteProject(const ShowProject& project, const QString& projectPath)
{
    const QDir base = QFileInfo(projectPath).absoluteDir();
    QJsonObject o;
    o[QLatin1String("format")] = Format;
    o[QLatin1String("version")] = ShowProject::Version;
    o[QLatin1String("show")] = Relative(project.showPath, base);
    o[QLatin1String("song")] = Relative(project.timeline.songPath, base);
    QJsonObject timeline = TimelineJson(project.timeline);
    // Figure set-ups are referenced as the song is.
    QJsonArray tracks = timeline.value(QLatin1String("tracks")).toArray();
    // Qt's JSON values are copied out, not referenced, so each level changed has to be stored
    // back: the clip into clips, clips into the track, the track into tracks, and tracks into the
    // timeline. Leaving out one of these loses the relative figure paths.
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        QJsonObject track = tracks[i].toObject();
        QJsonArray clips = track.value(QLatin1String("clips")).toArray();
        for (qsizetype j = 0; j < clips.size(); ++j) {
            QJsonObject c = clips[j].toObject();
            if (c.contains(QLatin1String("figure")))
                c[QLatin1String("figure")] = Relative(c.value(QLatin1String("figure")).toString(), base);
            clips[j] = c;
        }
        track[QLatin1String("clips")] = clips;
        tracks[i] = track;
    }
    timeline[QLatin1String("tracks")] = tracks;
    o[QLatin1String("timeline")] = timeline;
    // With no key written, reading gives Undefined again, which keeps a project without a grid
    // distinct from one with an empty grid.
    if (!project.cues.isUndefined())
        o[QLatin1String("cues")] = project.cues;
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Each early return leaves ok unset and a message for the user in error. projectPath is again only
// the base for paths, so it must be where the bytes came from.
ProjectRead ReadProject(const QByteArray& bytes, const QString& projectPath)
{
    ProjectRead r;
    // Checked here as well as in ReadProjectFile, since this function also takes bytes that did
    // not pass through there.
    if (bytes.size() > ShowProject::MaxBytes) {
        r.error = QCoreApplication::translate("ShowProject", "Файл проекта больше 64 МБ");
        return r;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        r.error = QCoreApplication::translate("ShowProject", "Это не файл проекта: %1").arg(parse.error != QJsonParseError::NoError ? parse.errorString()
                                                                                              : QCoreApplication::translate("ShowProject", "нет объекта"));
        return r;
    }
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("format")).toString() != Format) {
        r.error = QCoreApplication::translate("ShowProject", "Это не файл проекта: нет поля «format»: «%1»").arg(Format);
        return r;
    }
    const QJsonValue version = o.value(QLatin1String("version"));
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() != std::floor(version.toDouble())) {
        r.error = QCoreApplication::translate("ShowProject", "Файл проекта без номера версии");
        return r;
    }
    // Comes before the contents are read, so that a file from a newer program is reported as such
    // and not as a damaged one.
    if (version.toDouble() > ShowProject::Version) {
        // The cap keeps the conversion to qint64 in range: a version of 1e300 is shown as
        // 1000000000000000.
        r.error = QCoreApplication::translate("ShowProject", "Файл проекта версии %1 сделан более новой программой; эта читает версии до %2. Обновите программу.")
                      .arg(qint64(std::min(version.toDouble(), 1e15)))
                      .arg(ShowProject::Version);
        return r;
    }
    const QDir base = QFileInfo(projectPath).absoluteDir();
    Reader reader;
    ShowProject& p = r.project;
    p.showPath = Absolute(o.value(QLatin1String("show")).toString(), base);
    if (!reader.timeline(o.value(QLatin1String("timeline")).toObject(), base, &p.timeline)) {
        // Drops what was read before the fault, the show path included, so a failed read hands
        // back an empty project.
        r.project = ShowProject{};
        r.error = QCoreApplication::translate("ShowProject", "Файл проекта испорчен: %1").arg(reader.error);
        return r;
    }
    p.timeline.songPath = Absolute(o.value(QLatin1String("song")).toString(), base);
    p.cues = o.value(QLatin1String("cues"));
    // Does not affect ok: the caller gets the full project with the path as named and can ask for
    // the song again.
    r.songMissing = !p.timeline.songPath.isEmpty() && !QFileInfo(p.timeline.songPath).isFile();
    r.ok = true;
    return r;
}

namespace {
// FNV-1a over the bytes of each value, in a fixed order.
class Digest {
public:
    // Numbers and enums only: a struct could have padding bytes, and equal values would then give
    // different digests. The bytes are hashed as they lie in memory, so the result depends on the
    // platform's type sizes and byte order.
    template <typename T> void add(const T& value)
    {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        bytes(&value, sizeof value);
    }
    // The length goes in first, so that "ab" followed by "c" differs from "a" followed by "bc".
    void add(const QString& text)
    {
        add(text.size());
        bytes(text.constData(), size_t(text.size()) * sizeof(QChar));
    }
    uint64_t value() const { return h_; }

private:
    // The exclusive-or comes before the multiplication, which is what makes this the 1a variant.
    // The product wraps modulo 2^64, as unsigned arithmetic is defined to do.
    void bytes(const void* p, size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 1099511628211ull;
        }
    }
    uint64_t h_ = 14695981039346656037ull;
};
} // namespace

// Every field Timeline's == compares (a field added there belongs here too).
uint64_t TimelineDigest(const Timeline& t)
{
    // Every list is preceded by its count, so the borders between lists matter: moving the last
    // clip of one track to the head of the next changes the digest though the clips keep their
    // order.
    Digest d;
    d.add(t.songPath);
    d.add(t.songSeconds);
    d.add(t.grid.bpm);
    d.add(t.grid.firstBeatSeconds);
    d.add(t.grid.beatsPerBar);
    d.add(t.grid.markers.size());
    for (double m : t.grid.markers)
        d.add(m);
    d.add(t.tracks.size());
    for (const TimelineTrack& track : t.tracks) {
        d.add(track.name);
        d.add(track.clips.size());
        for (const TimelineClip& c : track.clips) {
            d.add(c.kind);
            d.add(c.start);
            d.add(c.length);
            d.add(c.fromKadr);
            d.add(c.toKadr);
            d.add(c.speed);
            d.add(c.rate);
            d.add(c.loop);
            d.add(c.reverse);
            d.add(c.phase);
            d.add(c.figurePath);
        }
    }
    d.add(t.lanes.size());
    for (const EffectLane& lane : t.lanes) {
        d.add(lane.command);
        d.add(lane.keys.size());
        for (const Keyframe& k : lane.keys) {
            d.add(k.time);
            d.add(k.value);
            d.add(k.change);
        }
    }
    return d.value();
}

ProjectRead ReadProjectFile(const QString& projectPath)
{
    QFile f(projectPath);
    if (!f.open(QIODevice::ReadOnly)) {
        ProjectRead r;
        r.error = QCoreApplication::translate("ShowProject", "Не открыть файл проекта %1: %2").arg(projectPath, f.errorString());
        return r;
    }
    // Refuses a large file before any of it is loaded.
    if (f.size() > ShowProject::MaxBytes) {
        ProjectRead r;
        r.error = QCoreApplication::translate("ShowProject", "Файл проекта больше 64 МБ");
        return r;
    }
    // One byte above the limit is asked for, so that a file that grew since the size check still
    // exceeds it in ReadProject and is not silently cut short.
    return ReadProject(f.read(ShowProject::MaxBytes + 1), projectPath);
}

bool SaveProjectFile(const ShowProject& project, const QString& projectPath, QString* error)
{
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failed save
    // leaves the previous project as it was. error is written on failure without a test and must
    // not be null.
    QSaveFile f(projectPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(WriteProject(project, projectPath)) < 0 || !f.commit()) {
        *error = QCoreApplication::translate("ShowProject", "Не записать файл проекта %1: %2").arg(projectPath, f.errorString());
        return false;
    }
    return true;
}
