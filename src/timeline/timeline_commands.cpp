/*
 * Carries out the timeline's editing commands on the one shared model. A handler reads named
 * values through Args, looks up the track, clip, key or beat they point at, and checks the result
 * on copies before it opens a TimelineStep and writes. The step puts the edit into the undo
 * history and tells the views when it goes out of scope. A handler returns false when it refuses.
 * Pointers from TrackArg, ClipArg and KeyArg lead into the model's vectors and last until those
 * vectors change.
 */
#include "timeline/timeline_commands.h"

#include "core/store.h"
#include "document/command_table.h"
#include "document/control_bindings.h"
#include "document/undo_merge.h"
#include "edit/undo_history.h"
#include "timeline/timeline_evaluation.h"
#include "timeline/project_commands.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"

#include <QVariantMap>
#include <QtGlobal>

#include <cmath>
#include <optional>

namespace {

// These serve twice: as the text of the command in the table and as the name of its step in the
// history.
const char* const TextSong = QT_TRANSLATE_NOOP("TBaseForm", "Песня таймлайна");
const char* const TextGrid = QT_TRANSLATE_NOOP("TBaseForm", "Сетка долей");
const char* const TextBeats = QT_TRANSLATE_NOOP("TBaseForm", "Найденные доли");
const char* const TextBeatAdd = QT_TRANSLATE_NOOP("TBaseForm", "Новая доля");
const char* const TextBeatMove = QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть долю");
const char* const TextBeatDelete = QT_TRANSLATE_NOOP("TBaseForm", "Удалить долю");
const char* const TextTrack = QT_TRANSLATE_NOOP("TBaseForm", "Новая дорожка");
const char* const TextClipAdd = QT_TRANSLATE_NOOP("TBaseForm", "Новый клип");
const char* const TextClipMove = QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть клип");
const char* const TextClipTrim = QT_TRANSLATE_NOOP("TBaseForm", "Обрезать клип");
const char* const TextClipSplit = QT_TRANSLATE_NOOP("TBaseForm", "Разрезать клип");
const char* const TextClipCopy = QT_TRANSLATE_NOOP("TBaseForm", "Копировать клип");
const char* const TextClipCut = QT_TRANSLATE_NOOP("TBaseForm", "Вырезать клип");
const char* const TextClipPaste = QT_TRANSLATE_NOOP("TBaseForm", "Вставить клип");
const char* const TextClipDelete = QT_TRANSLATE_NOOP("TBaseForm", "Удалить клип");
const char* const TextKeyAdd = QT_TRANSLATE_NOOP("TBaseForm", "Новый ключ эффекта");
const char* const TextKeyMove = QT_TRANSLATE_NOOP("TBaseForm", "Сдвинуть ключ эффекта");
const char* const TextKeyCopy = QT_TRANSLATE_NOOP("TBaseForm", "Копировать ключ эффекта");
const char* const TextKeyCut = QT_TRANSLATE_NOOP("TBaseForm", "Вырезать ключ эффекта");
const char* const TextKeyPaste = QT_TRANSLATE_NOOP("TBaseForm", "Вставить ключ эффекта");
const char* const TextKeyDelete = QT_TRANSLATE_NOOP("TBaseForm", "Удалить ключ эффекта");

TimelineModel& Model() { return ShowTimeline(); }

// The named arguments of a command: its one map argument.
class Args {
public:
    explicit Args(const CommandArgs& args)
    {
        // No arguments at all count as valid with an empty map, so a command without required
        // names still runs; anything other than one map is invalid.
        if (args.size() == 1 && args.front().typeId() == QMetaType::QVariantMap)
            map_ = args.front().toMap();
        else
            valid_ = args.isEmpty();
    }
    bool valid() const { return valid_; }
    bool has(const char* name) const { return map_.contains(QLatin1String(name)); }
    // A whole number; none when missing or not whole.
    std::optional<int64_t> whole(const char* name) const
    {
        const QVariant v = map_.value(QLatin1String(name));
        bool ok = false;
        const double d = v.toDouble(&ok);
        // 3.0 passes and 3.5 does not. Up to 1e15 a double holds whole numbers exactly and the
        // cast to int64_t is defined.
        if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15)
            return std::nullopt;
        return int64_t(d);
    }
    std::optional<double> number(const char* name) const
    {
        const QVariant v = map_.value(QLatin1String(name));
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return d;
    }
    std::optional<double> time(const char* name) const
    {
        const auto t = number(name);
        // Accepts 0 to 86400 seconds; NaN and infinity were already dropped by number().
        return t && TimelineTimeValid(*t) ? t : std::nullopt;
    }
    bool flag(const char* name, bool otherwise = false) const
    {
        return has(name) ? map_.value(QLatin1String(name)).toBool() : otherwise;
    }
    QString text(const char* name) const { return map_.value(QLatin1String(name)).toString(); }
    // A missing name gives an empty list, so callers that need the list ask has() first.
    QVariantList list(const char* name) const { return map_.value(QLatin1String(name)).toList(); }

private:
    QVariantMap map_;
    bool valid_ = true;
};

// A time snapped to the nearest beat unless `free`, kept at 0 or later.
double Snapped(const Args& a, double t)
{
    if (a.flag("free"))
        return t;
    // Snapping can carry a time below 0 when the nearest beat lies before the song's start. It can
    // also move a time later, so the clip commands check the clip's end after snapping.
    const double s = Model().timeline().grid.snap(t);
    return s < 0 ? 0 : s;
}

// One step of the history over the timeline; the views hear of it after undo and redo too.
struct TimelineStep {
    // Made just before a handler's first change, so that the edit falls within the step. The
    // callback runs the same notification when the history puts a state back.
    explicit TimelineStep(const char* name, int mergeKey = 0) : step(name, mergeKey)
    {
        step.value(Model().edit(), [] { Model().noteChanged(); });
    }
    // This body runs before the member `step` is destroyed, and after the handler has worked out
    // its return value, so the views are told of the finished edit.
    ~TimelineStep() { Model().noteChanged(); }
    UndoStep step;
};

// The index is compared as int64_t before the cast, so a negative or huge value gives nullptr
// instead of wrapping. Adding a track can move the others and makes the pointer stale.
TimelineTrack* TrackArg(const Args& a, const char* name = "track")
{
    const auto t = a.whole(name);
    auto& tracks = Model().edit().tracks;
    if (!t || *t < 0 || *t >= int64_t(tracks.size()))
        return nullptr;
    return &tracks[size_t(*t)];
}

// The clip named by track and clip; nullptr when there is none.
TimelineClip* ClipArg(const Args& a, TimelineTrack** track = nullptr, int* index = nullptr)
{
    TimelineTrack* t = TrackArg(a);
    const auto c = a.whole("clip");
    if (!t || !c || *c < 0 || *c >= int64_t(t->clips.size()))
        return nullptr;
    // The outputs are written on success alone; after nullptr the caller's variables keep what
    // they held.
    if (track)
        *track = t;
    if (index)
        *index = int(*c);
    return &t->clips[size_t(*c)];
}

// Finds the lane by its command and the key by its index in time order. Unlike PutKey it makes no
// lane: a command without one gives nullptr.
Keyframe* KeyArg(const Args& a, EffectLane** lane = nullptr, int* index = nullptr)
{
    EffectLane* l = nullptr;
    for (EffectLane& candidate : Model().edit().lanes)
        if (candidate.command == a.text("lane"))
            l = &candidate;
    const auto k = a.whole("key");
    if (!l || !k || *k < 0 || *k >= int64_t(l->keys.size()))
        return nullptr;
    if (lane)
        *lane = l;
    if (index)
        *index = int(*k);
    return &l->keys[size_t(*k)];
}

// Checked in 64 bits, before ClipFromArgs narrows the indices to int.
bool FramesInStore(int64_t from, int64_t to)
{
    return from >= 0 && from <= MaxKadrIndex && to >= 0 && to <= MaxKadrIndex;
}

// The lower bound keeps out lengths that are zero, negative or mere rounding; SplitClip uses the
// same margin at both ends of a clip.
bool LengthValid(double length) { return length > 1e-6 && TimelineTimeValid(length); }

// A clip from the arguments (kind, frames, speed, loop, reverse, figure), over `base`.
std::optional<TimelineClip> ClipFromArgs(const Args& a, TimelineClip base)
{
    // "from" alone means a single frame: {"from": 5} gives 5 to 5. "to" alone is refused, because
    // `from` is then missing.
    if (a.has("from") || a.has("to")) {
        const auto from = a.whole("from");
        const auto to = a.has("to") ? a.whole("to") : from;
        if (!from || !to || !FramesInStore(*from, *to))
            return std::nullopt;
        base.fromKadr = int(*from);
        base.toKadr = int(*to);
    }
    if (a.has("speed")) {
        const auto speed = a.number("speed");
        // Speed must be above 0 and at most 10000, whichever rate it is counted in.
        if (!speed || *speed <= 0 || *speed > 10000)
            return std::nullopt;
        base.speed = *speed;
    }
    if (a.has("rate")) {
        const QString rate = a.text("rate");
        if (rate == QLatin1String("beat"))
            base.rate = TimelineClip::Rate::PerBeat;
        else if (rate == QLatin1String("second"))
            base.rate = TimelineClip::Rate::PerSecond;
        else
            return std::nullopt;
    }
    // Flags that are not given keep the value of `base`.
    base.loop = a.flag("loop", base.loop);
    base.reverse = a.flag("reverse", base.reverse);
    // Naming a figure decides the clip's kind, even when frames are given as well.
    if (a.has("figure")) {
        base.kind = TimelineClip::Kind::Figure;
        base.figurePath = a.text("figure");
        if (base.figurePath.isEmpty())
            return std::nullopt;
    }
    return base;
}

// Puts a clip on a track unless it overlaps another; keeps the track sorted.
bool PlaceClip(TimelineTrack& track, const TimelineClip& clip)
{
    // The end is tested by itself because a good start and a good length can add up to too much:
    // 80000 + 10000 is past 86400. Nothing is changed when a test fails.
    if (!TimelineTimeValid(clip.start) || !LengthValid(clip.length) || !TimelineTimeValid(clip.end())
        || ClipOverlaps(track, clip.start, clip.length) || track.clips.size() >= size_t(Timeline::MaxClipsPerTrack))
        return false;
    track.clips.push_back(clip);
    SortClips(track);
    return true;
}

bool SetSong(const CommandArgs& args)
{
    const Args a(args);
    if (!a.valid() || !a.has("path"))
        return false;
    // Without "seconds" the length is stored as 0, which stands for unknown; a bad value refuses
    // the command rather than counting as unknown.
    const auto seconds = a.has("seconds") ? a.time("seconds") : std::optional<double>(0.0);
    if (!seconds)
        return false;
    TimelineStep step(TextSong);
    Model().edit().songPath = a.text("path");
    Model().edit().songSeconds = *seconds;
    return true;
}

bool SetGrid(const CommandArgs& args)
{
    const Args a(args);
    if (!a.valid())
        return false;
    // A copy is filled in and judged as a whole by valid() below, so a refused value leaves the
    // timeline's grid alone. Names that are not given keep their present values.
    BeatGrid grid = Model().timeline().grid;
    if (a.has("bpm")) {
        const auto bpm = a.number("bpm");
        if (!bpm)
            return false;
        grid.bpm = *bpm;
    }
    if (a.has("firstBeat")) {
        const auto first = a.number("firstBeat");
        // Read with number() and not time(), since the first beat may lie before the song starts,
        // for example at -0.25.
        if (!first || std::fabs(*first) > Timeline::MaxSeconds)
            return false;
        grid.firstBeatSeconds = *first;
    }
    if (a.has("beatsPerBar")) {
        const auto beats = a.whole("beatsPerBar");
        if (!beats || *beats < 1 || *beats > 32)
            return false;
        grid.beatsPerBar = int(*beats);
    }
    if (!grid.valid())
        return false;
    // Taps in a row set the tempo again at each tap: one step for the row.
    TimelineStep step(TextGrid, a.flag("tapped") ? UndoMerge::TapTempo : 0);
    Model().edit().grid = grid;
    return true;
}

// The markers of a detection (or any list of beat times) and its tempo: the
// grid's beats from now on, its first beat the first of them.
bool SetBeats(const CommandArgs& args)
{
    const Args a(args);
    if (!a.valid() || !a.has("beats"))
        return false;
    BeatAnalysis analysis;
    if (a.has("bpm")) {
        const auto bpm = a.number("bpm");
        if (!bpm || *bpm < BeatGrid::kSlowestBpm || *bpm > BeatGrid::kFastestBpm)
            return false;
        analysis.bpm = *bpm;
    } else {
        analysis.bpm = Model().timeline().grid.bpm;
    }
    const QVariantList beats = a.list("beats");
    // Tested before the memory for the beats is reserved.
    if (beats.size() > Timeline::MaxBeatMarkers)
        return false;
    analysis.beats.reserve(size_t(beats.size()));
    for (const QVariant& beat : beats) {
        const int type = beat.typeId();
        const bool number = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int
                            || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
        const double t = beat.toDouble();
        if (!number || !std::isfinite(t) || !TimelineTimeValid(t))
            return false;
        analysis.beats.push_back(t);
    }
    BeatGrid grid = BeatGrid::FromAnalysis(analysis, Model().timeline().grid.beatsPerBar);
    // A grid equal to the present one is refused, so that the history gets no step without a
    // change. The bar length is carried over from the present grid.
    if (!grid.valid() || grid == Model().timeline().grid)
        return false;
    TimelineStep step(TextBeats);
    Model().edit().grid = grid;
    return true;
}

// A marker by its index ("beat"); none when it names no marker.
std::optional<size_t> BeatArg(const Args& a)
{
    const auto b = a.whole("beat");
    if (!b || *b < 0 || *b >= int64_t(Model().timeline().grid.markers.size()))
        return std::nullopt;
    return size_t(*b);
}

bool AddBeat(const CommandArgs& args)
{
    const Args a(args);
    const auto t = a.time("time");
    // The limit is tested before the step is opened; whether the marker can go in at this time is
    // then addMarker's answer.
    if (!a.valid() || !t || Model().timeline().grid.markers.size() >= size_t(Timeline::MaxBeatMarkers))
        return false;
    TimelineStep step(TextBeatAdd);
    return Model().edit().grid.addMarker(*t).has_value();
}

bool MoveBeat(const CommandArgs& args)
{
    const Args a(args);
    const auto beat = BeatArg(a);
    const auto t = a.time("time");
    // The order of the tests matters: `beat` and `t` are dereferenced last, once both are known to
    // hold a value. Moving a marker to the time it already has is refused.
    if (!a.valid() || !beat || !t || Model().timeline().grid.markers[*beat] == *t)
        return false;
    TimelineStep step(TextBeatMove);
    return Model().edit().grid.moveMarker(*beat, *t).has_value();
}

bool DeleteBeat(const CommandArgs& args)
{
    const Args a(args);
    const auto beat = BeatArg(a);
    if (!a.valid() || !beat)
        return false;
    TimelineStep step(TextBeatDelete);
    return Model().edit().grid.removeMarker(*beat);
}

bool AddTrack(const CommandArgs& args)
{
    const Args a(args);
    if (!a.valid() || Model().timeline().tracks.size() >= size_t(Timeline::MaxTracks))
        return false;
    TimelineStep step(TextTrack);
    // A missing name gives a track with an empty name; the track goes last, so the indices of the
    // others stay valid.
    Model().edit().tracks.push_back(TimelineTrack{a.text("name"), {}});
    return true;
}

bool AddClip(const CommandArgs& args)
{
    const Args a(args);
    const auto start = a.time("start");
    // Without "length" a clip gets four beats of the grid, 2 seconds where a beat lasts 0.5. The
    // length is not snapped, just the start.
    const auto length = a.has("length") ? a.time("length") : std::optional<double>(Model().timeline().grid.beatSeconds() * 4);
    if (!a.valid() || !start || !length || !LengthValid(*length) || !a.whole("track"))
        return false;
    auto clip = ClipFromArgs(a, TimelineClip{});
    if (!clip)
        return false;
    // Snapped before the overlap test below, so that the test sees the place the clip will really
    // have.
    clip->start = Snapped(a, *start);
    clip->length = *length;
    const int64_t track = *a.whole("track");
    auto& tracks = Model().timeline().tracks;
    // A clip on the track after the last makes that track.
    if (track < 0 || track > int64_t(tracks.size()) || track >= Timeline::MaxTracks)
        return false;
    // Asked ahead of PlaceClip, which tests it again, so that an occupied place is refused without
    // opening a step.
    if (track < int64_t(tracks.size()) && ClipOverlaps(tracks[size_t(track)], clip->start, clip->length))
        return false;
    TimelineStep step(TextClipAdd);
    // With three tracks, index 3 makes the fourth. It is made inside the step, so the new track
    // and its clip belong to one step of the history.
    if (track == int64_t(Model().edit().tracks.size()))
        Model().edit().tracks.emplace_back();
    return PlaceClip(Model().edit().tracks[size_t(track)], *clip);
}

bool MoveClip(const CommandArgs& args)
{
    const Args a(args);
    TimelineTrack* from = nullptr;
    int index = -1;
    const TimelineClip* found = ClipArg(a, &from, &index);
    const auto start = a.time("start");
    if (!a.valid() || !found || !start)
        return false;
    // Without "toTrack" the clip stays on its track; a "toTrack" that names no track refuses the
    // move.
    TimelineTrack* to = a.has("toTrack") ? TrackArg(a, "toTrack") : from;
    if (!to)
        return false;
    // A copy is needed because `found` points into the vector that the erase below shifts.
    TimelineClip clip = *found;
    clip.start = Snapped(a, *start);
    // The clip must not collide with its own old place, but `index` means this clip on its own
    // track alone; on another track it would hide some other clip, so -1 is passed.
    if (!TimelineTimeValid(clip.end()) || ClipOverlaps(*to, clip.start, clip.length, to == from ? index : -1))
        return false;
    if (clip == *found && to == from)
        return false;
    TimelineStep step(TextClipMove);
    // Erased while `index` still fits, then appended and sorted; this order also works when both
    // tracks are the same.
    from->clips.erase(from->clips.begin() + index);
    to->clips.push_back(clip);
    SortClips(*to);
    return true;
}

// Moves the clip's start or end (its frames keep their place in time: a start
// moved later skips the frames before it).
bool TrimClip(const CommandArgs& args)
{
    const Args a(args);
    TimelineTrack* track = nullptr;
    int index = -1;
    TimelineClip* found = ClipArg(a, &track, &index);
    if (!a.valid() || !found || (!a.has("start") && !a.has("end")))
        return false;
    TimelineClip clip = *found;
    // Both ends start from the present clip, so moving one leaves the other in place: a clip of 4
    // to 8 with its start moved to 5 still ends at 8 and is 3 long.
    double start = clip.start, end = clip.end();
    if (a.has("start")) {
        const auto t = a.time("start");
        if (!t)
            return false;
        start = Snapped(a, *t);
    }
    if (a.has("end")) {
        const auto t = a.time("end");
        if (!t)
            return false;
        end = Snapped(a, *t);
    }
    // Snapping can bring the two ends together or swap them; the length test catches both.
    if (!LengthValid(end - start) || ClipOverlaps(*track, start, end - start, index))
        return false;
    // The frames keep their place in time.
    clip.phase += ClipStepsBetween(clip, Model().timeline().grid, clip.start, start);
    // Set after the phase, whose steps are counted from the old start.
    clip.start = start;
    clip.length = end - start;
    if (clip == *found)
        return false;
    TimelineStep step(TextClipTrim);
    *found = clip;
    return true;
}

bool SplitClip(const CommandArgs& args)
{
    const Args a(args);
    TimelineTrack* track = nullptr;
    int index = -1;
    TimelineClip* found = ClipArg(a, &track, &index);
    const auto at = a.time("at");
    if (!a.valid() || !found || !at)
        return false;
    const double t = Snapped(a, *at);
    // Snapping may put the cut on an edge of the clip or outside it; there is then nothing to cut.
    if (t <= found->start + 1e-6 || t >= found->end() - 1e-6)
        return false;
    // A clip of 4 to 8 cut at 6 becomes 4 to 6 and 6 to 8, each with all the other settings of the
    // whole.
    TimelineClip first = *found;
    first.length = t - first.start;
    // The second part goes on showing the frames the whole clip showed there.
    TimelineClip second = *found;
    second.start = t;
    second.length = found->end() - t;
    second.phase += ClipStepsBetween(*found, Model().timeline().grid, found->start, t);
    // Both parts are complete by now, because the second one is worked out from `found`, which is
    // overwritten next.
    TimelineStep step(TextClipSplit);
    *found = first;
    // Putting the second part right behind the first keeps the track sorted without a sort. The
    // insertion may move the clips, so `found` must not be used after it.
    track->clips.insert(track->clips.begin() + index + 1, second);
    return true;
}

bool CopyClip(const CommandArgs& args)
{
    const Args a(args);
    const TimelineClip* clip = ClipArg(a);
    if (!a.valid() || !clip)
        return false;
    Model().clipClipboard = *clip;
    // The timeline is unchanged and no step is opened, but the paste command depends on the
    // clipboard, so the views are told all the same.
    Model().noteChanged();
    return true;
}

// The shared body of cut and delete: `keep` puts the clip on the clipboard first, and `name` is
// the text of the step.
bool DeleteClipAs(const CommandArgs& args, const char* name, bool keep)
{
    const Args a(args);
    TimelineTrack* track = nullptr;
    int index = -1;
    const TimelineClip* clip = ClipArg(a, &track, &index);
    if (!a.valid() || !clip)
        return false;
    // Copied before the erase, while `clip` still points at it. The clipboard is not part of the
    // timeline that the step covers.
    if (keep)
        Model().clipClipboard = *clip;
    TimelineStep step(name);
    track->clips.erase(track->clips.begin() + index);
    return true;
}

bool PasteClip(const CommandArgs& args)
{
    const Args a(args);
    const auto at = a.time("at");
    TimelineTrack* track = TrackArg(a);
    if (!a.valid() || !Model().clipClipboard || !at || !track)
        return false;
    // A copy gets the new start, so the clipboard stays as it was and can be pasted again. Length,
    // phase and the other settings come along.
    TimelineClip clip = *Model().clipClipboard;
    clip.start = Snapped(a, *at);
    if (ClipOverlaps(*track, clip.start, clip.length) || !TimelineTimeValid(clip.end()))
        return false;
    TimelineStep step(TextClipPaste);
    // The track is looked up again after the step is opened, and PlaceClip adds the tests for
    // length and clip count.
    return PlaceClip(*TrackArg(a), clip);
}

// A missing "change" gives `otherwise`, a new key's step or a moved key's own setting; nullopt
// means a word that is neither "step" nor "linear".
std::optional<Keyframe::Change> ChangeArg(const Args& a, Keyframe::Change otherwise)
{
    if (!a.has("change"))
        return otherwise;
    const QString c = a.text("change");
    if (c == QLatin1String("step"))
        return Keyframe::Change::Step;
    if (c == QLatin1String("linear"))
        return Keyframe::Change::Linear;
    return std::nullopt;
}

// A value in the range of the lane's control.
bool ValueFits(const QString& lane, int64_t value)
{
    // Both limits of the binding belong to the range. The value is compared in 64 bits, so callers
    // narrow it to int once it has passed.
    const int b = BindingOfCommand(lane);
    if (b < 0)
        return false;
    const ControlBinding& binding = ControlBindings()[size_t(b)];
    return value >= binding.min && value <= binding.max;
}

bool PutKey(const QString& lane, Keyframe key)
{
    EffectLane* l = LaneFor(Model().edit(), lane);
    if (!l || l->keys.size() >= size_t(Timeline::MaxKeysPerLane))
        return false;
    // Appended and then sorted stably, so a key put at a time already taken lands behind the older
    // one: keys at 1, 2, 3 and a new one at 2 give 1, old 2, new 2, 3.
    l->keys.push_back(key);
    SortKeys(*l);
    return true;
}

bool AddKey(const CommandArgs& args)
{
    const Args a(args);
    const QString lane = a.text("lane");
    const auto time = a.time("time");
    const auto value = a.whole("value");
    const auto change = ChangeArg(a, Keyframe::Change::Step);
    // The command is tested here, before the step, because PutKey may make the lane and that has
    // to happen inside it.
    if (!a.valid() || !KeyableCommand(lane) || !time || !value || !change || !ValueFits(lane, *value))
        return false;
    TimelineStep step(TextKeyAdd);
    return PutKey(lane, Keyframe{Snapped(a, *time), int(*value), *change});
}

bool MoveKey(const CommandArgs& args)
{
    const Args a(args);
    EffectLane* lane = nullptr;
    int index = -1;
    const Keyframe* found = KeyArg(a, &lane, &index);
    if (!a.valid() || !found)
        return false;
    // Time, value and change can each be left out and then stay as they are; a move that alters
    // nothing is refused below.
    Keyframe key = *found;
    if (a.has("time")) {
        const auto t = a.time("time");
        if (!t)
            return false;
        key.time = Snapped(a, *t);
    }
    if (a.has("value")) {
        const auto v = a.whole("value");
        if (!v || !ValueFits(lane->command, *v))
            return false;
        key.value = int(*v);
    }
    const auto change = ChangeArg(a, key.change);
    if (!change)
        return false;
    key.change = *change;
    if (key == *found)
        return false;
    TimelineStep step(TextKeyMove);
    // Taken out and appended again even when the time is unchanged, so among keys at the same time
    // the moved one comes last.
    lane->keys.erase(lane->keys.begin() + index);
    lane->keys.push_back(key);
    SortKeys(*lane);
    return true;
}

bool CopyKey(const CommandArgs& args)
{
    const Args a(args);
    const Keyframe* key = KeyArg(a);
    if (!a.valid() || !key)
        return false;
    // A key carries no lane with it, so it can be pasted into a different one.
    Model().keyClipboard = *key;
    Model().noteChanged();
    return true;
}

// Does for keys what DeleteClipAs does for clips. A lane that loses its last key stays in the
// timeline, empty.
bool DeleteKeyAs(const CommandArgs& args, const char* name, bool keep)
{
    const Args a(args);
    EffectLane* lane = nullptr;
    int index = -1;
    const Keyframe* key = KeyArg(a, &lane, &index);
    if (!a.valid() || !key)
        return false;
    if (keep)
        Model().keyClipboard = *key;
    TimelineStep step(name);
    lane->keys.erase(lane->keys.begin() + index);
    return true;
}

bool PasteKey(const CommandArgs& args)
{
    const Args a(args);
    const QString lane = a.text("lane");
    const auto at = a.time("at");
    // The value is tested against the lane pasted into, which may have a narrower range than the
    // one it was copied from: 200 does not go into a lane that ends at 100.
    if (!a.valid() || !Model().keyClipboard || !at || !KeyableCommand(lane) || !ValueFits(lane, Model().keyClipboard->value))
        return false;
    Keyframe key = *Model().keyClipboard;
    key.time = Snapped(a, *at);
    TimelineStep step(TextKeyPaste);
    return PutKey(lane, key);
}


} // namespace

// Fills the table with the timeline's commands and calls the playback and project registrations
// too, so one call brings all three groups.
void RegisterTimelineCommands(CommandTable& table)
{
    RegisterPlaybackCommands(table);
    RegisterProjectCommands(table);
    {
        // Its body is the windows' (it opens the timeline window).
        Command window;
        window.id = QStringLiteral("window.timeline");
        window.text = QT_TRANSLATE_NOOP("TBaseForm", "Таймлайн");
        window.controls = {QStringLiteral("itemTimeline")};
        // The table takes the command over by move; `window` is not to be used after this.
        table.add(std::move(window));
    }
    table.add("timeline.song", TextSong, SetSong);
    table.add("timeline.grid", TextGrid, SetGrid);
    table.add("timeline.beats", TextBeats, SetBeats);
    table.add("timeline.beat.add", TextBeatAdd, AddBeat);
    table.add("timeline.beat.move", TextBeatMove, MoveBeat);
    table.add("timeline.beat.delete", TextBeatDelete, DeleteBeat);
    table.add("timeline.track.add", TextTrack, AddTrack);
    table.add("timeline.clip.add", TextClipAdd, AddClip);
    table.add("timeline.clip.move", TextClipMove, MoveClip);
    table.add("timeline.clip.trim", TextClipTrim, TrimClip);
    table.add("timeline.clip.split", TextClipSplit, SplitClip);
    table.add("timeline.clip.copy", TextClipCopy, CopyClip);
    // The lambda binds the step's text and the keep flag, which turns the shared body into a cut.
    table.add("timeline.clip.cut", TextClipCut, [](const CommandArgs& a) { return DeleteClipAs(a, TextClipCut, true); });
    // The last argument tells whether there is a clip to paste; PasteClip checks it again for
    // itself.
    table.add("timeline.clip.paste", TextClipPaste, PasteClip, [] { return Model().clipClipboard.has_value(); });
    table.add("timeline.clip.delete", TextClipDelete,
        [](const CommandArgs& a) { return DeleteClipAs(a, TextClipDelete, false); });
    table.add("timeline.key.add", TextKeyAdd, AddKey);
    table.add("timeline.key.move", TextKeyMove, MoveKey);
    table.add("timeline.key.copy", TextKeyCopy, CopyKey);
    table.add("timeline.key.cut", TextKeyCut, [](const CommandArgs& a) { return DeleteKeyAs(a, TextKeyCut, true); });
    // As with clips, the condition looks at the clipboard alone; whether the key fits the lane is
    // known once the arguments are there.
    table.add("timeline.key.paste", TextKeyPaste, PasteKey, [] { return Model().keyClipboard.has_value(); });
    table.add("timeline.key.delete", TextKeyDelete,
        [](const CommandArgs& a) { return DeleteKeyAs(a, TextKeyDelete, false); });
}
