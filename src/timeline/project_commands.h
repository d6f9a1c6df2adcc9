#pragma once
// The project's commands, each with one map argument:
//   "timeline.project.open" {path[, discard]}: the show the project names is
//       opened as "show.open" opens it (asking about unsaved changes, or told
//       "discard"), then its timeline and its cue grid; one step of the
//       history. A song that is not there is said and kept, to be named again
//       ("timeline.song").
//   "timeline.project.save" {[path]}: the show's file name, the song, the
//       timeline and the cue grid (without a path: the project's own, else the
//       host asks).
//   "timeline.export.ilda" {path, fps[, format][, effects]}: the timeline
//       rendered to an ILDA file (format 0, 1, 4 or 5, default 5; effects
//       baked in unless effects is false), written whole.
//
// The show's own commands follow the project: "show.save" and "show.saveAs"
// save the open project too (and, with none open, offer to save a timeline
// that holds something as one); "show.new" and "show.open" of a show close
// the open project (its timeline goes, in the same step of the history).
#include <QJsonValue>
#include <QString>

#include <functional>

class CommandTable;

void RegisterProjectCommands(CommandTable& table);

// The cue grid's part of a project. The grid's layer lies above this one and
// hands over how to take its state into a project and back; without it the
// part is kept as the project file had it.
struct ProjectCuesPart {
    std::function<QJsonValue()> write;
    // Takes the grid from a project's value (Undefined: the project has no
    // grid: an empty one); false with the reason, the grid as it was.
    std::function<bool(const QJsonValue&, QString* why)> read;
};
void SetProjectCuesPart(ProjectCuesPart part);
// Whether the cue grid goes with an open project now (rather than with its
// own file beside the show): a project is open, or opening, and the Open or
// New running, if any, is not one that closes it.
bool ProjectHoldsCues();
