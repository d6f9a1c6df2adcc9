// The figure page: figure kinds, parameter bars and the animated figure.
#include "core/store.h"
#include "ui/base_form.h"

void TBaseForm::buildFigures() {}
void TBaseForm::FigureGreate() {}
void TBaseForm::GreateDinamicFigura() {}
void TBaseForm::SaveDinamicFigura() {}
void TBaseForm::LoadDinamicFigura() {}
void TBaseForm::SpeedButtonOffallClick() {}
void TBaseForm::ReturnFigureControls() {}
