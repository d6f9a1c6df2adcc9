#pragma once
// The laser output window "Лазерный выход": a view of the program's laser
// outputs (LaserOutputs, which keep the devices, the pick, arm and stop) that
// forwards the user's choices to them. It shows the devices found (IDN units
// by scan, Ether Dream DACs by their broadcasts, a running JACK server), the
// chosen one with what is known about it, the optimiser's settings, the JACK
// options, the arm toggle, the big stop button, the live counters and a
// reconnect after a lost link. Non-modal, transient for the main window,
// created once and hidden when closed. Its settings come back from the
// program's own settings file. Every number field takes effect only as a whole
// value (see WholeValueField); while armed, a larger zone or a point rate more
// than twice or half the one in effect asks first.
#include "ui/program_windows.h"
#include "devices/laser_outputs.h"
#include "devices/test_pattern.h"
#include "ui/toolkit/controls.h"
#include "ui/windows/whole_value_field.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QListWidget;
class QLineEdit;
class QTimer;

class TLaserOutputForm : public QWidget {
    Q_OBJECT
public:
    explicit TLaserOutputForm(LaserOutputs& outputs, QWidget* parent = nullptr);
    ~TLaserOutputForm() override;

    // The effects tick's hand-over: copies the output frame when armed (nothing otherwise).
    void HandOverFrame(const int32_t* usbBuffer, const PointAttr* usbAttr);
    // Disarms at once (the stop button, a signal).
    void StopOutput();

    void SpeedButtonScanClick();
    void SpeedButtonAddAddressClick();
    void CheckBoxBroadcastClick();
    void CheckBoxArmClick();
    void SpeedButtonStopClick();
    void ListBoxDevicesChange();
    void OptimiserChange(); // any of the optimiser's fields
    void TimerLaserStatusTimer();
    void SpeedButtonReconnectClick();
    void JackOptionChange(); // any of the JACK options or connections
    void EditJackServerChange();
    // Reads the Ether Dream broadcasts waiting (the outputs' socket notifier does it by itself).
    void EtherDreamBroadcasts();
    // Listens for Ether Dream broadcasts on another port (the program listens on 7654).
    bool ListenEtherDream(uint16_t port);

    LaserOutputs& outputs() const { return outputs_; }
    // Scan targets: the broadcast addresses (when on) and the added addresses.
    std::vector<UdpAddress> scanTargets() const;
    // The settings in effect: the fields' whole values, never a half-typed text.
    OptimiserSettings optimiserSettings() const;
    // The whole value in effect of one of the window's number fields.
    int valueInEffect(const TSpinEdit* field) const;
    JackOutputOptions jackOptions() const;

    QListWidget* ListBoxDevices = nullptr;
    QListWidget* ListBoxAddresses = nullptr;
    QLineEdit* EditAddress = nullptr;
    TSpeedButton *SpeedButtonAddAddress = nullptr, *SpeedButtonScan = nullptr, *SpeedButtonStop = nullptr;
    TCheckBox *CheckBoxBroadcast = nullptr, *CheckBoxArm = nullptr;
    TCheckBox* CheckBoxArmFromOutside = nullptr; // "Разрешить включение извне"
    QLabel *LabelDevice = nullptr, *LabelSent = nullptr, *LabelLinkState = nullptr, *LabelScan = nullptr;
    // Why the value typed into a field was refused (empty when none is).
    QLabel* LabelFieldHint = nullptr;
    TSpinEdit *SpinEditPointRate = nullptr, *SpinEditScanSize = nullptr, *SpinEditZoneLeft = nullptr,
              *SpinEditZoneRight = nullptr, *SpinEditZoneBottom = nullptr, *SpinEditZoneTop = nullptr,
              *SpinEditBrightness = nullptr, *SpinEditColourDelay = nullptr, *SpinEditLitStep = nullptr,
              *SpinEditBlankStep = nullptr, *SpinEditAnchors = nullptr, *SpinEditDwell = nullptr,
              *SpinEditCornerAngle = nullptr;
    QTimer* TimerLaserStatus = nullptr;
    // The chosen device's details and the reconnect after a lost link.
    QLabel* LabelDeviceInfo = nullptr;
    TSpeedButton* SpeedButtonReconnect = nullptr;
    // JACK: the server's name, the axes, the scale of each port, the colour
    // mode, and the playback port each of ours goes to.
    QLineEdit* EditJackServer = nullptr;
    TCheckBox *CheckBoxJackSwap = nullptr, *CheckBoxJackInvertX = nullptr, *CheckBoxJackInvertY = nullptr,
              *CheckBoxJackOnOff = nullptr;
    std::array<TSpinEdit*, JackChannels> SpinEditJackScale{};
    std::array<QComboBox*, JackChannels> ComboBoxJackPort{};
    // Further outputs, the test pattern, the corners and the blind zones (laser_output_geometry.cpp).
    QListWidget *ListBoxOutputs = nullptr, *ListBoxBlindZones = nullptr;
    TSpeedButton *SpeedButtonAddOutput = nullptr, *SpeedButtonRemoveOutput = nullptr,
                 *SpeedButtonOutputProfile = nullptr, *SpeedButtonAddBlindZone = nullptr,
                 *SpeedButtonRemoveBlindZone = nullptr;
    TCheckBox *CheckBoxOutputArm = nullptr, *CheckBoxTestPattern = nullptr;
    QComboBox *ComboBoxTestPatternRate = nullptr, *ComboBoxOutputDevice = nullptr;
    // Bottom left X, Y, bottom right X, Y, top right, top left.
    std::array<TSpinEdit*, 8> SpinEditCorner{};
    QLineEdit* EditBlindZone = nullptr;
    TSpinEdit* SpinEditBlindDim = nullptr;
    QLabel* LabelGeometryHint = nullptr;
    // The picture of the output: corners dragged, blind zones, the scanners' trace.
    class TOutputPicture* OutputPicture = nullptr;
    TCheckBox* CheckBoxScannerView = nullptr;
    TSpinEdit *SpinEditScannerSettling = nullptr, *SpinEditScannerDamping = nullptr;
    // The part of the show drawn: left, right, bottom, top in percent (Y up).
    TCheckBox* CheckBoxWholeArea = nullptr;
    std::array<TSpinEdit*, 4> SpinEditArea{};
    QTimer* TimerPicture = nullptr;
    // Blind zones drawn with the mouse on the picture, and the grid warp: on or
    // off, its kind, points on each side, and one point typed (column and row
    // from the bottom left, then where it is drawn).
    TCheckBox *CheckBoxDrawBlindZone = nullptr, *CheckBoxWarp = nullptr;
    QComboBox* ComboBoxWarpKind = nullptr;
    TSpinEdit *SpinEditWarpSize = nullptr, *SpinEditWarpColumn = nullptr, *SpinEditWarpRow = nullptr,
              *SpinEditWarpX = nullptr, *SpinEditWarpY = nullptr;
    void SpeedButtonAddOutputClick();
    void SpeedButtonRemoveOutputClick();
    void CheckBoxOutputArmClick();
    void SpeedButtonOutputProfileClick();
    void SpeedButtonAddBlindZoneClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void loadSettings();
    void saveSettings() const;
    // The number fields kept in the program's settings, with their keys, in
    // the order of their table (laser_output_bindings.h).
    std::vector<std::pair<TSpinEdit*, const char*>> storedFields() const;
    void showState();
    void showDevices();
    void showArmed(bool armed);
    // Makes every number field take effect only whole (laser_output_fields.cpp).
    void watchFields();
    // The judge of the optimiser's fields: a crossing zone is refused; while
    // armed, a larger zone or a point rate changed more than twofold asks first.
    WholeValueField::Verdict judgeOptimiser(const TSpinEdit* field, int value);
    void showRefusals();
    QString refusalText(ArmRefusal why) const;
    // The parts for Ether Dream and JACK (laser_output_dacs.cpp).
    void buildDeviceBox();
    void loadDacSettings();
    void saveDacSettings() const;
    void fillJackPorts();
    QString chosenLine() const;
    void buildGeometryBox();
    void addGeometry(OptimiserSettings& s) const;
    // The corners with one field at a new value (none: the values in effect).
    Corners cornersInEffect(const TSpinEdit* field, int value) const;
    WholeValueField::Verdict judgeCorner(const TSpinEdit* field, int value);
    WholeValueField::Verdict judgeArea(const TSpinEdit* field, int value);
    void showBlindZones();
    void showOutputs();
    void takeDroppedCorners(const Corners& corners);
    void refreshPicture();
    void buildWarpControls();
    // The grid of the size and kind chosen, resting when it had another size.
    void warpChanged();
    // The typed point's fields show the grid's point chosen.
    void showWarpNode();
    void takeWarpNode();
    // The corners, the blind zones and the scanners' tuning kept in the program's settings.
    void loadGeometrySettings();
    void saveGeometrySettings() const;
    QString chosenDetails() const;
    // A USB DAC's row: its kind, socket and names, and what it said of itself when picked.
    QString usbDacLine(const UsbDac& dac) const;

    LaserOutputs& outputs_;
    // The list's rows: the kind and the index in its own list.
    std::vector<std::pair<LaserDeviceKind, int>> rows_;
    bool loading_ = false;
    std::vector<BlindZone> blindZones_;
    GridWarp warp_;
    bool showingWarp_ = false;
    bool droppingCorners_ = false;
};


// The UDP port the program's outputs hear Ether Dream broadcasts on: 7654,
// where the DACs send them. The tests set 0 (a free port nobody broadcasts
// to), so that no test ever lists, or arms, a DAC of the network it runs on.
extern uint16_t EtherDreamListenPort;

// An IDN device as the list shows it: name, address, service.
QString IdnDeviceLine(const IdnDevice& d);

// The stop key of every window: Pause, which no other command uses.
inline constexpr int LaserStopKey = Qt::Key_Pause;
// Catches the stop key before any window or dialog sees it (installed on the
// application) and stops these outputs.
void InstallLaserStopKey(LaserOutputs& outputs);
void RemoveLaserStopKey();
