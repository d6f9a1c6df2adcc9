// Playback: the PLAY button, the speed bar and the playback timer.
#include "core/store.h"
#include "ui/base_form.h"

void TBaseForm::buildPlayback() {}
void TBaseForm::TimerTapeTimer() {}
void TBaseForm::ScrollBarSpeedChange() {}
void TBaseForm::SpeedButtonPlayClick() {}
void TBaseForm::ReleasePlay() {}
void TBaseForm::ReturnPlaybackControls() {}
