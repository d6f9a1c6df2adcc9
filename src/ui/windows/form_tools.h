#pragma once
// The Options window: editing steps of the frame transforms, the settings-file
// switches and the behaviour switches read by other commands. A small
// non-modal window, created once and hidden again when closed.
//
// Five controls show settings slots and three the document's choices, all
// bound controls (document/control_bindings.h): a change runs the control's
// value command, and ReturnTools refills the controls from the slots (at
// creation, on every activation and from SpeedButtonUpDate). Refilling runs
// the commands of the controls whose value actually changes, which normalises
// those slots.
#include "document/show_changes.h"
#include "ui/toolkit/controls.h"
#include "ui/program_windows.h" // FormTools

#include <QWidget>

class QCloseEvent;
class QEvent;
class TBoundControls;

// The three device information texts shown at the bottom of the window while
// no laser output device is connected.
extern const QString DeviceText;       // "Device? "
extern const QString SerialNumberText; // "Nomber? "
extern const QString DeviceTypeText;   // "TipFTDI? "

class TFormTools : public QWidget {
    Q_OBJECT
public:
    explicit TFormTools(QWidget* parent = nullptr);

    // Fills the window from the settings slots 200 .. 204 and the device texts.
    void ReturnTools();
    // The connected output device's name, address and type, or the three texts.
    void ShowDeviceLabels();
    void FormActivate();
    // The controls of changed slots, and the choices, show their values.
    void ReturnChangedControls(const ShowChanges& what);
    void ShowChoices();
    void SpeedButtonUpDateClick();
    void ScrollBarLevelRotateChange();
    void ScrollBarSizeToolChange();
    void ScrollBarSdwigsChange();
    void CheckBoxLoadINIClick();
    void CheckBoxSaveINIClick();
    // Keeps the interface language for the next start: as the system, Russian or English.
    void RadioGroupLanguageClick();

    QGroupBox* GroupBoxtools = nullptr; // "Опции и установки "
    TSpeedButton* SpeedButtonUpDate = nullptr;

    QLabel* LabelUgolPov = nullptr;
    TScrollBar* ScrollBarLevelRotate = nullptr; // slot 202, 0 .. 255
    QLabel* LabelSizeTL = nullptr;
    TScrollBar* ScrollBarSizeTool = nullptr;    // slot 203, 1 .. 100
    QLabel* LabelSdvigTool = nullptr;
    TScrollBar* ScrollBarSdwigs = nullptr;      // slot 204, 1 .. 100

    // Controls that nothing reads.
    TCheckBox* CheckBox1 = nullptr;             // "Стоп перед границей"
    QLabel* Label4 = nullptr;                   // "при сдвиге"
    TSpeedButton* SpeedButtonLenGMaxAll = nullptr;
    QLabel* LabelLengKadr = nullptr;            // "Leng"
    TCheckBox* CheckBoxLengKadr = nullptr;
    TScrollBar* ScrollBarAllLengKadr = nullptr; // 1 .. 2000

    // The document's choices, shown and set here.
    TCheckBox* CheckBoxInsertKadr = nullptr;      // "+ Кадр при вставке"
    TCheckBox* CheckBoxRepeat = nullptr;          // "Повтор без конца"
    TCheckBox* CheckBoxSpringCopyGroup = nullptr; // "К новому Кадру при копировании "

    TCheckBox* CheckBoxLoadINI = nullptr; // slot 200
    TCheckBox* CheckBoxSaveINI = nullptr; // slot 201

    QLabel* LabAllDevise = nullptr;
    QLabel* LabSerialNomber = nullptr;
    QLabel* LabTipFtdi = nullptr;

    TRadioGroup* RadioGroupLanguage = nullptr; // the program's own settings, "language"

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showStepLabels();
    TBoundControls* bindings_ = nullptr;
};
