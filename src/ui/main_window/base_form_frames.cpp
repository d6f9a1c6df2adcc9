// Frame clipboard, undo and the whole-frame commands.
//
// Frames stay inside the store (0 .. 999): insertion and duplication are refused
// when the show already reaches the last frame of the store (nothing changes), a
// frame that an insertion would push past the store is one past the show's end
// and is dropped, and the commands that address a single frame do nothing when
// that frame lies outside the store.
#include "core/store.h"
#include "edit/frame_ops.h"
#include "ui/main_window/base_form.h"

#include <QAction>

#include <algorithm>

namespace {
constexpr bool InStore(int64_t k) { return k >= 0 && k <= MaxKadrIndex; }

// The show's last frame raised to the current one, kept inside the store.
void RaiseLastToCurrent()
{
    if (CurrentKadr > LastKadr)
        LastKadr = ClampKadr(CurrentKadr);
}
} // namespace

void TBaseForm::ToUndo()
{
    RaiseLastToCurrent();
    SpeedButtonUndo->setEnabled(true);
    SnapshotFramesToUndo();
}

void TBaseForm::SpeedButtonUndoClick()
{
    if (!UndoSnapshotTaken())
        return; // nothing to go back to yet: the undo copy is not a state of the show
    SpeedButtonUndo->setEnabled(false);
    RestoreFramesFromUndo();
    FullCinema(); // the strip, its labels and the panels show the restored frames at once
}

void TBaseForm::EnablePasting()
{
    for (QAction* item : {action(QStringLiteral("N28")), action(QStringLiteral("N29"))})
        item->setEnabled(true);
    SpeedButtonPasteKadr->setEnabled(true);
    SpeedButtonPasteKadrInsert->setEnabled(true);
}

void TBaseForm::CopyKadr(int k)
{
    if (!InStore(k))
        return;
    RaiseLastToCurrent();
    EnablePasting();
    KadrToClipboard(k);
    SpeedButtonPasteKadr->setToolTip(tr("Текущий кадр будет заменен на кадр %1").arg(k + 1));
    SpeedButtonPasteKadrInsert->setToolTip(tr("Перед этим кадром будет вставлен кадр %1").arg(k + 1));
}

void TBaseForm::SpeedButtonCopyKadrToBuffClick()
{
    CopyKadr(CurrentKadr);
}

void TBaseForm::PasteKadr(int k)
{
    if (!InStore(k))
        return;
    ToUndo();
    ClipboardToKadr(k);
    FullCinema();
}

void TBaseForm::SpeedButtonPasteKadrClick()
{
    PasteKadr(CurrentKadr);
}

void TBaseForm::SpeedButtonPasteKadrInsertClick()
{
    // The show, raised to the current frame, must have room for one more frame.
    if (CurrentKadr < 0 || std::max(LastKadr, CurrentKadr) >= MaxKadrIndex)
        return;
    ToUndo();
    ++LastKadr;
    MoveKadrsUp(CurrentKadr, LastKadr);
    ClipboardToKadr(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonDoubleKadrClick()
{
    // Both the show and the copy of the current frame must stay inside the store.
    if (CurrentKadr < 0 || LastKadr >= MaxKadrIndex || CurrentKadr >= MaxKadrIndex)
        return;
    ++LastKadr;
    MoveKadrsUp(CurrentKadr, LastKadr);
    ++CurrentKadr;
    ScrollBarTape->setPosition(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonCutKadrClick()
{
    if (!InStore(CurrentKadr))
        return;
    ToUndo();
    EnablePasting();
    KadrToClipboard(CurrentKadr);
    if (CurrentKadr <= 1)
        return; // the first two frames are copied but never removed
    MoveKadrsDown(CurrentKadr, LastKadr);
    --LastKadr;
    if (CurrentKadr > LastKadr)
        CurrentKadr = LastKadr;
    FullCinema();
}

void TBaseForm::SpeedButtonClearKadrClick()
{
    if (!InStore(CurrentKadr))
        return;
    ToUndo();
    ClearKadrPoints(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonDelkadrClick()
{
    if (LastKadr < 1 || CurrentKadr < 0 || CurrentKadr > MaxKadrIndex)
        return; // a show of one frame keeps it
    ToUndo();
    MoveKadrsDown(CurrentKadr, LastKadr);
    --LastKadr;
    if (CurrentKadr > LastKadr)
        CurrentKadr = LastKadr;
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonDelUpMaxClick()
{
    ToUndo();
    ClearBeyondLastKadr();
    FullCinema();
}
