#pragma once
// The cue grid's commands by id (pages and pads numbered from 1):
//   cue.fire (page, pad[, velocity 0 .. 127; 0 is a release])
//   cue.release (page, pad)        a flash pad goes out
//   cue.blackout (1 on, 0 off)     every point blanked while on
//   cue.master (0 .. 100)          the output's intensity; outside values clamped
//   cue.load (page, pad, file)     a show, frame or figure set-up file into a pad
//   cue.capturePreset (page, pad)  the effect and beam controls' values into a pad
//   cue.clear (page, pad)
//   cue.saveFile ([file]), cue.openFile ([file])   the grid's file (beside the show when not named)
// and makes show.open bring the grid file beside the opened show, show.save
// and show.saveAs write it beside the saved show. Each call puts the grid's
// bodies back (the show commands are followed only once per table).
class CommandTable;

void RegisterCueCommands(CommandTable& table);
