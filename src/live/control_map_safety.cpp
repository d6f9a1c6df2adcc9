/*
 * Judges a command from outside by the spelling of its id, and passes the permission itself
 * through to the cue grid instead of keeping a copy here.
 */
#include "live/control_map_safety.h"

#include "live/cue_remote_arming.h"

#include <QStringList>

// One permission for every outside control (OSC, MIDI, DMX): the cue grid's.
bool OutsideArmingAllowed()
{
    return ArmingFromOutsideAllowed();
}

void SetOutsideArmingAllowed(bool on)
{
    AllowArmingFromOutside(on);
}

bool IsArmingCommand(const QString& id)
{
    if (id == QLatin1String("output.beam"))
        return true;
    // A segment counts by how it begins: "output.armed" matches, "alarm.show" does not.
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
