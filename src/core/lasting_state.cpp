#include "core/lasting_state.h"

#include "core/store.h"
#include "edit/rotate_xy.h"

void ResetLastingState()
{
    ResetStore();
    ResetRotateScales();
}
