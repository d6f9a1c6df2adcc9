#pragma once
// The laser output window "Лазерный выход": the devices found (IDN units by
// scan, Ether Dream DACs by their broadcasts, a running JACK server), the
// chosen one with what is known about it, the optimiser's settings, the JACK
// options, the arm toggle, the big stop button, the live counters and a
// reconnect after a lost link. Non-modal, transient for the main window,
// created once and hidden when closed. Output is disarmed at every start; the
// settings come back from the program's own settings file. A device is used
// only once the user picked it in the list; the one picked last time is picked
// again (still disarmed) only when that very device answers. Every number
// field takes effect only as a whole value (see WholeValueField); while armed,
// a larger zone or a point rate more than twice or half the one in effect
// asks first.
#include "devices/ether_dream_discovery.h"
#include "devices/idn_discovery.h"
#include "devices/jack_driver.h"
#include "devices/output_stage.h"
#include "ui/toolkit/controls.h"
#include "ui/windows/whole_value_field.h"

#include <QWidget>

#include <chrono>
#include <memory>
#include <vector>

class QComboBox;
class QListWidget;
class QLineEdit;
class QSocketNotifier;
class QTimer;

// The kinds of device the list shows.
enum class LaserDeviceKind { None, Idn, EtherDream, Jack };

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
    void SpeedButtonReconnectClick();
    void JackOptionChange(); // any of the JACK options or connections
    void EditJackServerChange();
    // Reads the Ether Dream broadcasts waiting (the socket notifier calls it).
    void EtherDreamBroadcasts();
    // Listens for Ether Dream broadcasts on this port (7654 unless a test asks otherwise).
    bool ListenEtherDream(uint16_t port);

    OutputStage& stage() { return stage_; }
    const std::vector<IdnDevice>& devices() const { return devices_; }
    // Scan targets: the broadcast addresses (when on) and the added addresses.
    std::vector<UdpAddress> scanTargets() const;
    // The settings in effect: the fields' whole values, never a half-typed text.
    OptimiserSettings optimiserSettings() const;
    // The whole value in effect of one of the window's number fields.
    int valueInEffect(const TSpinEdit* field) const;
    JackOutputOptions jackOptions() const;
    const EtherDreamListener& etherDreamListener() const { return etherDream_; }
    const JackServerInfo& jackServer() const { return jack_; }
    LaserDeviceKind chosenKind() const { return chosenKind_; }
    const JackCounters& jackCounters() const { return *jackCounters_; }
    int scanWaitMs = 300;
    // A DAC silent this long leaves the list (it broadcasts once a second).
    std::chrono::milliseconds etherDreamForgetAfter{5000};

    QListWidget* ListBoxDevices = nullptr;
    QListWidget* ListBoxAddresses = nullptr;
    QLineEdit* EditAddress = nullptr;
    TSpeedButton *SpeedButtonAddAddress = nullptr, *SpeedButtonScan = nullptr, *SpeedButtonStop = nullptr;
    TCheckBox *CheckBoxBroadcast = nullptr, *CheckBoxArm = nullptr;
    QLabel *LabelDevice = nullptr, *LabelSent = nullptr, *LabelLinkState = nullptr, *LabelScan = nullptr;
    // Why the value typed into a field was refused (empty when none is).
    QLabel* LabelFieldHint = nullptr;
    TSpinEdit *SpinEditPointRate = nullptr, *SpinEditScanSize = nullptr, *SpinEditZoneLeft = nullptr,
              *SpinEditZoneRight = nullptr, *SpinEditZoneBottom = nullptr, *SpinEditZoneTop = nullptr,
              *SpinEditBrightness = nullptr, *SpinEditColourDelay = nullptr, *SpinEditLitStep = nullptr,
              *SpinEditBlankStep = nullptr, *SpinEditAnchors = nullptr, *SpinEditDwell = nullptr,
              *SpinEditCornerAngle = nullptr;
    QTimer* TimerLaserStatus = nullptr;
    // Runs while DACs are listed, so that one falling silent leaves the list
    // though no other broadcast arrives.
    QTimer* TimerEtherDream = nullptr;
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void loadSettings();
    void saveSettings() const;
    // The number fields kept in the program's settings, with their keys.
    std::vector<std::pair<TSpinEdit*, const char*>> storedFields() const;
    void showState();
    void showDevices();
    // Makes every number field take effect only whole (laser_output_fields.cpp).
    void watchFields();
    // The judge of the optimiser's fields: a crossing zone is refused; while
    // armed, a larger zone or a point rate changed more than twofold asks first.
    WholeValueField::Verdict judgeOptimiser(const TSpinEdit* field, int value);
    void showRefusals();
    // The device picked last time, kept by what identifies it: its unit ID and
    // service, its MAC, or the JACK server's name (laser_output_pick.cpp).
    void rememberChoice() const;
    void pickRemembered();
    // The parts for Ether Dream and JACK (laser_output_dacs.cpp).
    void buildDeviceBox();
    void loadDacSettings();
    void saveDacSettings() const;
    void probeJack();
    void fillJackPorts();
    QString chosenLine() const;
    QString chosenDetails() const;
    const EtherDreamDac* chosenDac() const;
    std::unique_ptr<LaserDriver> makeDriver(QString& why);

    OutputStage stage_;
    std::vector<IdnDevice> devices_;
    int chosen_ = -1; // the IDN device, when chosenKind_ is Idn
    LaserDeviceKind chosenKind_ = LaserDeviceKind::None;
    std::array<uint8_t, 6> chosenMac_{}; // the Ether Dream DAC, when chosenKind_ is EtherDream
    // The list's rows: the kind and the index in its own list.
    std::vector<std::pair<LaserDeviceKind, int>> rows_;
    EtherDreamListener etherDream_;
    QSocketNotifier* etherDreamNotifier_ = nullptr;
    JackServerInfo jack_;
    std::shared_ptr<JackCounters> jackCounters_ = std::make_shared<JackCounters>();
    bool linkLost_ = false; // the last stream ended by a failure: reconnect offered
    // The device picked in the last session until it answers or the user picks another.
    QString rememberedKind_, rememberedId_;
    QString jackServer_; // the server's name in effect (the field's text once finished)
    bool loading_ = false;
    uint64_t serial_ = 0;
};

extern TLaserOutputForm* LaserOutputForm;

// The UDP port a new window hears Ether Dream broadcasts on: 7654, where the
// DACs send them. The tests set 0 (a free port nobody broadcasts to), so that
// no test ever lists, or arms, a DAC of the network it runs on.
extern uint16_t EtherDreamListenPort;

// An IDN device as the list shows it: name, address, service.
QString IdnDeviceLine(const IdnDevice& d);

// The stop key of every window: Pause, which no other command uses.
inline constexpr int LaserStopKey = Qt::Key_Pause;
// Catches the stop key before any window or dialog sees it (installed on the application).
void InstallLaserStopKey();
void RemoveLaserStopKey();
