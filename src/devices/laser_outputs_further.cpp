// The outputs beside the main one: each its own device, profile, arm and
// thread (its OutputStage); the stop and the hand-over reach them all.
#include "devices/laser_outputs.h"

#include "devices/ether_dream_driver.h"
#include "devices/idn_driver.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

// Runs the outputs beside the main one, held in further_ and addressed by position plus one: 1
// reads element 0, and a number outside the list gives null. Adding copies the device's identity
// out of the lists and saves it; arming builds a driver from that copy and gives it to the
// output's own stage. An armed stage takes the frames handed over until a stop, a failed link or a
// scan that misses its IDN unit disarms it. The link timer is shared with the main output.
FurtherOutput* LaserOutputs::further(int n) const
{
    return n >= 1 && n <= int(further_.size()) ? further_[std::size_t(n - 1)].get() : nullptr;
}

// Expects an index already checked against the kind's list, since it is used here without a bounds
// test. JACK ignores the index, so the further outputs hold at most one JACK output.
bool LaserOutputs::drivenByFurther(LaserDeviceKind kind, int index) const
{
    for (const auto& f : further_) {
        if (f->kind != kind)
            continue;
        if (kind == LaserDeviceKind::Jack)
            return true;
        if (kind == LaserDeviceKind::Idn && f->idn == devices_[std::size_t(index)])
            return true;
        if (kind == LaserDeviceKind::EtherDream && f->mac == etherDream_.dacs()[std::size_t(index)].info.mac)
            return true;
        if (kind == LaserDeviceKind::UsbDac && f->usb == usbDacs_[std::size_t(index)])
            return true;
        if (kind == LaserDeviceKind::LaserCube && f->cube.address.ip == cubes_[std::size_t(index)].address.ip)
            return true;
    }
    return false;
}

int LaserOutputs::addOutput(LaserDeviceKind kind, int index)
{
    auto out = std::make_unique<FurtherOutput>();
    out->kind = kind;
    switch (kind) {
    case LaserDeviceKind::None: return 0;
    case LaserDeviceKind::Idn:
        // chosenIdn() is -1 unless the main output uses an IDN device; negative indexes are
        // refused first, so the last test matches only the main output's own unit.
        if (index < 0 || index >= int(devices_.size()) || index == chosenIdn())
            return 0;
        out->idn = devices_[std::size_t(index)];
        break;
    case LaserDeviceKind::EtherDream:
        if (index < 0 || index >= int(etherDream_.dacs().size()))
            return 0;
        out->mac = etherDream_.dacs()[std::size_t(index)].info.mac;
        if (chosenKind_ == LaserDeviceKind::EtherDream && chosenMac_ == out->mac)
            return 0;
        break;
    case LaserDeviceKind::Jack:
        if (chosenKind_ == LaserDeviceKind::Jack)
            return 0;
        break;
    case LaserDeviceKind::UsbDac:
        if (index < 0 || index >= int(usbDacs_.size()))
            return 0;
        out->usb = usbDacs_[std::size_t(index)];
        if (chosenKind_ == LaserDeviceKind::UsbDac && chosenUsb_ == out->usb)
            return 0;
        break;
    case LaserDeviceKind::LaserCube:
        if (index < 0 || index >= int(cubes_.size()))
            return 0;
        out->cube = cubes_[std::size_t(index)];
        if (chosenKind_ == LaserDeviceKind::LaserCube && chosenCube_ == out->cube.address.ip)
            return 0;
        break;
    }
    if (drivenByFurther(kind, index))
        return 0;
    out->settings = settings_; // starts from the main output's profile
    further_.push_back(std::move(out));
    rememberFurther();
    Q_EMIT devicesChanged();
    // With two outputs present the new one gets number 3.
    return int(further_.size());
}

bool LaserOutputs::removeOutput(int n)
{
    FurtherOutput* f = further(n);
    if (!f)
        return false;
    f->stage.disarm();
    // The outputs behind it move down by one: after removing 1 of 3, the former 2 is 1, so a
    // number kept from before means another output.
    further_.erase(further_.begin() + (n - 1));
    rememberFurther();
    Q_EMIT devicesChanged();
    return true;
}

void LaserOutputs::setOutputSettings(int n, const OptimiserSettings& s)
{
    if (FurtherOutput* f = further(n)) {
        // Kept here as well as in the stage, because this copy is the one saved and the one
        // armOutput hands to the stage again.
        f->settings = s;
        f->stage.setSettings(s);
        rememberFurther();
    }
}

OptimiserSettings LaserOutputs::outputSettings(int n) const
{
    const FurtherOutput* f = further(n);
    return f ? f->settings : OptimiserSettings{};
}

std::unique_ptr<LaserDriver> LaserOutputs::makeFurtherDriver(FurtherOutput& out, ArmRefusal& why)
{
    switch (out.kind) {
    case LaserDeviceKind::None: break;
    case LaserDeviceKind::Idn: return std::make_unique<IdnDriver>(out.idn);
    case LaserDeviceKind::EtherDream:
        // Looked up anew by MAC, so the driver gets the entry listed now, and a DAC gone from the
        // list refuses the arm.
        for (const EtherDreamDac& d : etherDream_.dacs())
            if (d.info.mac == out.mac)
                return std::make_unique<EtherDreamDriver>(d);
        why = ArmRefusal::DacSilent;
        return nullptr;
    case LaserDeviceKind::UsbDac:
        for (const UsbDac& d : usbDacs_)
            if (d == out.usb)
                return MakeUsbDacDriver(d);
        why = ArmRefusal::DacSilent;
        return nullptr;
    case LaserDeviceKind::LaserCube: return std::make_unique<LaserCubeDriver>(out.cube);
    case LaserDeviceKind::Jack:
#ifdef ORV_HAVE_JACK
    {
        JackOutputOptions o = jackOptions_;
        o.server = jackServer_.toStdString();
        // A smaller frame is raised to JackTimedFramePoints and a larger one stays; o is a copy,
        // so the main output's options don't change.
        o.timedFramePoints = std::max(o.timedFramePoints, JackTimedFramePoints);
        out.jackCounters = std::make_shared<JackCounters>();
        return std::make_unique<JackDriver>(o, out.jackCounters);
    }
#else
        why = ArmRefusal::NoJack;
        return nullptr;
#endif
    }
    why = ArmRefusal::NoDevice;
    return nullptr;
}

ArmRefusal LaserOutputs::armOutput(int n)
{
    FurtherOutput* f = further(n);
    if (!f)
        return ArmRefusal::NoDevice;
    if (f->stage.armed())
        return ArmRefusal::None;
    ArmRefusal why = ArmRefusal::NoDevice;
    // Made before the lost flag is cleared, so a refused arm keeps the reason of the earlier lost
    // link.
    std::unique_ptr<LaserDriver> driver = makeFurtherDriver(*f, why);
    if (!driver)
        return why;
    f->lost = false;
    f->lostBecause.clear();
    f->stage.setSettings(f->settings);
    f->stage.arm(std::move(driver));
    linkTimer_->start();
    Q_EMIT linkStateChanged();
    return ArmRefusal::None;
}

void LaserOutputs::disarmOutput(int n)
{
    if (FurtherOutput* f = further(n); f && f->stage.armed()) {
        f->stage.disarm();
        if (!anyArmed())
            linkTimer_->stop();
        Q_EMIT linkStateChanged();
    }
}

bool LaserOutputs::outputArmed(int n) const
{
    const FurtherOutput* f = further(n);
    return f && f->stage.armed();
}

LaserDeviceKind LaserOutputs::outputKind(int n) const
{
    const FurtherOutput* f = further(n);
    return f ? f->kind : LaserDeviceKind::None;
}

bool LaserOutputs::outputLost(int n) const
{
    const FurtherOutput* f = further(n);
    return f && f->lost;
}

QString LaserOutputs::outputLostBecause(int n) const
{
    const FurtherOutput* f = further(n);
    return f ? f->lostBecause : QString();
}

const OutputStage* LaserOutputs::outputStage(int n) const
{
    const FurtherOutput* f = further(n);
    // Points into the output itself, so it must not be kept past the removeOutput that erases it.
    return f ? &f->stage : nullptr;
}

bool LaserOutputs::anyArmed() const
{
    return stage_.armed() ||
           std::any_of(further_.begin(), further_.end(), [](const auto& f) { return f->stage.armed(); });
}

bool LaserOutputs::checkFurtherLinks()
{
    bool lost = false;
    for (const auto& f : further_)
        if (f->stage.armed() && f->stage.state() == LinkState::Failed) {
            // The reason is copied before the disarm. The loop then goes on, so several links that
            // failed together are handled in one pass, and each output stays in the list to be
            // armed again.
            f->lostBecause = f->stage.failure();
            f->lost = true;
            f->stage.disarm();
            lost = true;
        }
    return lost;
}

void LaserOutputs::stopFurther()
{
    stage_.requestStop(); // every output is told before any is waited for
    for (const auto& f : further_)
        f->stage.requestStop();
    for (const auto& f : further_)
        f->stage.disarm();
}

void LaserOutputs::handOverFurther(int count, const int32_t* xy, const PointAttr* attr)
{
    for (const auto& f : further_) {
        if (!f->stage.armed())
            continue;
        OutputFrame& frame = f->stage.frameToFill();
        // A negative count becomes 0 and points past OutputFramePoints are dropped. xy holds
        // pairs, so 5 points copy 10 coordinates and 5 attributes.
        frame.count = std::clamp(count, 0, OutputFramePoints);
        std::copy(xy, xy + 2 * frame.count, frame.xy.begin());
        std::copy(attr, attr + frame.count, frame.attr.begin());
        // The counter is shared, so two armed outputs given the same points get different serials,
        // such as 7 and 8.
        frame.serial = ++serial_;
        f->stage.publishFrame();
    }
}

void LaserOutputs::forgetLostFurther()
{
    for (const auto& f : further_) {
        if (f->kind != LaserDeviceKind::Idn || std::find(devices_.begin(), devices_.end(), f->idn) != devices_.end())
            continue;
        // Only an output that was streaming is marked lost; a disarmed one whose unit is missing
        // stays listed as it was.
        if (f->stage.armed()) {
            f->stage.disarm();
            f->lost = true;
            f->lostBecause = QCoreApplication::translate("LaserOutputs", "Устройство IDN больше не отвечает");
        }
    }
}

OutputStage* LaserOutputs::stageOf(int n)
{
    if (n == 0)
        return &stage_;
    FurtherOutput* out = further(n);
    return out ? &out->stage : nullptr;
}
