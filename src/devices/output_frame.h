#pragma once
// What the output stage works on: a plain copy of the output frame, handed over
// by the window, and the device points the optimiser makes of it.
#include "core/point_attr.h"

#include <array>
#include <cstdint>

// A frame holds points 0 .. 2044 (the store's frame size).
inline constexpr int OutputFramePoints = 2045;

struct OutputFrame {
    int count = 0;                                  // points 0 .. count - 1
    std::array<int32_t, 2 * OutputFramePoints> xy{}; // point j at 2j (X) and 2j + 1 (Y)
    std::array<PointAttr, OutputFramePoints> attr{};
    uint64_t serial = 0; // counts up with every hand-over
};

// One point in device units: X and Y 16-bit signed, Y upwards as in ILDA.
struct DevicePoint {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool lit() const { return r != 0 || g != 0 || b != 0; }
    friend constexpr bool operator==(const DevicePoint&, const DevicePoint&) = default;
};
