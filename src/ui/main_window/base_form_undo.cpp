// Undo and redo (edit.undo, edit.redo: document/edit_commands.cpp) as the
// window shows them: the undo button, "Вернуть" and "Повторить" with the hints
// that name their steps, following the history.
#include "document/command_table.h"
#include "edit/undo_history.h"
#include "ui/main_window/base_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

void TBaseForm::buildUndo()
{
    // The hints name the step that the item takes back or does again.
    if (auto* menu = qobject_cast<QMenu*>(action(QStringLiteral("itemRedo"))->parent()))
        menu->setToolTipsVisible(true);
    ShowUndoState();
}

void TBaseForm::ShowUndoState()
{
    UndoHistory& h = ShowHistory();
    const auto named = [](const char* format, const char* name, int count) {
        return QCoreApplication::translate("TBaseForm", format)
            .arg(QCoreApplication::translate("TBaseForm", name).trimmed())
            .arg(count);
    };
    QAction* undo = action(QStringLiteral("N65"));
    QAction* redo = action(QStringLiteral("itemRedo"));
    const QString undoHint = h.undoName() ? named(QT_TR_NOOP("Вернуть: %1 (шагов: %2)"), h.undoName(), h.undoCount())
                                          : tr("Вернуть");
    const QString redoHint = h.redoName() ? named(QT_TR_NOOP("Повторить: %1 (шагов: %2)"), h.redoName(), h.redoCount())
                                          : tr("Повторить");
    undo->setToolTip(undoHint);
    undo->setStatusTip(h.undoName() ? undoHint : QString());
    redo->setToolTip(redoHint);
    redo->setStatusTip(h.redoName() ? redoHint : QString());
    // Their enabled state is their commands' (disableControlsWithoutOperation).
    SpeedButtonUndo->setToolTip(h.undoName() ? undoHint : tr("Вернуть прежнее состояние "));
}

void TBaseForm::SpeedButtonUndoClick()
{
    Commands().run(QStringLiteral("edit.undo"));
}

void TBaseForm::itemRedoClick()
{
    Commands().run(QStringLiteral("edit.redo"));
}
