/*
 * Keeps one table, built on first use, and hands a static object the callback that empties it.
 */
#include "interchange/ilda_names.h"

#include "core/lasting_owners.h"

std::vector<IldaNames>& ShowIldaNames()
{
    static std::vector<IldaNames> names;
    return names;
}

namespace {
const LastingOwner registered("ILDA names", [] { ShowIldaNames().clear(); });
} // namespace
