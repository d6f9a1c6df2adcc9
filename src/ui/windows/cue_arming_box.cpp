#include "ui/windows/cue_arming_box.h"

#include "live/cue_remote_arming.h"

#include <QCheckBox>
#include <QSignalBlocker>

void FollowArmingFromOutside(QCheckBox* box)
{
    box->setChecked(ArmingFromOutsideAllowed());
    // A box following another is blocked meanwhile, so it never sets it back.
    QObject::connect(box, &QCheckBox::toggled, box, [](bool on) { AllowArmingFromOutside(on); });
    QObject::connect(&ArmingFromOutside(), &ArmingPermission::changed, box, [box](bool on) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    });
}
