// Frame clipboard, undo and the whole-frame commands.
#include "core/store.h"
#include "ui/base_form.h"

void TBaseForm::ToUndo() {}
void TBaseForm::SpeedButtonUndoClick() {}
// The parameter has no name because the body does not read it; the signature must still match the
// declaration in TBaseForm.
void TBaseForm::CopyKadr(int) {}
void TBaseForm::SpeedButtonCopyKadrToBuffClick() {}
void TBaseForm::PasteKadr(int) {}
void TBaseForm::SpeedButtonPasteKadrClick() {}
void TBaseForm::SpeedButtonPasteKadrInsertClick() {}
void TBaseForm::SpeedButtonDoubleKadrClick() {}
void TBaseForm::SpeedButtonCutKadrClick() {}
void TBaseForm::SpeedButtonClearKadrClick() {}
void TBaseForm::SpeedButtonDelkadrClick() {}
void TBaseForm::SpeedButtonDelUpMaxClick() {}
