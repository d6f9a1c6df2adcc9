#pragma once
// The Options window: editing steps, settings-file switches and behaviour switches.
#include "ui/controls.h"

#include <QWidget>

class TFormTools : public QWidget {
    Q_OBJECT
public:
    explicit TFormTools(QWidget* parent = nullptr);
    void ReturnTools();

    TCheckBox* CheckBoxInsertKadr = nullptr;      // "+ Кадр при вставке"
    TCheckBox* CheckBoxRepeat = nullptr;          // "Повтор без конца"
    TCheckBox* CheckBoxSpringCopyGroup = nullptr; // "К новому Кадру при копировании "
};

extern TFormTools* FormTools;
