#pragma once
// Whether control from outside (OSC, MIDI, DMX) may arm the laser output:
// only while the user ticked "Разрешить включение извне" in this run; off at
// every start. A stop and a blackout from outside always work.
bool ArmingFromOutsideAllowed();
void AllowArmingFromOutside(bool allowed);
