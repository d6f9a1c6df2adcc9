#include "core/lasting_owners.h"

#include <algorithm>

namespace {

// Built on first use: owners register during static initialisation, in an
// order between files that nobody controls.
std::vector<LastingOwnerEntry>& Registered()
{
    static std::vector<LastingOwnerEntry> owners;
    return owners;
}

} // namespace

LastingOwner::LastingOwner(const char* name, void (*reset)(), ResetStage stage)
{
    Registered().push_back({name, reset, stage});
}

std::vector<LastingOwnerEntry> LastingOwners()
{
    std::vector<LastingOwnerEntry> owners = Registered();
    std::stable_sort(owners.begin(), owners.end(),
                     [](const LastingOwnerEntry& a, const LastingOwnerEntry& b) { return a.stage < b.stage; });
    return owners;
}

void ResetLastingOwners()
{
    for (const LastingOwnerEntry& owner : LastingOwners())
        owner.reset();
}
