#pragma once
// The project's commands, each with one map argument:
//   "timeline.project.open" {path[, discard]}: the show the project names is
//       opened as "show.open" opens it (asking about unsaved changes, or told
//       "discard"), then its timeline; one step of the history. A song that is
//       not there is said and kept, to be named again ("timeline.song").
//   "timeline.project.save" {[path]}: the show's file name, the song and the
//       timeline (without a path: the project's own, else the host asks).
//   "timeline.export.ilda" {path, fps[, format][, effects]}: the timeline
//       rendered to an ILDA file (format 0, 1, 4 or 5, default 5; effects
//       baked in unless effects is false), written whole.
class CommandTable;

void RegisterProjectCommands(CommandTable& table);
