#pragma once
// Whole-frame block copies between the tape and the one-frame clipboard. Plain
// copies on the store: no widgets.
// Every frame index is bounded to the store's frames 0 .. MaxKadrIndex; a request
// for a frame outside them does nothing and reports false. Each copy carries the
// points' colour and blanking (their attributes) with the points.

// Number of frame slots the clipboard commands carry: 0 .. 4094 (Leng included,
// the last slot of a frame is not).
inline constexpr int ClipboardSlotCount = 4095;
// Number of leading frame slots that clearing a frame zeroes: the points 0 .. 2044
// (slots 4089 .. 4095, Leng among them, keep their values).
inline constexpr int ClearedSlotCount = 4089;

bool KadrToClipboard(int k);  // clipboard slots 0 .. 4094 := frame k, with the frame's attributes
bool ClipboardToKadr(int k);  // frame k slots 0 .. 4094 := clipboard, with its attributes
bool ClearKadrPoints(int k);  // frame k slots 0 .. 4088 := 0, points 0 .. 2044 lit in the drawing colour

// The whole frames from .. from + count - 1, points and attributes, onto frames
// to .. to + count - 1 (the two runs may overlap). Frames outside the store are
// left out of both runs.
void MoveKadrBlock(int to, int from, int count);
// Frames a and b exchange their points and attributes (nothing when either lies
// outside the store).
void SwapKadrs(int a, int b);

// Frames last, last - 1, ..., from each move up by one (frame j into j + 1),
// highest first. A frame that would land past the last frame of the store is
// dropped.
void MoveKadrsUp(int from, int last);
// Frames from + 1, ..., last + 1 each move down by one (frame j into j - 1),
// lowest first. When last + 1 lies past the store, the last frame of the store
// receives an empty (all-zero) frame.
void MoveKadrsDown(int from, int last);
