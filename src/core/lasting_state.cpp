#include "core/lasting_state.h"

#include "core/store.h"
#include "edit/rotate_xy.h"
#include "edit/frame_ops.h"
#include "output/simulator_cache.h"

void ResetLastingState()
{
    ResetStore();
    ResetRotateScales();
    ResetFrameOps();
    ResetSimulatorCache();
}
