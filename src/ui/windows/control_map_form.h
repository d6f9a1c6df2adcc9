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

    QTableWidget* TableMappings = nullptr;
    QComboBox* ComboTarget = nullptr;
    QSpinBox* SpinPage = nullptr;
    QSpinBox* SpinPad = nullptr;
    QSpinBox* SpinLow = nullptr;
    QSpinBox* SpinHigh = nullptr;
    QPushButton* ButtonLearn = nullptr;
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

private:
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
