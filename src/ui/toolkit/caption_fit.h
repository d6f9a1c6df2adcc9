#pragma once
// Gives every caption of a window the width its text needs in the font in use:
// labels, buttons with a caption, check boxes, radio buttons and group boxes
// placed by geometry grow to the right; a radio button in a group's layout
// widens its group. Used under a translation whose texts are longer than the
// Russian the windows were laid out for.
class QWidget;

int CaptionWidthNeeded(QWidget* control); // 0 for a control without a caption
void FitCaptionsToTexts(QWidget* root);
