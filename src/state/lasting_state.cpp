/*
 * Delegates the whole reset to ResetLastingOwners and keeps nothing itself.
 */
#include "state/lasting_state.h"

#include "core/lasting_owners.h"

void ResetLastingState()
{
    ResetLastingOwners();
}
