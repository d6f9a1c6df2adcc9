// Undo, redo and refresh: they change the store through the show's history and
// say what the step held, so that every view redraws from `changed`.
#include "core/store.h"
#include "document/command_list.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"

#include <QCoreApplication>

namespace {
// What the step just undone or redone put back: its frames, LastKadr and
// CurrentKadr (kept with every step), the settings block when it held it, and
// the show's modified state, which follows the store.
void NoteAppliedStep(UndoHistory& h)
{
    ShowChanges what;
    what.add(ShowPart::Frames).add(ShowPart::Current).add(ShowPart::Modified);
    if (h.lastAppliedFirstKadr() <= h.lastAppliedLastKadr())
        what.addKadrs(h.lastAppliedFirstKadr(), h.lastAppliedLastKadr());
    if (h.lastAppliedSettings())
        what.addSlots(0, SettingsSlotCount - 1);
    TapeToMade(ClampKadr(CurrentKadr)); // the output frame is the current frame as the store now holds it
    Document().note(what);
}
} // namespace

void RegisterEditCommands(CommandTable& table)
{
    table.setRun(
        QStringLiteral("edit.undo"),
        [](const CommandArgs&) {
            UndoHistory& h = Document().history();
            if (!h.undo())
                return false;
            NoteAppliedStep(h);
            return true;
        },
        [] { return Document().history().undoCount() > 0; });
    table.setRun(
        QStringLiteral("edit.redo"),
        [](const CommandArgs&) {
            UndoHistory& h = Document().history();
            if (!h.redo())
                return false;
            NoteAppliedStep(h);
            return true;
        },
        [] { return Document().history().redoCount() > 0; });
    // "Обновить экран": the show's last frame reaches the current one (a step
    // when it moved), and every view shows the store again.
    table.setRun(QStringLiteral("view.refresh"), [](const CommandArgs&) {
        {
            UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Обновить экран "));
            if (CurrentKadr > LastKadr)
                LastKadr = ClampKadr(CurrentKadr);
        }
        TapeToMade(ClampKadr(CurrentKadr));
        Document().note(ShowChanges::everything());
        return true;
    });
}
