// New, Open and Save as for shows; saving and inserting single frames. The
// bodies are the commands' (document/file_commands.cpp); the window's host
// answers their questions with its dialogs (base_form_host.cpp).
#include "document/command_table.h"
#include "document/show_document.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/form_tools.h"

void TBaseForm::SpeedButtonNewTapeClick()
{
    Commands().run(QStringLiteral("show.new"));
}

void TBaseForm::SpeedButtonLoadTapeClick()
{
    Commands().run(QStringLiteral("show.open"));
}

void TBaseForm::SpeedButtonSaveAsTapeClick()
{
    SaveTapeAs();
}

bool TBaseForm::SaveTapeAs()
{
    return Commands().run(QStringLiteral("show.saveAs"));
}

void TBaseForm::SpeedButtonSavePicClick()
{
    Commands().run(QStringLiteral("frame.save"));
}

void TBaseForm::SpeedButtonOpenInsertKadrClick()
{
    // "+ Кадр при вставке" of the options window is the document's choice.
    if (FormTools && FormTools->CheckBoxInsertKadr)
        Document().setChoice(ShowChoice::InsertKadr, FormTools->CheckBoxInsertKadr->isChecked());
    Commands().run(QStringLiteral("frame.openInsert"));
}
