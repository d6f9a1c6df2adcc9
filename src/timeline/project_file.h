#pragma once
// The show project file (.orvproj): a JSON text that names the show file
// (.alz or .ild) and the song by paths relative to the project's folder, and
// holds the timeline and, under "cues", the cue grid's part (kept as read).
//
//   {"format": "orv-show-project", "version": 1, "show": "show.alz",
//    "song": "music/song.wav", "timeline": {...}, "cues": {...}}
//
// The reader checks everything it takes: a frame outside the store, a time
// outside 0 .. 24 h, a count beyond the timeline's limits or a file of a newer
// version is refused with a message that says why; a song that is not there
// is kept as a reference and said.
#include "timeline/timeline.h"

#include <QByteArray>
#include <cstdint>
#include <QJsonValue>
#include <QString>

struct ShowProject {
    static constexpr int Version = 1;
    static constexpr qint64 MaxBytes = qint64(64) << 20;

    QString showPath; // absolute (empty: none yet)
    Timeline timeline; // its songPath absolute
    QJsonValue cues;   // the cue grid's own part, Undefined when none
    bool operator==(const ShowProject&) const = default;
};

struct ProjectRead {
    bool ok = false;
    QString error;            // why it was refused (translated)
    bool songMissing = false; // the song named is not there: kept, to be found again
    ShowProject project;
};

// The project's JSON, its paths relative to the folder of projectPath.
QByteArray WriteProject(const ShowProject& project, const QString& projectPath);
// Reads a project whose file is projectPath (its paths are resolved against its folder).
ProjectRead ReadProject(const QByteArray& bytes, const QString& projectPath);
// The file's bytes, read whole, then ReadProject; an unreadable file is refused.
ProjectRead ReadProjectFile(const QString& projectPath);
// A digest of what a project keeps of a timeline (its song, grid, tracks and
// lanes): equal timelines give equal digests.
uint64_t TimelineDigest(const Timeline& timeline);
// Writes the file whole (a save that fails leaves the old file); false and a message otherwise.
bool SaveProjectFile(const ShowProject& project, const QString& projectPath, QString* error);
