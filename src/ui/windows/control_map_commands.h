#pragma once
// The commands outside control needs that only the program's windows can run:
// "output.stop", the laser output's stop (blanked points and the close), which
// a MIDI note, a DMX channel or OSC may run at any time.
class LaserOutputs;

void RegisterOutsideStop(LaserOutputs& outputs);
