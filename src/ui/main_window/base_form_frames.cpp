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

namespace {
// Replace and insert by the strip (its menu, its keys, its top band) paste
// even before the first copy, as they always have: the empty clipboard. Their
// ids, and the tool-bar buttons and menu items that follow them, wait for a
// copy or a cut.
void Paste(const char* id, const CommandArgs& args = {})
{
    const Command* command = Commands().find(QString::fromLatin1(id));
    ShowDocument::Batch batch(Document());
    command->run(args);
}
} // namespace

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
    Paste("frame.paste", {k});
}

void TBaseForm::SpeedButtonPasteKadrClick()
{
    Paste("frame.paste");
}

void TBaseForm::SpeedButtonPasteKadrInsertClick()
{
    Paste("frame.pasteInsert");
}

void TBaseForm::SpeedButtonDoubleKadrClick()
{
    RunMovingTapeBar("frame.duplicate");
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
