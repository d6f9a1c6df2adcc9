#pragma once
// The control map's window: the mappings from MIDI notes and controls and
// DMX channels to pads, controls and commands, listed, edited, deleted and
// learnt (pick a target, press "Обучить", move the control); the DMX input
// (Art-Net and sACN on a local address), the fixture patch (universe and start
// address) and MIDI through JACK. Opened from the main menu ("window.controlMap").
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
struct ControlTarget;

class TControlMapForm : public QWidget {
    Q_OBJECT
public:
    explicit TControlMapForm(QWidget* parent = nullptr);
    // The inputs end with the window (at the program's end).
    ~TControlMapForm() override;

    QTableWidget* TableMappings = nullptr;
    QComboBox* ComboTarget = nullptr;
    QSpinBox* SpinPage = nullptr;
    QSpinBox* SpinPad = nullptr;
    QSpinBox* SpinLow = nullptr;
    QSpinBox* SpinHigh = nullptr;
    QPushButton* ButtonLearn = nullptr;
    // While down, a click on a bar or tool button of the program picks it as
    // the target and starts learning (the click does nothing else).
    QPushButton* ButtonPickByClick = nullptr;
    QPushButton* ButtonApply = nullptr;
    QPushButton* ButtonDelete = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonOpen = nullptr;
    QLabel* LabelStatus = nullptr;
    QCheckBox* CheckDmx = nullptr;
    QLineEdit* EditDmxAddress = nullptr;
    QCheckBox* CheckFixture = nullptr;
    QSpinBox* SpinUniverse = nullptr;
    QSpinBox* SpinStart = nullptr;
    QCheckBox* CheckMidi = nullptr;
    QCheckBox* CheckAllowArming = nullptr; // off at every start

    // The target the picker and its fields show.
    ControlTarget pickedTarget() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pickControl(QWidget* clicked);
    void restoreSettings();
    void fillTargets();
    void refreshTable();
    void pickedChanged();
    void learnClicked(bool on);
    void applyClicked();
    void deleteClicked();
    void saveClicked();
    void openClicked();
    void dmxToggled(bool on);
    void fixtureChanged();
    void midiToggled(bool on);
};

// Shows the window (made the first time, owned by `parent`).
void ShowControlMapWindow(QWidget* parent);
