// The main window follows the show document: every command says what it
// changed, and the views redraw from that one notification.
#include "document/show_document.h"
#include "ui/main_window/base_form.h"

void TBaseForm::followDocument()
{
    connect(&Document(), &ShowDocument::changed, this, &TBaseForm::ShowDocumentChange);
}

void TBaseForm::ShowDocumentChange(const ShowChanges& what)
{
    if (what.has(ShowPart::Settings))
        ReturnChangedControls(what);
    if (what.has(ShowPart::Range))
        ShowRangeFields();
    if (what.has(ShowPart::Clipboard))
        ShowClipboardState();
    if (what.has(ShowPart::Choices))
        ShowChoices();
    if (what.has(ShowPart::Colour))
        ShowDrawingColour();
    if (what.has(ShowPart::FileName) || what.has(ShowPart::Modified))
        ShowFileState();
    if (what.has(ShowPart::Frames) || what.has(ShowPart::Current) || what.has(ShowPart::Settings))
        FullCinema();
    if (what.has(ShowPart::History))
        ShowUndoState();
}

// The views of each part; the areas refine them.
void TBaseForm::ReturnChangedControls(const ShowChanges&)
{
    ReturnAllScroll();
}

// ShowRangeFields: base_form_ranges.cpp; ShowClipboardState: base_form_frames.cpp.

void TBaseForm::ShowChoices() {}
