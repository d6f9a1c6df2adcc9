/*
 * Keeps one process-wide permission flag and signals its changes.
 */
#include "live/cue_remote_arming.h"

#include "core/lasting_owners.h"

#include <atomic>

namespace {
std::atomic<bool> Allowed{false};
const LastingOwner registered("arming from outside", [] { AllowArmingFromOutside(false); });
} // namespace

bool ArmingFromOutsideAllowed()
{
    return Allowed;
}

void AllowArmingFromOutside(bool allowed)
{
    // exchange swaps and returns the old value in one atomic step, so of two simultaneous
    // identical calls only one signals.
    if (Allowed.exchange(allowed) != allowed)
        Q_EMIT ArmingFromOutside().changed(allowed);
}

ArmingPermission& ArmingFromOutside()
{
    static ArmingPermission* permission = new ArmingPermission; // outlives every window that follows it
    return *permission;
}
