#pragma once
// The timeline's commands by id ("timeline.clip.add", "timeline.key.move", ...).
//
// Each takes one argument, a map of named values:
//   track, clip        a clip by its track and its index on the track (by start)
//   lane, key          a keyframe by its lane (the value command it keys,
//                      "effects.rotate.speed") and its index on the lane (by time)
//   start, length, at, time, end   seconds
//   beat               a beat marker by its index (by time)
//   beats, bpm         "timeline.beats": the beat times of a detection and its tempo
//   tapped             "timeline.grid": a tempo tapped; taps in a row are one step
//   free               true: no snapping to the beat grid (the window passes it
//                      while Shift or Alt is held)
// A command changes the timeline in one step of the undo history; it refuses
// (false, nothing changed) an index outside the timeline, a frame outside the
// store, a time outside 0 .. 24 h, a clip that would overlap another on its track.
class CommandTable;

void RegisterTimelineCommands(CommandTable& table);
