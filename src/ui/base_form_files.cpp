// New, Open and Save as for shows; saving and inserting single frames.
#include "core/store.h"
#include "ui/base_form.h"

void TBaseForm::SpeedButtonNewTapeClick() {}
void TBaseForm::SpeedButtonLoadTapeClick() {}
void TBaseForm::SpeedButtonSaveAsTapeClick() {}
bool TBaseForm::SaveFileTape() { return false; }
bool TBaseForm::LoadFileTape() { return false; }
void TBaseForm::SpeedButtonSavePicClick() {}
void TBaseForm::SpeedButtonOpenInsertKadrClick() {}
