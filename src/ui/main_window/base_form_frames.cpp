// Frame clipboard and the whole-frame commands; each one that changes the show
// is one step of the undo history.
//
// Frames stay inside the store (0 .. 999): insertion and duplication are refused
// when the show already reaches the last frame of the store (nothing changes), a
// frame that an insertion would push past the store is one past the show's end
// and is dropped, and the commands that address a single frame do nothing when
// that frame lies outside the store.
#include "core/store.h"
#include "edit/frame_ops.h"
#include "edit/undo_history.h"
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
    UndoStep step(QT_TR_NOOP("Заменить"));
    step.kadr(k);
    RaiseLastToCurrent();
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
    UndoStep step(QT_TR_NOOP("Вставить"));
    RaiseLastToCurrent();
    ++LastKadr;
    step.kadrs(CurrentKadr, int64_t(LastKadr) + 1); // frames C .. L move up by one
    MoveKadrsUp(CurrentKadr, LastKadr);
    ClipboardToKadr(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonDoubleKadrClick()
{
    // Both the show and the copy of the current frame must stay inside the store.
    if (CurrentKadr < 0 || LastKadr >= MaxKadrIndex || CurrentKadr >= MaxKadrIndex)
        return;
    UndoStep step(QT_TR_NOOP("Дублировать кадр"));
    ++LastKadr;
    step.kadrs(CurrentKadr, int64_t(LastKadr) + 1); // frames C .. L move up by one
    MoveKadrsUp(CurrentKadr, LastKadr);
    ++CurrentKadr;
    ScrollBarTape->setPosition(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonCutKadrClick()
{
    if (!InStore(CurrentKadr))
        return;
    UndoStep step(QT_TR_NOOP("Вырезать"));
    RaiseLastToCurrent();
    EnablePasting();
    KadrToClipboard(CurrentKadr);
    if (CurrentKadr <= 1)
        return; // the first two frames are copied but never removed
    step.kadrs(CurrentKadr, LastKadr);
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
    UndoStep step(QT_TR_NOOP("Очистить"));
    step.kadr(CurrentKadr);
    RaiseLastToCurrent();
    ClearKadrPoints(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonDelkadrClick()
{
    if (LastKadr < 1 || CurrentKadr < 0 || CurrentKadr > MaxKadrIndex)
        return; // a show of one frame keeps it
    UndoStep step(QT_TR_NOOP("Удалить"));
    RaiseLastToCurrent();
    step.kadrs(CurrentKadr, LastKadr);
    MoveKadrsDown(CurrentKadr, LastKadr);
    --LastKadr;
    if (CurrentKadr > LastKadr)
        CurrentKadr = LastKadr;
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::SpeedButtonDelUpMaxClick()
{
    UndoStep step(QT_TR_NOOP("Очистить всю ленту дальше последнего кадра "));
    RaiseLastToCurrent();
    step.kadrs(int64_t(LastKadr) + 1, MaxKadrIndex).spare();
    ClearBeyondLastKadr();
    FullCinema();
}
