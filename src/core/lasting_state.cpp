/*
 * Runs five resets in a fixed order, the store's first.
 */
#include "core/lasting_state.h"

#include "core/store.h"
#include "edit/rotate_xy.h"
#include "output/effects_engine.h"
#include "edit/frame_ops.h"
#include "output/simulator_cache.h"

void ResetLastingState()
{
    ResetStore();
    ResetRotateScales();
    ResetEffectsState();
    ResetFrameOps();
    ResetSimulatorCache();
}
