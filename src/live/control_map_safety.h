#pragma once
// What outside control (MIDI, DMX, OSC) may do to the laser output. Arming
// from outside is refused unless the user allowed it in the laser output
// window; the permission is off at every start. A blackout and a stop are
// never refused.
#include <QString>

bool OutsideArmingAllowed();
void SetOutsideArmingAllowed(bool allowed);

// Whether a command may switch light on: the output's arm ("output.arm", any
// id with a segment "arm") and the beam toggle ("output.beam").
bool IsArmingCommand(const QString& id);

// Whether a command coming from outside may run now.
bool OutsideMayRun(const QString& id);
