// Frame ranges, the geometric frame transforms and morphing.
#include "core/store.h"
#include "ui/base_form.h"

// The bodies from here to the end are empty: a call returns at once and changes neither the frames
// nor a control.
void TBaseForm::buildRanges() {}
void TBaseForm::SpinEditCrossBeginChange() {}
void TBaseForm::SpinEditCrossFinishChange() {}
void TBaseForm::NormalizaciaSpinEditCross() {}
void TBaseForm::SpeedButtonSwapBegEndClick() {}
void TBaseForm::SpeedButtonCopyGroupClick() {}
void TBaseForm::PopurMarkStartClick() {}
void TBaseForm::PopurMarkFinishClick() {}
void TBaseForm::popurLastKadrClick() {}
void TBaseForm::SpeedButtonMirrorGorClick() {}
void TBaseForm::SpeedButtonMirrorVertClick() {}
void TBaseForm::SpeedButtonRotateTapeClick() {}
void TBaseForm::SpeedButtonKadrBolseClick() {}
void TBaseForm::SpeedButtonKadrMeneeClick() {}
void TBaseForm::SpeedButtonSdvigLeftClick() {}
void TBaseForm::SpeedButtonSdvigRgtClick() {}
void TBaseForm::SpeedButtonSdvigUpClick() {}
void TBaseForm::SpeedButtonSdvigDownClick() {}
void TBaseForm::SpeedButtonMorfingLinearClick() {}
void TBaseForm::SpeedButtonMorfingGorClick() {}
void TBaseForm::SpeedButtonMorfingVerticalClick() {}
void TBaseForm::SpeedButtonMorfingToPointClick() {}
