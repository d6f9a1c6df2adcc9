#pragma once
// A check box that shows and sets the one permission to arm the laser from
// outside ("Разрешить включение извне"): a click sets it, and the box follows
// every change made anywhere else (another window's box, a reset), at once.
class QCheckBox;

void FollowArmingFromOutside(QCheckBox* box);
