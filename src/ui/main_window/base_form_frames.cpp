// Frame clipboard and the whole-frame commands: the handlers run the frame.*
// commands (document/frame_commands.cpp); the views follow the document.
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "ui/main_window/base_form.h"

#include <QAction>

void TBaseForm::ShowClipboardState()
{
    const bool filled = Document().clipboardFilled();
    for (QAction* item : {action(QStringLiteral("N28")), action(QStringLiteral("N29"))})
        item->setEnabled(filled);
    SpeedButtonPasteKadr->setEnabled(filled);
    SpeedButtonPasteKadrInsert->setEnabled(filled);
    if (const std::optional<int>& k = Document().clipboardSource()) {
        SpeedButtonPasteKadr->setToolTip(tr("Текущий кадр будет заменен на кадр %1").arg(*k + 1));
        SpeedButtonPasteKadrInsert->setToolTip(tr("Перед этим кадром будет вставлен кадр %1").arg(*k + 1));
    } else {
        SpeedButtonPasteKadr->setToolTip(tr("Заменить кадр из буфера "));
        SpeedButtonPasteKadrInsert->setToolTip(tr("Вставить кадр из буфера"));
    }
}

void TBaseForm::CopyKadr(int k)
{
    Commands().run(QStringLiteral("frame.copy"), {k});
}

void TBaseForm::SpeedButtonCopyKadrToBuffClick()
{
    Commands().run(QStringLiteral("frame.copy"));
}

void TBaseForm::PasteKadr(int k)
{
    Commands().run(QStringLiteral("frame.paste"), {k});
}

void TBaseForm::SpeedButtonPasteKadrClick()
{
    Commands().run(QStringLiteral("frame.paste"));
}

void TBaseForm::SpeedButtonPasteKadrInsertClick()
{
    Commands().run(QStringLiteral("frame.pasteInsert"));
}

void TBaseForm::SpeedButtonDoubleKadrClick()
{
    Commands().run(QStringLiteral("frame.duplicate"));
}

void TBaseForm::SpeedButtonCutKadrClick()
{
    Commands().run(QStringLiteral("frame.cut"));
}

void TBaseForm::SpeedButtonClearKadrClick()
{
    Commands().run(QStringLiteral("frame.clear"));
}

void TBaseForm::SpeedButtonDelkadrClick()
{
    Commands().run(QStringLiteral("frame.delete"));
}

void TBaseForm::SpeedButtonDelUpMaxClick()
{
    Commands().run(QStringLiteral("show.clearBeyondLast"));
}
