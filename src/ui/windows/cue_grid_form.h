#pragma once
// The cue grid window ("Пульт"): the pads of one page with their names and
// keys, lit while their cue plays; the pages; the master and the blackout;
// the grid's file; and the OSC server's port, switch and state, with the
// permission to arm the laser from outside (off at every start).
#include <QWidget>

#include <vector>

class LaserOutputs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QSlider;
class QTimer;
class QToolButton;

class TCueGridForm : public QWidget {
    Q_OBJECT
public:
    // Registers the output's arm and stop commands on outputs.
    explicit TCueGridForm(LaserOutputs& outputs, QWidget* parent = nullptr);
    ~TCueGridForm() override;

    int page() const { return page_; }
    void showPage(int page); // 1 .. 8
    QToolButton* pad(int n) const { return pads_[size_t(n - 1)]; }
    // The menu a right click on pad n opens (built anew each time).
    QMenu* padMenu(int n);

    // Starts or stops the OSC server as the switch and the fields say.
    void applyOsc();

private:
    void showPads();
    void showPad(int n);
    void showOscState();

    int page_ = 1;
    std::vector<QToolButton*> pageButtons_;
    std::vector<QToolButton*> pads_;
    QSlider* master_ = nullptr;
    QLabel* masterLabel_ = nullptr;
    QToolButton* blackout_ = nullptr;
    QCheckBox* oscOn_ = nullptr;
    QSpinBox* oscPort_ = nullptr;
    QLineEdit* oscAddress_ = nullptr;
    QLabel* oscState_ = nullptr;
    QCheckBox* armFromOutside_ = nullptr;
    QMenu* menu_ = nullptr;
};

// The program's cue grid window (made with the other windows; null before and after).
extern TCueGridForm* CueGridForm;
