/*
 * Finds laser devices of several kinds, keeps one of them as the main output and passes frames to
 * it and to further outputs. Scans, broadcasts and USB changes refresh the device lists and end in
 * listsChanged(). arm() builds a driver for the chosen device and gives it to the stage, after
 * which handOver() copies frames in. Meanwhile a timer calls checkLink(), which disarms a failed
 * main output and keeps its reason. Further outputs share that timer, so losing one output must
 * not stop it while another is armed.
 */
#include "devices/laser_outputs.h"

#include "core/app_settings.h"
#include "devices/ether_dream_driver.h"
#include "devices/idn_driver.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

namespace {
const QString JackServerKey = QStringLiteral("LaserOutput/jackServer");
} // namespace

// Neither timer starts here: forgetTimer_ runs while an Ether Dream DAC is known, linkTimer_ from
// arm() on. Stored choices are read before listening begins.
LaserOutputs::LaserOutputs(uint16_t etherDreamPort, QObject* parent) : QObject(parent)
{
    forgetTimer_ = new QTimer(this);
    forgetTimer_->setObjectName(QStringLiteral("TimerEtherDream"));
    forgetTimer_->setInterval(250);
    connect(forgetTimer_, &QTimer::timeout, this, &LaserOutputs::readBroadcasts);
    linkTimer_ = new QTimer(this);
    linkTimer_->setObjectName(QStringLiteral("TimerLinkWatch"));
    linkTimer_->setInterval(200);
    connect(linkTimer_, &QTimer::timeout, this, [this] {
        // checkLink() emits linkStateChanged itself when it returns true, so this avoids sending
        // it twice.
        if (!checkLink())
            Q_EMIT linkStateChanged(); // the counters moved
    });
    QSettings& st = AppSettings();
    jackServer_ = st.value(JackServerKey).toString().trimmed();
    rememberedKind_ = st.value(QStringLiteral("LaserOutput/deviceKind")).toString();
    rememberedId_ = st.value(QStringLiteral("LaserOutput/deviceId")).toString();
    const QStringList further = st.value(QStringLiteral("LaserOutput/furtherOutputs")).toStringList();
    const QStringList profiles = st.value(QStringLiteral("LaserOutput/furtherProfiles")).toStringList();
    // The two lists are matched by position; an output without a stored profile gets an empty one.
    for (qsizetype i = 0; i < further.size(); ++i)
        rememberedFurther_.emplace_back(further[i], i < profiles.size() ? profiles[i] : QString());
    usbWatch_ = new UsbBusWatch(this);
    connect(usbWatch_, &UsbBusWatch::changed, this, [this] { readUsbBus(); });
    listenEtherDream(etherDreamPort);
}

LaserOutputs::~LaserOutputs()
{
    // Disarmed directly, not through stopMain(), so the main output ends without an armedChanged
    // signal during destruction.
    stage_.disarm(); // blanked points and the close before the object goes
    stopFurther();
}

// ----- Discovery -----

IdnScanResult LaserOutputs::scan(const std::vector<UdpAddress>& targets)
{
    IdnScanResult result;
    // Without targets the IDN list and the choice in it stay as they were.
    if (!targets.empty()) {
        result = ScanIdn(targets, scanWaitMs);
        // chosen_ is an index into the list about to be replaced, so the device itself is copied
        // and looked up again afterwards. If it did not answer, the main output is stopped.
        const std::optional<IdnDevice> previous =
            chosenIdn() >= 0 ? std::optional<IdnDevice>(devices_[std::size_t(chosen_)]) : std::nullopt;
        devices_ = result.devices;
        chosen_ = -1;
        forgetLostFurther();
        if (previous)
            for (std::size_t i = 0; i < devices_.size(); ++i)
                if (devices_[i] == *previous)
                    chosen_ = int(i);
        if (previous && chosen_ < 0) {
            stopMain();
            chosenKind_ = LaserDeviceKind::None;
        }
    }
    // LaserCubes answer the same targets on their command port.
    cubes_ = ScanLaserCubes(targets, std::max(50, scanWaitMs / 2));
    usbDacs_ = ListUsbDacs();
    probeJack(); // JACK and the Ether Dream broadcasts need no address
    etherDream_.readPending();
    listsChanged();
    return result;
}

bool LaserOutputs::listenEtherDream(uint16_t port)
{
    // The notifier watches the socket's descriptor, so it must go before the socket is closed. If
    // opening then fails, no notifier is left.
    delete etherDreamNotifier_;
    etherDreamNotifier_ = nullptr;
    etherDream_.close();
    if (!etherDream_.open(port))
        return false;
    etherDreamNotifier_ = new QSocketNotifier(etherDream_.fd(), QSocketNotifier::Read, this);
    connect(etherDreamNotifier_, &QSocketNotifier::activated, this, &LaserOutputs::readBroadcasts);
    return true;
}

// Runs on each arriving broadcast and on forgetTimer_, because a DAC that falls silent causes no
// socket event. The timer is settled after forgetting, so it stops with the last DAC.
void LaserOutputs::readBroadcasts()
{
    const bool found = etherDream_.readPending();
    const bool forgot = etherDream_.forget(etherDreamForgetAfter);
    if (etherDream_.dacs().empty())
        forgetTimer_->stop();
    else if (!forgetTimer_->isActive())
        forgetTimer_->start();
    if (found || forgot)
        listsChanged();
    else if (chosenKind_ == LaserDeviceKind::EtherDream)
        Q_EMIT chosenStatusChanged();
}

bool LaserOutputs::readUsbBus()
{
    std::vector<UsbDac> now = ListUsbDacs();
    if (now == usbDacs_)
        return false;
    // Replaced before endPulledUsbOutputs(), which judges what is gone by this list.
    usbDacs_ = std::move(now);
    for (auto it = usbIdentities_.begin(); it != usbIdentities_.end();)
        it = std::any_of(usbDacs_.begin(), usbDacs_.end(), [&](const UsbDac& d) { return d.id.portPath == it->first; })
                 ? std::next(it)
                 : usbIdentities_.erase(it); // another DAC may come into that socket
    endPulledUsbOutputs();
    listsChanged();
    return true;
}

void LaserOutputs::watchUsbBus(bool on, bool polling)
{
    if (on)
        usbWatch_->start(polling);
    else
        usbWatch_->stop();
}

void LaserOutputs::endPulledUsbOutputs()
{
    // It also disarms a failed main output, so the armed() test below passes over it and its own
    // reason is kept.
    checkLink(); // a stream that failed on its own says why in its own words
    const auto gone = [this](const UsbDac& d) {
        return std::find(usbDacs_.begin(), usbDacs_.end(), d) == usbDacs_.end();
    };
    bool ended = false;
    for (const auto& f : further_)
        if (f->kind == LaserDeviceKind::UsbDac && f->stage.armed() && gone(f->usb)) {
            f->stage.disarm();
            f->lost = true;
            f->lostBecause = tr("%1 отключён").arg(f->usb.label());
            ended = true;
        }
    if (chosenKind_ == LaserDeviceKind::UsbDac && stage_.armed() && gone(chosenUsb_)) {
        // The reason and the flag are set before the signals, so a listener that asks at once
        // reads the new state.
        lostBecause_ = tr("%1 отключён").arg(chosenUsb_.label());
        linkLost_ = true;
        stage_.disarm();
        Q_EMIT armedChanged(false);
        ended = true;
    }
    if (!anyArmed())
        linkTimer_->stop();
    if (ended)
        Q_EMIT linkStateChanged();
}

// Gives a default identity for a socket whose DAC has not been identified; it does not ask the
// device.
UsbDacIdentity LaserOutputs::usbIdentity(const UsbDac& dac) const
{
    const auto it = usbIdentities_.find(dac.id.portPath);
    return it == usbIdentities_.end() ? UsbDacIdentity{} : it->second;
}

// Identities are kept per USB socket, so a DAC is asked once while it stays plugged in.
void LaserOutputs::identifyChosenUsb()
{
    if (chosenKind_ != LaserDeviceKind::UsbDac || usbIdentities_.count(chosenUsb_.id.portPath))
        return;
    for (const auto& f : further_)
        if (f->kind == LaserDeviceKind::UsbDac && f->usb == chosenUsb_ && f->stage.armed())
            return; // another output holds it open
    QString error;
    const UsbDacIdentity identity = IdentifyUsbDac(chosenUsb_, error);
    // Only a successful answer is kept, so the next call tries a failed one again.
    if (identity.known)
        usbIdentities_[chosenUsb_.id.portPath] = identity;
}

bool LaserOutputs::watchesForSilence() const
{
    return forgetTimer_->isActive();
}

void LaserOutputs::setJackServer(const QString& name)
{
    jackServer_ = name.trimmed();
    QSettings& st = AppSettings();
    // Stored at once, but makeDriver() reads the name only when a driver is built, so a JACK
    // output takes it up at the next arm().
    st.setValue(JackServerKey, jackServer_);
    st.sync();
    if (chosenKind_ == LaserDeviceKind::Jack)
        rememberChoice();
    probeJack(); // another server: its rate and its ports
    listsChanged();
}

void LaserOutputs::probeJack()
{
#ifdef ORV_HAVE_JACK
    jack_ = ProbeJackServer(jackServer_.toStdString());
#else
    // Built without JACK, the info stays at its defaults: not running, no ports.
    jack_ = {};
#endif
}

void LaserOutputs::listsChanged()
{
    // Remembered outputs are handled before the signal, so listeners see the lists and the choice
    // together.
    pickRemembered();
    addRememberedFurther();
    Q_EMIT devicesChanged();
}

// Searched by MAC address on each call, so a DAC that was forgotten in the meantime gives null.
const EtherDreamDac* LaserOutputs::chosenDac() const
{
    if (chosenKind_ != LaserDeviceKind::EtherDream)
        return nullptr;
    for (const EtherDreamDac& d : etherDream_.dacs())
        if (d.info.mac == chosenMac_)
            return &d;
    return nullptr;
}

// ----- The output -----

void LaserOutputs::setSettings(const OptimiserSettings& s)
{
    // Kept here as well, because arm() hands them to the stage again.
    settings_ = s;
    stage_.setSettings(s);
}

// None means the stage has taken the driver, not that the link is up: the stage opens it on its
// own thread, and a failure there shows up in checkLink(). Arming twice changes nothing.
ArmRefusal LaserOutputs::arm()
{
    if (stage_.armed())
        return ArmRefusal::None;
    ArmRefusal why = ArmRefusal::NoDevice;
    std::unique_ptr<LaserDriver> driver = makeDriver(why);
    // A refusal returns before the lost-link state is cleared, so the earlier reason stays
    // readable.
    if (!driver)
        return why;
    linkLost_ = false;
    lostBecause_.clear();
    stage_.setSettings(settings_);
    stage_.arm(std::move(driver));
    linkTimer_->start();
    Q_EMIT armedChanged(true);
    return ArmRefusal::None;
}

void LaserOutputs::stop()
{
    linkTimer_->stop();
    // Asked before stopFurther(), since afterwards there would be nothing left to tell whether a
    // signal is due.
    const bool further = std::any_of(further_.begin(), further_.end(), [](const auto& f) { return f->stage.armed(); });
    stopFurther();
    if (further)
        Q_EMIT linkStateChanged();
    stopMain();
}

// Stops the main output alone; the link timer keeps running while a further output is armed.
void LaserOutputs::stopMain()
{
    if (!stage_.armed())
        return;
    stage_.disarm();
    if (!anyArmed())
        linkTimer_->stop();
    Q_EMIT armedChanged(false);
}

ArmRefusal LaserOutputs::reconnect()
{
    return chosenKind_ == LaserDeviceKind::None ? ArmRefusal::NoDevice : arm();
}

// Returns true when an output was lost in this call, and has then already emitted linkStateChanged
// once, even if main and further outputs failed together.
bool LaserOutputs::checkLink()
{
    const bool furtherLost = checkFurtherLinks();
    if (stage_.state() != LinkState::Failed || !stage_.armed()) {
        if (!anyArmed())
            linkTimer_->stop();
        if (furtherLost)
            Q_EMIT linkStateChanged();
        return furtherLost;
    }
    // The text is taken before disarm() ends the failed stream.
    lostBecause_ = stage_.failure();
    linkLost_ = true;
    // The main output's lost link stops it alone: the others keep drawing.
    stage_.disarm();
    Q_EMIT armedChanged(false);
    if (!anyArmed())
        linkTimer_->stop();
    Q_EMIT linkStateChanged();
    return true;
}

void LaserOutputs::handOver(int count, const int32_t* xy, const PointAttr* attr)
{
    // Comes before the armed test, because further outputs may draw while the main one is off.
    handOverFurther(count, xy, attr);
    if (!stage_.armed())
        return;
    OutputFrame& f = stage_.frameToFill();
    // A negative count becomes 0 and a larger one is cut to OutputFramePoints. xy holds pairs, so
    // 3 points copy 6 values.
    f.count = std::clamp(count, 0, OutputFramePoints);
    std::copy(xy, xy + 2 * f.count, f.xy.begin());
    std::copy(attr, attr + f.count, f.attr.begin());
    f.serial = ++serial_;
    // The frame must be complete, serial included, before it is published to the output thread.
    stage_.publishFrame();
}

// Each kind is looked up in the current lists, so a device that has vanished since it was picked
// gives a refusal in `why` instead of a driver.
std::unique_ptr<LaserDriver> LaserOutputs::makeDriver(ArmRefusal& why)
{
    switch (chosenKind_) {
    case LaserDeviceKind::None: break;
    case LaserDeviceKind::Idn:
        if (chosen_ >= 0)
            return std::make_unique<IdnDriver>(devices_[std::size_t(chosen_)]);
        break;
    case LaserDeviceKind::EtherDream:
        if (const EtherDreamDac* d = chosenDac())
            return std::make_unique<EtherDreamDriver>(*d);
        why = ArmRefusal::DacSilent;
        return nullptr;
    case LaserDeviceKind::UsbDac:
        for (const UsbDac& d : usbDacs_)
            if (d == chosenUsb_)
                return MakeUsbDacDriver(d);
        why = ArmRefusal::DacSilent; // pulled out since it was picked
        return nullptr;
    case LaserDeviceKind::LaserCube:
        for (const LaserCubeDevice& c : cubes_)
            if (c.address.ip == chosenCube_)
                return std::make_unique<LaserCubeDriver>(c);
        why = ArmRefusal::DacSilent;
        return nullptr;
    case LaserDeviceKind::Jack:
#ifdef ORV_HAVE_JACK
    {
        JackOutputOptions o = jackOptions_;
        o.server = jackServer_.toStdString();
        // Guarantees timed slots even when the options ask for none: 0 becomes 16384, while 20000
        // stays.
        o.timedFramePoints = std::max(o.timedFramePoints, JackTimedFramePoints);
        // Fresh counters for each driver, so its counts start at zero; the shared pointer keeps
        // them readable here after the driver is gone.
        jackCounters_ = std::make_shared<JackCounters>();
        return std::make_unique<JackDriver>(o, jackCounters_);
    }
#else
        why = ArmRefusal::NoJack;
        return nullptr;
#endif
    }
    // Reached with no kind chosen, or with IDN chosen but no device selected.
    why = ArmRefusal::NoDevice;
    return nullptr;
}
