#pragma once
// The laser output window "Лазерный выход": the devices found on the network,
// the chosen one, the optimiser's settings, the arm toggle, the big stop
// button and the live counters. Non-modal, transient for the main window,
// created once and hidden when closed. Output is disarmed at every start; the
// settings come back from the program's own settings file.
#include "devices/idn_discovery.h"
#include "devices/output_stage.h"
#include "ui/toolkit/controls.h"

#include <QWidget>

#include <memory>
#include <vector>

class QListWidget;
class QLineEdit;
class QTimer;

class TLaserOutputForm : public QWidget {
    Q_OBJECT
public:
    explicit TLaserOutputForm(QWidget* parent = nullptr);
    ~TLaserOutputForm() override;

    // The effects tick's hand-over: copies the output frame when armed (nothing otherwise).
    void HandOverFrame(const int32_t* usbBuffer, const PointAttr* usbAttr);
    // Disarms at once (the stop button, the stop key, a signal, a device change).
    void StopOutput();

    void SpeedButtonScanClick();
    void SpeedButtonAddAddressClick();
    void CheckBoxBroadcastClick();
    void CheckBoxArmClick();
    void SpeedButtonStopClick();
    void ListBoxDevicesChange();
    void OptimiserChange(); // any of the optimiser's fields
    void TimerLaserStatusTimer();

    OutputStage& stage() { return stage_; }
    const std::vector<IdnDevice>& devices() const { return devices_; }
    // Scan targets: the broadcast addresses (when on) and the added addresses.
    std::vector<UdpAddress> scanTargets() const;
    OptimiserSettings optimiserSettings() const;
    int scanWaitMs = 300;

    QListWidget* ListBoxDevices = nullptr;
    QListWidget* ListBoxAddresses = nullptr;
    QLineEdit* EditAddress = nullptr;
    TSpeedButton *SpeedButtonAddAddress = nullptr, *SpeedButtonScan = nullptr, *SpeedButtonStop = nullptr;
    TCheckBox *CheckBoxBroadcast = nullptr, *CheckBoxArm = nullptr;
    QLabel *LabelDevice = nullptr, *LabelSent = nullptr, *LabelLinkState = nullptr, *LabelScan = nullptr;
    TSpinEdit *SpinEditPointRate = nullptr, *SpinEditScanSize = nullptr, *SpinEditZoneLeft = nullptr,
              *SpinEditZoneRight = nullptr, *SpinEditZoneBottom = nullptr, *SpinEditZoneTop = nullptr,
              *SpinEditBrightness = nullptr, *SpinEditColourDelay = nullptr, *SpinEditLitStep = nullptr,
              *SpinEditBlankStep = nullptr, *SpinEditAnchors = nullptr, *SpinEditDwell = nullptr,
              *SpinEditCornerAngle = nullptr;
    QTimer* TimerLaserStatus = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadSettings();
    void saveSettings() const;
    void showState();
    void showDevices();

    OutputStage stage_;
    std::vector<IdnDevice> devices_;
    int chosen_ = -1;
    bool loading_ = false;
    uint64_t serial_ = 0;
};

extern TLaserOutputForm* LaserOutputForm;

// The stop key of every window: Pause, which no other command uses.
inline constexpr int LaserStopKey = Qt::Key_Pause;
// Catches the stop key before any window or dialog sees it (installed on the application).
void InstallLaserStopKey();
void RemoveLaserStopKey();
