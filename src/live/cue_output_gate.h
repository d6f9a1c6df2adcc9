#pragma once
// The cue grid's hold on the output frame, once per effects tick after the
// engine wrote it: a blackout blanks every point, the master intensity scales
// every colour. It also applies what came from outside since the last tick
// (LiveTick), so an OSC message reaches the laser at the next tick, never later.
#include "core/point_attr.h"

#include <functional>

#include <cstdint>

// Blanks or dims points 0 .. count - 1 of attr by the grid's blackout and master.
void GateOutputAttrs(int count, PointAttr* attr);

// What the effects tick calls, before the engine (the outside messages of
// the moment) and after it (the gate on UsbAttr).
void LiveTickBeforeEffects();
void LiveTickAfterEffects();

// Who hands the output frame to the laser (the main window). A blackout or
// master changed between ticks (a MIDI note, a DMX channel, a click) gates the
// last tick's frame again and hands it over at once, rather than at the next
// tick; the frame's points stay the tick's. Empty: none.
void SetGateHandOver(std::function<void()> handOver);

// Whoever feeds outside control (the OSC server, the MIDI and DMX inputs)
// hands its queue's drain here; each is called at the start of every tick.
using LiveDrain = void (*)(void* owner);
void SetLiveDrain(void* owner, LiveDrain drain); // a few owners; one's again replaces its own
void ClearLiveDrain(void* owner);
// True while the effects tick runs (one began within the last 250 ms): an
// effect's value from outside may wait for it. False with no window ticking.
bool LiveTicksRunning();
