#pragma once
// Names of the SettingsBlock slots that the program reads or writes.
namespace Slot {
enum : int {
    PlaybackPeriod = 132,     // frame period of playback, units of 10 ms
    ExchangeXY = 140,
    InvertX = 141,
    InvertY = 142,
    BeamPosX = 143,           // 127 = centre
    BeamPosY = 144,
    BeamSizeX = 145,          // output X scaled by value / 400 + 0.4
    BeamSizeY = 146,
    BeamRotate = 147,         // 127 = none
    BeamSpeed = 148,          // stored as 255 - position
    RotateMode = 150,         // 0 off, 1 ccw, 2 cw, 3 oscillation
    RotateSpeed = 151,
    RotateSwing = 152,
    MoveOn = 160,
    MoveSpeedX = 161,
    MoveSpeedY = 162,
    MoveLevelX = 163,
    MoveLevelY = 164,
    MoveLevelsLinked = 167,
    SizeMode = 170,           // 0 off, 1 separately, 2 together
    SizeSpeedX = 171,
    SizeLevelX = 172,
    SizeLevelY = 173,
    SizeSpeedY = 174,
    SizeLevelsLinked = 176,
    FigureMark = 180,         // written by figure creation, read by nothing
    FigureKind = 190,
    FigureSizeX = 192,
    FigureSizeY = 193,
    FigureOption = 194,
    FigureCorners = 195,
    FigureSizesLinked = 196,
    FigureInner = 197,
    LoadIniOnOpen = 200,
    SaveIniOnClose = 201,
    FrameRotateAngle = 202,   // 127 = 0 degrees
    FrameSizeStep = 203,      // percent
    FrameShiftStep = 204,     // units of 1,000,000
};
}
