/*
 * Builds a tool window with three check boxes in one column. The boxes appear in the order they
 * are added to the layout, and ReturnTools is called last, when all of them exist.
 */
#include "ui/form_tools.h"

#include <QVBoxLayout>

TFormTools* FormTools = nullptr;

// Qt::Window makes this a window of its own even with a parent, which still deletes it.
TFormTools::TFormTools(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormTools"));
    setWindowTitle(QStringLiteral("FormTools"));
    auto* layout = new QVBoxLayout(this);
    CheckBoxInsertKadr = new TCheckBox(QStringLiteral("CheckBoxInsertKadr"), QStringLiteral("+ Кадр при вставке"), false, this);
    CheckBoxRepeat = new TCheckBox(QStringLiteral("CheckBoxRepeat"), QStringLiteral("Повтор без конца"), true, this);
    CheckBoxSpringCopyGroup = new TCheckBox(QStringLiteral("CheckBoxSpringCopyGroup"),
                                            QStringLiteral("К новому Кадру при копировании "), true, this);
    layout->addWidget(CheckBoxInsertKadr);
    layout->addWidget(CheckBoxRepeat);
    layout->addWidget(CheckBoxSpringCopyGroup);
    ReturnTools();
}

void TFormTools::ReturnTools()
{
}
