#include "output/simulator_cache.h"

#include <cstring>

int32_t SimulatorCache[SimulatorCacheSlotCount] = {};
int32_t SimulatorTicks = 0;
SimulatorPictureData SimulatorPicture;

static_assert(MaxPointIndex <= SimulatorCacheSlotCount, "compared slots stay inside the cache");
static_assert(2 * MaxPointIndex <= LengSlot, "drawn points stay inside the frame");

bool SimulatorRefreshTick(const int32_t* output)
{
    const int n = SimulatorSpan(output[LengSlot]);
    const size_t bytes = size_t(n) * sizeof(int32_t);
    bool redraw = std::memcmp(output, SimulatorCache, bytes) != 0;
    ++SimulatorTicks;
    if (SimulatorTicks > SimulatorTickLimit)
        redraw = true;
    if (!redraw)
        return false;
    SimulatorTicks = 0;
    std::memcpy(SimulatorCache, output, bytes);
    SimulatorPicture.PointCount = n;
    for (int j = 0; j < n; ++j) {
        SimulatorPicture.Vertex[2 * j] = float(double(output[2 * j]) / 1000000000.0);
        SimulatorPicture.Vertex[2 * j + 1] = float(-(double(output[2 * j + 1]) / 1000000000.0));
    }
    return true;
}

void ForceSimulatorRedraw()
{
    SimulatorCache[1] = SimulatorForceValue;
}

void ResetSimulatorCache()
{
    std::memset(SimulatorCache, 0, sizeof SimulatorCache);
    SimulatorTicks = 0;
    SimulatorPicture = SimulatorPictureData{};
}
