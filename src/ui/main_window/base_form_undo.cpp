// Undo and redo through the show's history (edit/undo_history.*): the menu
// items, the undo button, their hints, and the reload of the window after a
// step went back or forward.
#include "core/settings_slots.h"
#include "core/store.h"
#include "edit/undo_history.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/form_tools.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>

#include <algorithm>
#include <array>

void TBaseForm::buildUndo()
{
    QAction* redo = action(QStringLiteral("itemRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The hints name the step that the item takes back or does again.
    if (auto* menu = qobject_cast<QMenu*>(redo->parent()))
        menu->setToolTipsVisible(true);
    ShowHistory().changed = [this] { ShowUndoState(); };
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
    redo->setEnabled(h.redoCount() > 0);
    // "Вернуть" stays enabled as it always was; the button follows the history.
    SpeedButtonUndo->setEnabled(h.undoCount() > 0);
    SpeedButtonUndo->setToolTip(h.undoName() ? undoHint : tr("Вернуть прежнее состояние "));
}

void TBaseForm::reloadAfterUndo()
{
    UndoHistory& h = ShowHistory();
    const UndoHistory::Quiet quiet(h);
    if (h.lastAppliedSettings()) {
        // The controls show the restored settings; what they write back while
        // they follow does not replace the restored bytes.
        std::array<int32_t, SettingsSlotCount> restored;
        std::copy_n(SettingsBlock, SettingsSlotCount, restored.begin());
        ReturnAllScroll();
        if (FormTools)
            FormTools->ReturnTools();
        std::copy(restored.begin(), restored.end(), SettingsBlock);
        const int32_t kind = SettingsBlock[Slot::FigureKind];
        (kind >= 1 && kind <= 8 ? FigureKindButtons[size_t(kind)] : SpeedButtonOffMade)->setDown(true);
    }
    TapeToMade(ClampKadr(CurrentKadr));
    ScrollBarTape->setPosition(CurrentKadr);
    FullCinema();
    setWindowModified(ShowModified());
}

void TBaseForm::SpeedButtonUndoClick()
{
    if (ShowHistory().undo())
        reloadAfterUndo();
}

void TBaseForm::itemRedoClick()
{
    if (ShowHistory().redo())
        reloadAfterUndo();
}
