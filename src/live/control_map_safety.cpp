#include "live/control_map_safety.h"

#include "core/lasting_owners.h"

#include <QStringList>

#include <atomic>

namespace {
std::atomic<bool> allowed{false};
void ResetOutsideArming()
{
    allowed = false;
}
const LastingOwner registered("outside arming", ResetOutsideArming);
} // namespace

bool OutsideArmingAllowed()
{
    return allowed.load();
}

void SetOutsideArmingAllowed(bool on)
{
    allowed = on;
}

bool IsArmingCommand(const QString& id)
{
    if (id == QLatin1String("output.beam"))
        return true;
    const QStringList parts = id.split(QLatin1Char('.'));
    for (const QString& p : parts)
        if (p.compare(QLatin1String("arm"), Qt::CaseInsensitive) == 0 || p.startsWith(QLatin1String("arm"))
            || p == QLatin1String("reconnect"))
            return true;
    return false;
}

bool OutsideMayRun(const QString& id)
{
    return !IsArmingCommand(id) || OutsideArmingAllowed();
}
