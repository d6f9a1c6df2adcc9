/*
 * Keeps a copy of the last drawn output frame and its attributes, and on each refresh tick
 * compares the live frame with it to decide on a redraw. A redraw copies the frame into the caches
 * first and then builds the vertices, colours and blanking flags for the drawing side to read. The
 * forced redraw only spoils a cached slot, so it takes effect at the next tick.
 */
#include "output/simulator_cache.h"

#include "core/lasting_owners.h"

#include <cstring>

SimulatorCacheState Simulator;

static_assert(MaxPointIndex <= SimulatorCacheSlotCount, "compared slots stay inside the cache");
static_assert(2 * MaxPointIndex <= LengSlot, "drawn points stay inside the frame");

bool SimulatorRefreshTick(const int32_t* output, const PointAttr* attrs)
{
    const int n = SimulatorSpan(output[LengSlot]);
    const size_t bytes = size_t(n) * sizeof(int32_t);
    const size_t attrBytes = size_t(n) * sizeof(PointAttr);
    // With n = 100 this compares slots 0 .. 99, the coordinates of points 0 .. 49; a move of
    // points 50 .. 99 shows at the latest on the tick-limit redraw.
    bool redraw = std::memcmp(output, SimulatorCache, bytes) != 0 || std::memcmp(attrs, SimulatorAttrCache, attrBytes) != 0;
    ++SimulatorTicks;
    if (SimulatorTicks > SimulatorTickLimit)
        redraw = true;
    if (!redraw)
        return false;
    SimulatorTicks = 0;
    std::memcpy(SimulatorCache, output, bytes);
    std::memcpy(SimulatorAttrCache, attrs, attrBytes);
    SimulatorPicture.PointCount = n;
    SimulatorPicture.AnyBlanked = false;
    for (int j = 0; j < n; ++j) {
        SimulatorPicture.Vertex[2 * j] = float(double(output[2 * j]) / 1000000000.0);
        SimulatorPicture.Vertex[2 * j + 1] = float(-(double(output[2 * j + 1]) / 1000000000.0));
        const PointColour c = DecodeAttr(attrs[j]);
        SimulatorPicture.Colour[3 * j] = c.r;
        SimulatorPicture.Colour[3 * j + 1] = c.g;
        SimulatorPicture.Colour[3 * j + 2] = c.b;
        SimulatorPicture.Blanked[j] = c.blanked;
        SimulatorPicture.AnyBlanked |= c.blanked;
    }
    return true;
}

bool SamePicture(const SimulatorPictureData& a, const SimulatorPictureData& b)
{
    if (a.PointCount != b.PointCount)
        return false;
    // Clamped so the comparisons stay inside the fixed arrays whatever PointCount holds.
    const size_t n = size_t(a.PointCount < 0 ? 0 : (a.PointCount > FramePointCount ? FramePointCount : a.PointCount));
    return a.AnyBlanked == b.AnyBlanked && std::memcmp(a.Vertex, b.Vertex, 2 * n * sizeof(float)) == 0
           && std::memcmp(a.Colour, b.Colour, 3 * n) == 0 && std::memcmp(a.Blanked, b.Blanked, n * sizeof(bool)) == 0;
}

void ForceSimulatorRedraw()
{
    SimulatorCache[1] = SimulatorForceValue;
}

void ResetSimulatorCache()
{
    // Assigned in place, so the references to its parts stay bound.
    Simulator = SimulatorCacheState{};
}

namespace {
const LastingOwner registered("simulator cache", ResetSimulatorCache);
} // namespace
