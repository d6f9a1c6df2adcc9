#pragma once
// The drawing colour: the colour new figures are made in and every point of a
// show or frame loaded from the program's own files is lit in. It is kept in the
// program's own settings (AppSettings), not in the settings block.
#include "core/point_attr.h"

#include <cstddef>

// The drawing colour's attribute word (never blanked); EncodeAttr(StartColour) at start.
extern PointAttr DrawingAttr;

PointColour DrawingColour();
// Sets the colour (its blanked flag is ignored) and keeps it in the program's settings.
void SetDrawingColour(PointColour colour);
// Reads the colour kept in the program's settings; the start colour when none
// is kept or the kept text is no colour.
void LoadDrawingColour();
// Back to the start colour, without touching the program's settings.
void ResetDrawingColour();

// attrs[0 .. count - 1] := the drawing colour.
void LightInDrawingColour(PointAttr* attrs, size_t count);

// Every attribute of the tape := the drawing colour, as LightInDrawingColour over
// TapeAttr gives, writing frames 0 .. lastKadr and, past them, only what does
// not already read so (nothing at all in the start colour after a clear).
void LightTapeInDrawingColour(int lastKadr);

// Whether saving frames 0 .. lastKadr to a file without colours loses anything:
// a point 0 .. Leng of one of them is blanked or lit in another colour than the
// drawing colour. A frame of a single point (Leng below 1) draws nothing and is
// not looked at.
bool FramesHoldOtherColours(int lastKadr);
