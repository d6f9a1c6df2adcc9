// The live effects engine's timer, its tabs, the beam settings and the preview.
#include "core/store.h"
#include "ui/base_form.h"

void TBaseForm::buildEffects() {}
void TBaseForm::TimerEffectsTimer() {}
void TBaseForm::LaserPreviev() {}
void TBaseForm::SpeedButtonLaserOnClick() {}
void TBaseForm::SpeedButtonNeoUSBClick() {}
void TBaseForm::ReturnEffectControls() {}
