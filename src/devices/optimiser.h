#pragma once
// Turns a plain output frame into a point stream the scanners can follow:
// device units, scan size and safety zone, blanked anchors where the beam
// switches on or off, moves split into steps, dwell at sharp corners, colour
// delay and brightness, and the duration the points take at the point rate.
#include "devices/output_frame.h"
#include "devices/output_geometry.h"
#include "devices/scanner_model.h"

#include <cstdint>
#include <vector>

// Store units that reach the edge of the scan at 100 %: the simulator's +-1e9.
inline constexpr double StoreUnitsAtEdge = 1e9;

struct OptimiserSettings {
    int pointRate = 30000;      // points a second, 1 000 .. 100 000
    int scanSizePercent = 100;  // 1 .. 100: the share of the full range the frame spans
    // The safety zone in device units; the beam never leaves it.
    int zoneLeft = -32768, zoneRight = 32767, zoneBottom = -32768, zoneTop = 32767;
    int brightnessPercent = 100; // 0 .. 100
    int colourDelay = 0;         // points the colours come after the positions
    int litStep = 2621;          // longest lit step, device units (about 1/25 of the range)
    int blankStep = 6554;        // longest blanked step (about 1/10 of the range)
    int anchorPoints = 8;        // blanked points where the beam switches on or off
    int dwellMicros180 = 330;    // dwell at a 180 degree turn; scaled by the angle
    int cornerDegrees = 30;      // turns sharper than this get dwell points
    ShowArea area;               // the part of the show this output draws
    OutputCorrection correction; // keystone and grid warp, after the steps are split
    std::vector<BlindZone> blindZones; // cut out last, after the correction
    // The ILDA test pattern instead of the frame, played as it is at
    // testPatternRate (12 000 or 30 000), which then is the point rate.
    bool testPattern = false;
    int testPatternRate = 30000;
    ScannerTuning scanner;       // how this output's scanners follow (the simulator's model)
    friend bool operator==(const OptimiserSettings&, const OptimiserSettings&) = default;
};

// The settings brought into their ranges (a zone edge pair that crosses is swapped;
// an area with no width or height draws the whole frame; corners that would
// fold the picture and a grid of a wrong size leave the picture uncorrected).
OptimiserSettings Normalised(OptimiserSettings s);

// Dwell points at a turn of the given angle (0 .. 180 degrees).
int DwellPoints(const OptimiserSettings& s, double turnDegrees);

// The microseconds n points take at the settings' point rate.
uint32_t DurationMicros(const OptimiserSettings& s, std::size_t n);

// Device position of a store point in the settings' area at their scan size (not yet in the zone).
DevicePos ToDevice(const OptimiserSettings& s, int32_t x, int32_t y);

struct OptimisedFrame {
    std::vector<DevicePoint> points;
    uint32_t durationMicros = 0;
    std::vector<DevicePoint> scratch; // the correction's, kept for its capacity
    WarpTable warpTable;              // a smooth grid's, kept while the grid stays
};

// Makes the stream for one pass over frame, starting from the beam's current
// position `from` (the end of what was sent before). An empty frame gives the
// blanked anchors at `from` only. `out` keeps its capacity between calls.
void Optimise(const OutputFrame& frame, const OptimiserSettings& s, DevicePoint from, OptimisedFrame& out);
