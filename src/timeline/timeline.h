#pragma once
// The show's timeline: the song it is set to (a reference by path, never its
// samples), a beat grid, tracks of clips and effect lanes. A clip plays a range
// of the show's frames, or the animation of a figure set-up (.fls); an effect
// lane keys one bound control (its value command, "effects.rotate.speed") over
// time. Times are seconds from the start of the song.
#include "audio/beat_grid.h"

#include <QString>

#include <vector>

struct TimelineClip {
    enum class Kind { Frames, Figure };
    enum class Rate { PerBeat, PerSecond }; // frames per beat of the grid, or per second

    Kind kind = Kind::Frames;
    double start = 0.0;  // seconds
    double length = 1.0; // seconds, > 0
    // Frames: plays fromKadr .. toKadr (indices into the store, checked where
    // they come in; evaluation clamps them into the show once more).
    int fromKadr = 0;
    int toKadr = 0;
    double speed = 1.0; // frames per beat or per second, > 0
    Rate rate = Rate::PerBeat;
    bool loop = true;     // at the range's end start again; else hold the last frame
    bool reverse = false; // toKadr down to fromKadr
    // Steps of the range already played at the clip's start: a clip trimmed at
    // its start or the second part of a cut goes on where the whole clip was.
    double phase = 0.0;
    // Figure: the set-up file and the steps of its animation (speed as above).
    QString figurePath;

    double end() const { return start + length; }
    bool operator==(const TimelineClip&) const = default;
};

struct TimelineTrack {
    QString name;
    std::vector<TimelineClip> clips; // by start, never overlapping
    bool operator==(const TimelineTrack&) const = default;
};

struct Keyframe {
    enum class Change { Step, Linear }; // how the value goes to the next key
    double time = 0.0;
    int value = 0;
    Change change = Change::Step;
    bool operator==(const Keyframe&) const = default;
};

struct EffectLane {
    QString command;            // the value command of a bound control
    std::vector<Keyframe> keys; // by time
    bool operator==(const EffectLane&) const = default;
};

struct Timeline {
    static constexpr int MaxTracks = 64;
    static constexpr int MaxClipsPerTrack = 10000;
    static constexpr int MaxKeysPerLane = 100000;
    static constexpr int MaxBeatMarkers = 200000; // 24 h at 138 BPM
    static constexpr double MaxSeconds = 24.0 * 3600.0;

    QString songPath; // as the user chose it (absolute); the project file keeps it relative
    double songSeconds = 0.0; // the song's length when it was last read (0: unknown)
    BeatGrid grid;
    std::vector<TimelineTrack> tracks;
    std::vector<EffectLane> lanes;

    // The end of the last clip, key or the song, whichever is latest.
    double duration() const;
    bool empty() const;
    bool operator==(const Timeline&) const = default;
};

// Whether a time is one a timeline may hold.
inline bool TimelineTimeValid(double t) { return t >= 0.0 && t <= Timeline::MaxSeconds; }

// Keeps a track's clips sorted by start.
void SortClips(TimelineTrack& track);
// Keeps a lane's keys sorted by time (stable: of two keys at one time the later added wins).
void SortKeys(EffectLane& lane);
// Whether a command is the value command of an effect or beam control (a lane may key it).
bool KeyableCommand(const QString& command);
// The lane for a command, made when missing; nullptr for a command that keys no bound control.
EffectLane* LaneFor(Timeline& timeline, const QString& command);
const EffectLane* FindLane(const Timeline& timeline, const QString& command);
// Whether [start, start + length) on the track meets a clip other than `except`.
bool ClipOverlaps(const TimelineTrack& track, double start, double length, int except = -1);
