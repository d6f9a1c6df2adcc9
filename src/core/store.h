#pragma once
// The show and its working frames: fixed global arrays of 32-bit slots that live
// for the whole process and are never resized.
#include "core/point_attr.h"

#include <cstdint>

inline constexpr int SettingsSlotCount = 256;
inline constexpr int KadrSlotCount = 4096;     // one frame
inline constexpr int KadrCount = 1000;         // frames 0 .. 999
inline constexpr int MaxKadrIndex = KadrCount - 1;
inline constexpr int TapeSpareSlots = 11;      // after frame 999, part of no frame
inline constexpr int TapeSlotCount = SettingsSlotCount + KadrCount * KadrSlotCount + TapeSpareSlots; // 4,096,267
inline constexpr int UndoSlotCount = TapeSlotCount - SettingsSlotCount;                               // 4,096,011
inline constexpr int BufferSlotCount = 5001;   // a working buffer: one frame plus spare slots
inline constexpr int LengSlot = 4090;          // index of the last point of a frame
inline constexpr int MaxPointIndex = 2044;     // a frame holds points 0 .. 2044
inline constexpr int FramePointCount = MaxPointIndex + 1;
inline constexpr int TransformPointCount = 2041; // transforms and effects move points 0 .. 2040

extern int32_t Tape[TapeSlotCount];
extern int32_t UndoTape[UndoSlotCount];
extern int32_t MadeBuffer[BufferSlotCount];
extern int32_t JobBuffer[BufferSlotCount];
extern int32_t UsbBuffer[BufferSlotCount];
extern int32_t KadrClipboard[BufferSlotCount];
// Colour and blanking beside the points: attribute j belongs to point j (slots
// 2j, 2j + 1) of the frame or buffer with the same index.
inline constexpr int KadrAttrCount = 2048;                  // points 0 .. 2044 and 3 spare
inline constexpr int TapeAttrCount = KadrCount * KadrAttrCount;
inline constexpr int BufferAttrCount = (BufferSlotCount + 1) / 2; // every point a buffer can hold
extern PointAttr TapeAttr[TapeAttrCount];
extern PointAttr UndoAttr[TapeAttrCount];
extern PointAttr MadeAttr[BufferAttrCount];
extern PointAttr JobAttr[BufferAttrCount];
extern PointAttr UsbAttr[BufferAttrCount];
extern PointAttr ClipboardAttr[BufferAttrCount];
extern int32_t CurrentKadr;
extern int32_t LastKadr;

// The settings are the head of the tape.
inline int32_t* const SettingsBlock = Tape;

constexpr int KadrBase(int k) { return SettingsSlotCount + KadrSlotCount * k; }
inline int32_t* Kadr(int k) { return Tape + KadrBase(k); }
inline int32_t KadrLeng(int k) { return Tape[KadrBase(k) + LengSlot]; }
inline PointAttr* KadrAttr(int k) { return TapeAttr + KadrAttrCount * k; }

// Index of the last point a reader may walk for a frame whose stored Leng is leng:
// a Leng read from a file is kept as it is, but no reader leaves the frame.
constexpr int BoundedLeng(int32_t leng) { return leng > MaxPointIndex ? MaxPointIndex : leng; }

// Clamps a frame index into the store.
constexpr int32_t ClampKadr(int64_t k) { return k < 0 ? 0 : (k > MaxKadrIndex ? MaxKadrIndex : int32_t(k)); }

// Points and their attributes between frame k (or CurrentKadr) and MadeBuffer.
void TapeToMade(int k);
void MadeToTape();

// Whole-store clears; the attributes of every cleared frame go back to lit in
// the start colour. None writes a page that holds only zeros: whole pages are
// given back to the system and read as zeros again, so that a clear costs what
// the frames written since the last one hold, and a small show's memory is its
// own frames, not the whole store.
void ClearStoreAtStartUp();     // Tape 0 .. end and MadeBuffer 0 .. 4095
void ClearFramesForNew();       // Tape 256 .. end; the settings stay
void ClearBeyondLastKadr();     // Tape KadrBase(LastKadr + 1) .. end
// Tape slot .. end (slot clamped into the tape); the attributes stay.
void ClearTapeFrom(int64_t slot);
// Every attribute of frames k .. 999 (k clamped into 0 .. 1000) := attr; zeros
// are given back as pages, as the clears above do.
void SetTapeAttrsFrom(int64_t k, PointAttr attr);

// Brings the store, both indices and every buffer back to their start-up zeros.
void ResetStore();
