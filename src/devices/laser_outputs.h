#pragma once
// The program's laser output without a window: the devices found (IDN units by
// scan, Ether Dream DACs by their broadcasts, a running JACK server), the one
// the user picked, the output stage with its arm and stop, and the lost link.
// One object per program; the laser output window shows it and forwards the
// user's choices, and anything else that may arm, stop or choose (a key, a
// signal, later a cue grid) goes to it directly.
//
// Output starts disarmed. A device is used only once it was picked; the one
// picked in the last session (kept in the program's settings by its unit ID
// and service, its MAC, or the JACK server's name) is picked again, still
// disarmed, only when that very device answers. Arming needs a pick; every
// stop, a device change and a lost link end with blanked points and the
// driver's close. The frame comes as plain points the window's thread hands
// over: nothing here reads the store.
#include "devices/ether_dream_discovery.h"
#include "devices/idn_discovery.h"
#include "devices/jack_driver.h"
#include "devices/lasercube_driver.h"
#include "devices/output_stage.h"
#include "devices/usb_bus_watch.h"
#include "devices/usb_dac_discovery.h"

#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

// The kinds of device the list shows.
enum class LaserDeviceKind { None, Idn, EtherDream, Jack, UsbDac, LaserCube };

// Why arming was refused.
enum class ArmRefusal { None, NoDevice, DacSilent, NoJack };

// An output beside the main one: its device, its profile, its stage.
struct FurtherOutput {
    LaserDeviceKind kind = LaserDeviceKind::None;
    IdnDevice idn;                 // when kind is Idn
    std::array<uint8_t, 6> mac{};  // when kind is EtherDream
    UsbDac usb{};                  // when kind is UsbDac
    LaserCubeDevice cube;          // when kind is LaserCube
    OptimiserSettings settings;
    OutputStage stage;
    std::shared_ptr<JackCounters> jackCounters = std::make_shared<JackCounters>();
    bool lost = false;
    QString lostBecause;
};

class LaserOutputs : public QObject {
    Q_OBJECT
public:
    // Listens for Ether Dream broadcasts on this port (0: a free port nobody broadcasts to).
    explicit LaserOutputs(uint16_t etherDreamPort, QObject* parent = nullptr);
    ~LaserOutputs() override;

    // ----- Discovery -----
    // Asks each target for IDN units (waits up to scanWaitMs), asks the JACK
    // server and reads the broadcasts waiting. The IDN device in use stays
    // picked when found again; when it is gone the output stops.
    IdnScanResult scan(const std::vector<UdpAddress>& targets);
    // Reads which USB DACs (Helios, LaserDock) are on the bus now, without
    // opening any; true when the list changed. An output streaming to a DAC
    // that is gone ends with its link lost ("... отключён"); the others draw on.
    bool readUsbBus();
    // While on, the bus is read again whenever a USB device comes or goes
    // (libusb's hot-plug callbacks, or once a second where it has none): the
    // window turns it on while it is shown.
    void watchUsbBus(bool on, bool polling = false);
    const UsbBusWatch& usbBusWatch() const { return *usbWatch_; }
    // What a USB DAC said of itself when it was picked (a Helios's name and firmware).
    UsbDacIdentity usbIdentity(const UsbDac& dac) const;
    // Listens for Ether Dream broadcasts on another port; false when it is taken.
    bool listenEtherDream(uint16_t port);
    // Reads the Ether Dream broadcasts waiting and forgets the DACs silent
    // for etherDreamForgetAfter (the socket and a timer call it).
    void readBroadcasts();
    // The JACK server's name (empty: the default); asks the server at once.
    void setJackServer(const QString& name);
    int scanWaitMs = 300;
    // A DAC silent this long leaves the list (it broadcasts once a second).
    std::chrono::milliseconds etherDreamForgetAfter{5000};

    const std::vector<IdnDevice>& idnDevices() const { return devices_; }
    const std::vector<UsbDac>& usbDacs() const { return usbDacs_; }
    // LaserCubes that answered the last scan.
    const std::vector<LaserCubeDevice>& laserCubes() const { return cubes_; }
    const EtherDreamListener& etherDreamListener() const { return etherDream_; }
    const QString& jackServer() const { return jackServer_; }
    const JackServerInfo& jackServerInfo() const { return jack_; }
    // True while DACs are listed: a timer forgets the one that falls silent.
    bool watchesForSilence() const;

    // ----- The pick -----
    // Picks the device at this index of its kind's list, or none (a forget);
    // an index not in the list picks none. A change first stops the output.
    // False when nothing changed.
    bool pick(LaserDeviceKind kind, int index);
    void forget() { pick(LaserDeviceKind::None, -1); }
    LaserDeviceKind chosenKind() const { return chosenKind_; }
    // The IDN device picked (-1 otherwise).
    int chosenIdn() const { return chosenKind_ == LaserDeviceKind::Idn ? chosen_ : -1; }
    const std::array<uint8_t, 6>& chosenMac() const { return chosenMac_; }
    // The USB DAC picked (by kind and socket) and the LaserCube picked (by address).
    const UsbDac& chosenUsb() const { return chosenUsb_; }
    uint32_t chosenCubeIp() const { return chosenCube_; }
    // The DAC picked, while it is heard; null otherwise.
    const EtherDreamDac* chosenDac() const;

    // ----- The output -----
    // Both take effect at once, also while armed (JACK's from the next arm).
    void setSettings(const OptimiserSettings& s);
    const OptimiserSettings& settings() const { return settings_; }
    void setJackOptions(const JackOutputOptions& o) { jackOptions_ = o; }
    // Arms the picked device; ArmRefusal::None when it runs.
    ArmRefusal arm();
    // Disarms at once: blanked points, the close.
    void stop();
    // Arms the same device again after a lost link.
    ArmRefusal reconnect();
    bool armed() const { return stage_.armed(); }
    // Turns a failed stream into a stop with the link lost (a timer calls it
    // while armed); true when it did.
    bool checkLink();
    bool linkLost() const { return linkLost_; }
    const QString& lostBecause() const { return lostBecause_; }
    // The window's thread hands over the points of the moment (nothing while disarmed).
    void handOver(int count, const int32_t* xy, const PointAttr* attr);
    const OutputStage& stage() const { return stage_; }
    OutputStage& stage() { return stage_; }
    const JackCounters& jackCounters() const { return *jackCounters_; }

    // ----- Further outputs, beside the one picked above -----
    // Each drives a device of its own with its own profile (point rate, steps,
    // anchors, dwell, colour delay, brightness, area, correction, blind zones),
    // its own arm and its own thread; stop() stops them all. A lost or slow
    // device stops only its own output.
    // Adds an output for the device at this index of its kind's list, disarmed;
    // its number (1, 2, ...), or 0 when there is no such device or another
    // output drives it already.
    int addOutput(LaserDeviceKind kind, int index);
    // Stops and removes output n (1 .. furtherOutputs()); false when there is none.
    bool removeOutput(int n);
    int furtherOutputs() const { return int(further_.size()); }
    // The profile of output n, taking effect at once, also while armed.
    void setOutputSettings(int n, const OptimiserSettings& s);
    OptimiserSettings outputSettings(int n) const;
    ArmRefusal armOutput(int n);
    void disarmOutput(int n);
    bool outputArmed(int n) const;
    LaserDeviceKind outputKind(int n) const;
    // Whether output n stopped because its link was lost, and why.
    bool outputLost(int n) const;
    QString outputLostBecause(int n) const;
    // The stage of output n, null when there is none.
    const OutputStage* outputStage(int n) const;
    // True when the main output or a further one streams.
    bool anyArmed() const;
    // The stage of output n, 0 the main one; null when there is none.
    OutputStage* stageOf(int n);

Q_SIGNALS:
    // The lists or the pick changed.
    void devicesChanged();
    // The picked DAC told its status again (the lists are as they were).
    void chosenStatusChanged();
    void armedChanged(bool armed);
    // The link failed (linkLost()) or its counters moved.
    void linkStateChanged();

private:
    void listsChanged();
    void rememberChoice() const;
    void pickRemembered();
    // The further outputs kept in the program's settings (each by what
    // identifies its device, with its profile), and added again, disarmed,
    // when that very device answers (laser_outputs_pick.cpp).
    void rememberFurther() const;
    void addRememberedFurther();
    std::unique_ptr<LaserDriver> makeDriver(ArmRefusal& why);
    std::unique_ptr<LaserDriver> makeFurtherDriver(FurtherOutput& out, ArmRefusal& why);
    FurtherOutput* further(int n) const;
    bool checkFurtherLinks();
    // Stops the further IDN outputs whose unit the last scan did not find.
    void forgetLostFurther();
    void stopFurther();
    void stopMain();
    void handOverFurther(int count, const int32_t* xy, const PointAttr* attr);
    bool drivenByFurther(LaserDeviceKind kind, int index) const;
    void probeJack();
    void endPulledUsbOutputs();
    void identifyChosenUsb();

    OutputStage stage_;
    OptimiserSettings settings_;
    JackOutputOptions jackOptions_;
    std::vector<IdnDevice> devices_;
    int chosen_ = -1; // the IDN device, when chosenKind_ is Idn
    LaserDeviceKind chosenKind_ = LaserDeviceKind::None;
    std::array<uint8_t, 6> chosenMac_{}; // the Ether Dream DAC, when chosenKind_ is EtherDream
    UsbDac chosenUsb_{};                 // when chosenKind_ is UsbDac
    uint32_t chosenCube_ = 0;            // the LaserCube's IP, when chosenKind_ is LaserCube
    std::vector<UsbDac> usbDacs_;
    UsbBusWatch* usbWatch_ = nullptr;
    std::map<QString, UsbDacIdentity> usbIdentities_; // by socket, while the DAC stays in it
    std::vector<LaserCubeDevice> cubes_;
    EtherDreamListener etherDream_;
    QSocketNotifier* etherDreamNotifier_ = nullptr;
    QTimer* forgetTimer_ = nullptr;
    QTimer* linkTimer_ = nullptr;
    JackServerInfo jack_;
    QString jackServer_;
    std::shared_ptr<JackCounters> jackCounters_ = std::make_shared<JackCounters>();
    bool linkLost_ = false;
    QString lostBecause_;
    // The device picked in the last session until it answers or the user picks another.
    QString rememberedKind_, rememberedId_;
    uint64_t serial_ = 0;
    std::vector<std::unique_ptr<FurtherOutput>> further_;
    // Further outputs of the last session not found again yet: identity, profile.
    std::vector<std::pair<QString, QString>> rememberedFurther_;
};
