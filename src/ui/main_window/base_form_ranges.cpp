// Frame ranges, the geometric frame transforms and morphing: the range fields
// and the splines group are the tape area's (tape_area.*); the window's
// handlers run the range.* commands (document/range_commands.cpp).
#include "core/store.h"
#include "document/command_table.h"
#include "document/range_fields.h"
#include "document/show_document.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/status_area.h"
#include "ui/main_window/strip_area.h"
#include "ui/main_window/tape_area.h"

// Builds the tape area and turns the range buttons, the strip's menu items and the range fields
// into calls on it or into commands run by id. Data also flows back: ShowRangeFields puts the
// document's range into the fields. Nearly all handlers only name a command and ignore its result.
// buildRanges has to come first, because the field handlers use tape_ without a null check.
void TBaseForm::buildRanges()
{
    tape_ = std::make_unique<TTapeArea>(TabSheetCinema);
}

// ----- the range fields -----

void TBaseForm::ShowRangeFields()
{
    tape_->showRange(Document().range());
    // LastKadr is an index counted from 0, so a show of 50 frames passes 49.
    status_->showFinish(LastKadr);
}

void TBaseForm::SpinEditCrossBeginChange()
{
    // Only the field's identity is passed on, not its value. PaintBoxCinemaMouseDown fills the
    // same field with k + 1, so frame index 0 stands there as 1.
    tape_->fieldChanged(TTapeArea::Begin);
}

void TBaseForm::SpinEditCrossFinishChange()
{
    tape_->fieldChanged(TTapeArea::Finish);
}

void TBaseForm::NormalizaciaSpinEditCross()
{
    // Declared before the call so that the batch spans the whole normalisation and closes when the
    // handler returns.
    ShowDocument::Batch batch(Document());
    NormalizeRange();
}

// ----- range commands -----

void TBaseForm::SpeedButtonSwapBegEndClick()
{
    Commands().run(QStringLiteral("range.reverse"));
}

void TBaseForm::SpeedButtonCopyGroupClick()
{
    // Unlike the other range buttons, this one also sets the frame bar to CurrentKadr, and only if
    // the command reports success.
    RunMovingTapeBar("range.copy");
}

void TBaseForm::PopurMarkStartClick()
{
    // The argument is the frame the strip reports as pointed at, which need not be the current
    // one.
    Commands().run(QStringLiteral("strip.markStart"), {strip_->pointedKadr()});
}

void TBaseForm::PopurMarkFinishClick()
{
    Commands().run(QStringLiteral("strip.markFinish"), {strip_->pointedKadr()});
}

void TBaseForm::popurLastKadrClick()
{
    // A left press in the right third of a cell's top band runs this same command with a frame
    // index counted from 0.
    Commands().run(QStringLiteral("strip.setLast"), {strip_->pointedKadr()});
}

void TBaseForm::itemRepaintKadrClick()
{
    Commands().run(QStringLiteral("frame.repaint"));
}

// ----- transforms of the current frame -----

void TBaseForm::SpeedButtonMirrorGorClick()
{
    Commands().run(QStringLiteral("range.mirrorHorizontal"));
}

void TBaseForm::SpeedButtonMirrorVertClick()
{
    Commands().run(QStringLiteral("range.mirrorVertical"));
}

void TBaseForm::SpeedButtonRotateTapeClick()
{
    Commands().run(QStringLiteral("range.rotate90"));
}

void TBaseForm::SpeedButtonKadrBolseClick()
{
    Commands().run(QStringLiteral("range.bigger"));
}

void TBaseForm::SpeedButtonKadrMeneeClick()
{
    Commands().run(QStringLiteral("range.smaller"));
}

void TBaseForm::SpeedButtonSdvigLeftClick()
{
    Commands().run(QStringLiteral("range.shiftLeft"));
}

void TBaseForm::SpeedButtonSdvigRgtClick()
{
    Commands().run(QStringLiteral("range.shiftRight"));
}

void TBaseForm::SpeedButtonSdvigUpClick()
{
    Commands().run(QStringLiteral("range.shiftUp"));
}

void TBaseForm::SpeedButtonSdvigDownClick()
{
    Commands().run(QStringLiteral("range.shiftDown"));
}

// ----- morphing (a refusal is told by the window's command host) -----

void TBaseForm::SpeedButtonMorfingLinearClick()
{
    Commands().run(QStringLiteral("range.morphLinear"));
}

void TBaseForm::SpeedButtonMorfingGorClick()
{
    Commands().run(QStringLiteral("range.morphHorizontal"));
}

void TBaseForm::SpeedButtonMorfingVerticalClick()
{
    Commands().run(QStringLiteral("range.morphVertical"));
}

void TBaseForm::SpeedButtonMorfingToPointClick()
{
    Commands().run(QStringLiteral("range.morphToPoint"));
}
