#include "live/cue_remote_arming.h"

#include "core/lasting_owners.h"

#include <atomic>

namespace {
std::atomic<bool> Allowed{false};
const LastingOwner registered("arming from outside", [] { Allowed = false; });
} // namespace

bool ArmingFromOutsideAllowed()
{
    return Allowed;
}

void AllowArmingFromOutside(bool allowed)
{
    Allowed = allowed;
}
