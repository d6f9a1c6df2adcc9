// The main window follows the show document: every command says what it
// changed, and the views redraw from that one notification.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/effects_area.h"
#include "ui/main_window/figure_area.h"
#include "ui/toolkit/bound_controls.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/window_gl_form.h"

#include <algorithm>
#include <array>

void TBaseForm::followDocument()
{
    connect(&Document(), &ShowDocument::changed, this, &TBaseForm::ShowDocumentChange);
}

void TBaseForm::ShowDocumentChange(const ShowChanges& what)
{
    UndoHistory& history = ShowHistory();
    const bool stepApplied = history.appliedSteps() != seenAppliedSteps_;
    seenAppliedSteps_ = history.appliedSteps();
    if (stepApplied && history.lastAppliedSettings())
        ShowRestoredSettings();
    else if (what.has(ShowPart::Settings))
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
    // A bound control's slot changes nothing the strip shows; a replaced block may.
    const bool wholeBlock = what.has(ShowPart::Settings) && what.firstSlot > what.lastSlot;
    if (what.has(ShowPart::Current))
        ReturnStripControls(); // the frame bar and the panels, then the strip
    else if (what.has(ShowPart::Frames) || wholeBlock)
        FullCinema();
    if (what.parts == ShowChanges::everything().parts && WindowGLForm)
        WindowGLForm->forceRedraw(); // a change of everything (a refresh) draws the simulator anew
    if (what.has(ShowPart::History))
        ShowUndoState();
    disableControlsWithoutOperation(); // what may run now may have changed with any part
}

void TBaseForm::ShowRestoredSettings()
{
    // The controls show the settings an undo or redo put back; what they write
    // back while they follow neither replaces the restored bytes nor makes a step.
    const UndoHistory::Quiet quiet(ShowHistory());
    std::array<int32_t, SettingsSlotCount> restored;
    std::copy_n(SettingsBlock, SettingsSlotCount, restored.begin());
    ReturnAllScroll();
    if (FormTools)
        FormTools->ReturnTools();
    std::copy(restored.begin(), restored.end(), SettingsBlock);
    figures_->showKind();
}

// The views of each part; the areas refine them.
void TBaseForm::ReturnChangedControls(const ShowChanges& what)
{
    // A replaced block (no slots said) is synchronised as after a load; the
    // controls of changed slots only show their values: no command runs.
    if (what.firstSlot > what.lastSlot) {
        ReturnAllScroll();
    } else {
        Bindings->showSlots(what);
        effects_->showSlots(what);
        figures_->showSlots(what);
    }
    if (FormTools)
        FormTools->ReturnChangedControls(what);
}

// ShowRangeFields: base_form_ranges.cpp; ShowClipboardState: base_form_frames.cpp.

void TBaseForm::ShowChoices()
{
    if (FormTools)
        FormTools->ShowChoices();
}
