#pragma once
// The ILDA test pattern, for tuning scanners and the optimiser: a blue circle
// drawn just outside a green square (well tuned scanners at the pattern's
// speed pull the circle in until it touches the middle of the square's sides),
// a white frame with the two lines crossing at the centre, and bars of red,
// green, blue and white. It is played as it is, point for point, at one of the
// two standard speeds: only the outer rectangle and the blind zones act on it.
#include "devices/output_frame.h"

#include <cstdint>
#include <span>
#include <vector>

// The standard speeds, points a second.
inline constexpr int TestPatternSlow = 12000;
inline constexpr int TestPatternFast = 30000;

// The pattern's measures in device units.
struct TestPatternGeometry {
    static constexpr int Frame = 30000;        // the white frame's half side
    static constexpr int Square = 15000;       // the green square's half side
    static constexpr int Circle = 16500;       // the blue circle's radius, 1.1 squares
    static constexpr int CirclePoints = 40;    // points around the circle
    static constexpr int BarY = -24000;        // where the colour bars stand
    static constexpr int BarLength = 9000;     // each bar's length
    static constexpr int FrameSidePoints = 8;  // steps along each side of the frame
    static constexpr int SquareCornerPoints = 3; // points held at each corner of the square
};

// The pattern's points, the same at both speeds, ending blanked.
const std::vector<DevicePoint>& TestPatternPoints();

// The nearest standard speed to rate (12 000 or 30 000).
int TestPatternRate(int rate);

// The pattern as a frame of the store's units (Y downwards, 1e9 at the edge),
// for the tool's ILDA output.
void TestPatternFrame(OutputFrame& frame);
