#pragma once
// The simulator's redraw decision, kept apart from any drawing so it runs
// without a window or an OpenGL context.
//
// Every refresh tick compares the first n slots of UsbBuffer (n = its Leng;
// slots, not points) with SimulatorCache, and the attributes of the drawn points
// 0 .. n-1 with SimulatorAttrCache. A difference, or the eleventh tick without a
// redraw, makes a redraw: the ticks restart, the compared slots and attributes
// are copied into the caches, and the picture (points 0 .. n-1 as vertices with
// their colours and blanking) is taken from UsbBuffer and UsbAttr. However large
// Leng is, nothing outside the frame's points or the caches is read or written.
#include "core/store.h"

#include <cstdint>

inline constexpr int SimulatorCacheSlotCount = 10001;
inline constexpr int32_t SimulatorForceValue = 10000000; // written into slot 1 to force a redraw
inline constexpr int SimulatorTickLimit = 10;            // a redraw is due once the ticks exceed this

// The picture of the last redraw: a closed line loop through PointCount vertices,
// (X / 1e9, -(Y / 1e9)) in single precision, so ±1e9 reaches the edges and +Y is up.
// The segment that leads to vertex j (the closing one leads to vertex 0) is drawn
// in its colour, or not at all when the point is blanked.
struct SimulatorPictureData {
    int PointCount = 0;
    bool AnyBlanked = false;
    float Vertex[2 * FramePointCount] = {};
    uint8_t Colour[3 * FramePointCount] = {}; // red, green, blue of vertex j
    bool Blanked[FramePointCount] = {};
};

// Everything the redraw decision keeps between ticks; all zero at start-up, and
// a reset assigns a fresh one.
struct SimulatorCacheState {
    int32_t cache[SimulatorCacheSlotCount] = {};
    PointAttr attrCache[FramePointCount] = {};
    int32_t ticks = 0;
    SimulatorPictureData picture;
};
extern SimulatorCacheState Simulator;

// The parts under the names the simulator has always used for them.
inline int32_t (&SimulatorCache)[SimulatorCacheSlotCount] = Simulator.cache;
inline PointAttr (&SimulatorAttrCache)[FramePointCount] = Simulator.attrCache;
inline int32_t& SimulatorTicks = Simulator.ticks;
inline SimulatorPictureData& SimulatorPicture = Simulator.picture;

// Whether two pictures draw the same line loop: the same vertices, bit for bit,
// in the same order, with the same colours and blanking (what lies past
// PointCount does not count).
bool SamePicture(const SimulatorPictureData& a, const SimulatorPictureData& b);

// The number of slots compared and points drawn for an output frame whose Leng is
// leng: Leng itself, but never below 0 and never past the frame's last point.
constexpr int SimulatorSpan(int32_t leng) { return leng <= 0 ? 0 : BoundedLeng(leng); }

// One refresh tick over the given output frame (UsbBuffer by default). Returns
// true when the simulator must be redrawn; the cache, the ticks and the picture
// are then already brought up to date.
bool SimulatorRefreshTick(const int32_t* output = UsbBuffer, const PointAttr* attrs = UsbAttr);

// Makes the next tick find a difference (unless slot 1 of the output frame holds
// exactly SimulatorForceValue, or Leng is below 2 so slot 1 is not compared).
void ForceSimulatorRedraw();

// Start-up state: the caches, the ticks and the picture all zero.
void ResetSimulatorCache();
