#pragma once
// The live effects engine: every 30 ms it turns the working frame MadeBuffer into
// the output frame UsbBuffer through JobBuffer, applying movement, the rotation
// effect, the size effect and the beam settings, in that order.
//
// The engine is widget-free: the window gathers the slot values and the scroll-bar
// positions a tick needs into EffectsInput and calls EffectsStep.
#include <cstdint>

// Engine state, kept between ticks for the life of the process. Its start-up
// values are the members' own: a reset assigns a fresh EffectsEngineState.
struct EffectsEngineState {
    int32_t moveOffsetX = 1;  // movement offsets, units of 1,000,000
    int32_t moveOffsetY = 1;
    uint8_t moveRisingX = 0;  // 1: the offset grows; 0: it shrinks
    uint8_t moveRisingY = 0;
    int32_t effectAngle = 0;  // rotation effect angle, degrees
    uint8_t swingFalling = 0; // oscillation: 1 the angle shrinks, 0 it grows
    int32_t sizeLevelX = 0;   // size effect levels, hundredths of full size
    int32_t sizeLevelY = 0;
    uint8_t sizeFallingX = 0; // 1: the level shrinks; 0: it grows
    uint8_t sizeFallingY = 0;
    bool operator==(const EffectsEngineState&) const = default;
};
extern EffectsEngineState EffectsEngine;

// The engine state under the names the editor has always used for it.
inline int32_t& MoveOffsetX = EffectsEngine.moveOffsetX;
inline int32_t& MoveOffsetY = EffectsEngine.moveOffsetY;
inline uint8_t& MoveRisingX = EffectsEngine.moveRisingX;
inline uint8_t& MoveRisingY = EffectsEngine.moveRisingY;
inline int32_t& EffectAngle = EffectsEngine.effectAngle;
inline uint8_t& SwingFalling = EffectsEngine.swingFalling;
inline int32_t& SizeLevelX = EffectsEngine.sizeLevelX;
inline int32_t& SizeLevelY = EffectsEngine.sizeLevelY;
inline uint8_t& SizeFallingX = EffectsEngine.sizeFallingX;
inline uint8_t& SizeFallingY = EffectsEngine.sizeFallingY;

// Everything one tick reads besides the buffers and its own state.
struct EffectsInput {
    // Modes and beam settings, as the SettingsBlock holds them.
    int32_t moveOn = 0;       // slot 160
    int32_t rotateMode = 0;   // slot 150
    int32_t sizeMode = 0;     // slot 170
    int32_t exchangeXY = 0;   // slot 140
    int32_t invertX = 0;      // slot 141
    int32_t invertY = 0;      // slot 142
    int32_t beamPosX = 127;   // slot 143
    int32_t beamPosY = 127;   // slot 144
    int32_t beamSizeX = 250;  // slot 145
    int32_t beamSizeY = 250;  // slot 146
    int32_t beamRotate = 127; // slot 147
    // Positions of the effect scroll bars.
    int32_t moveSpeedX = 20, moveLevelX = 22;   // ScrollBarMoveSpeedX, ScrollBarMoveLevelX
    int32_t moveSpeedY = 20, moveLevelY = 20;   // ScrollBarMoveSpeedY, ScrollBarMoveLevelY
    int32_t rotateSpeed = 1;                    // ScrollBarSpeedRotate
    int32_t rotateSwing = 20;                   // ScrollBarRotateKoleb
    int32_t sizeSpeedX = 3, sizeLevelX = 30;    // ScrollBarSpeedEffekt, ScrollBarEffectXlevel
    int32_t sizeSpeedY = 3, sizeLevelY = 30;    // ScrollBarEffOption, ScrollBarEffectYlevel
};

// Fills the mode and beam fields of input from a SettingsBlock; the scroll-bar
// fields stay as they are.
void ReadEffectSlots(const int32_t* settings, EffectsInput& input);

// Steps 2 .. 13 of a tick: MadeBuffer slots 0 .. 4097 into JobBuffer, every effect
// and beam setting, JobBuffer slots 0 .. 4097 into UsbBuffer. The attributes of
// points 0 .. 2047 go MadeAttr -> JobAttr -> UsbAttr unchanged. After it RotateScaleX
// and RotateScaleY hold the beam size factors.
void EffectsStep(const EffectsInput& input);

// Turns points 0 .. 2040 of JobBuffer by angle degrees about (0, 0) (counter-clockwise
// as the strip and the preview draw it) and scales them by RotateScaleX, RotateScaleY.
void RotateAreaJob(int32_t angle);

// Puts the engine state back to its start-up values.
void ResetEffectsState();
