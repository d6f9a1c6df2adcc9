#pragma once
// The timeline window's transport bar: play and stop, the loop (on or off,
// from, to), where the show is, the clock it plays by (the system clock, the
// song through JACK, LTC, MTC or MIDI clock), the JACK port a timecode comes
// from, its offset (seconds or frames) and what the clock is doing. Every
// change runs the player's command by id; a typed value takes effect only
// whole, on Enter or when the field is left.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTimer;

class TTimelineTransport : public QWidget {
    Q_OBJECT
public:
    explicit TTimelineTransport(QWidget* parent = nullptr);

    // Shows the player's state (the position, the clock, the loop) again.
    void showState();
    // Asks the JACK server for the ports the chosen timecode may come from.
    void listPorts();
    // "12:34.567": minutes, seconds and milliseconds.
    static QString PositionText(double seconds);

    QPushButton* ButtonTransportPlay = nullptr;
    QCheckBox* CheckBoxTransportLoop = nullptr;
    QDoubleSpinBox* EditLoopFrom = nullptr;
    QDoubleSpinBox* EditLoopTo = nullptr;
    QLabel* LabelTransportPosition = nullptr;
    QComboBox* ComboClockSource = nullptr;
    QComboBox* ComboClockPort = nullptr;
    QDoubleSpinBox* EditClockOffset = nullptr;
    QComboBox* ComboOffsetUnit = nullptr;
    QLabel* LabelClockState = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void playClicked();
    void loopTaken();
    void sourceChosen();
    void portChosen();
    void offsetTaken();
    void showPlaying(bool playing);

    QTimer* position_ = nullptr; // only while the player plays and the bar is shown
    bool showing_ = false;       // the bar is set from the player: no command
};
