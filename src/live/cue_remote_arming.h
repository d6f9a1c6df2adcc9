#pragma once
// Whether control from outside (OSC, MIDI, DMX) may arm the laser output:
// only while the user ticked "Разрешить включение извне" in this run; off at
// every start. A stop and a blackout from outside always work. Every window
// that shows the permission follows `changed`, so its boxes show one state.
#include <QObject>

bool ArmingFromOutsideAllowed();
void AllowArmingFromOutside(bool allowed);

class ArmingPermission : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void changed(bool allowed); // only when it changed
};
ArmingPermission& ArmingFromOutside();
