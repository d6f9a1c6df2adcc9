// The device the output uses: the one the user picked, and the one of the last
// session, kept by what identifies it and picked again (disarmed) only when
// that very device answers.
#include "core/app_settings.h"
#include "devices/laser_outputs.h"

namespace {
const QString Group = QStringLiteral("LaserOutput/");
const QString KindIdn = QStringLiteral("idn"), KindEtherDream = QStringLiteral("etherdream"),
              KindJack = QStringLiteral("jack"), KindUsb = QStringLiteral("usb"),
              KindLaserCube = QStringLiteral("lasercube");

QString UsbIdentity(const UsbDac& d)
{
    return (d.kind == UsbDac::Kind::Helios ? QStringLiteral("helios@") : QStringLiteral("laserdock@")) + d.id.portPath;
}

QString IdnIdentity(const IdnDevice& d)
{
    return d.unitId.empty() ? QString()
                            : QString::fromStdString(d.unitId) + QLatin1Char('#') + QString::number(d.serviceId);
}
} // namespace

bool LaserOutputs::pick(LaserDeviceKind kind, int index)
{
    const auto& dacs = etherDream_.dacs();
    if ((kind == LaserDeviceKind::Idn && (index < 0 || index >= int(devices_.size())))
        || (kind == LaserDeviceKind::EtherDream && (index < 0 || index >= int(dacs.size())))
        || (kind == LaserDeviceKind::UsbDac && (index < 0 || index >= int(usbDacs_.size())))
        || (kind == LaserDeviceKind::LaserCube && (index < 0 || index >= int(cubes_.size()))))
        kind = LaserDeviceKind::None; // a row of an older list picks none
    const auto i = std::size_t(index);
    const bool same = kind == chosenKind_
                      && (kind == LaserDeviceKind::Idn          ? index == chosen_
                          : kind == LaserDeviceKind::EtherDream ? dacs[i].info.mac == chosenMac_
                          : kind == LaserDeviceKind::UsbDac     ? usbDacs_[i] == chosenUsb_
                          : kind == LaserDeviceKind::LaserCube  ? cubes_[i].address.ip == chosenCube_
                                                                : true);
    if (same)
        return false;
    stopMain(); // a device change while armed first ends the old link (the further outputs draw on)
    linkLost_ = false;
    lostBecause_.clear();
    chosenKind_ = kind;
    chosen_ = kind == LaserDeviceKind::Idn ? index : -1;
    if (kind == LaserDeviceKind::EtherDream)
        chosenMac_ = dacs[i].info.mac;
    if (kind == LaserDeviceKind::UsbDac) {
        chosenUsb_ = usbDacs_[i];
        identifyChosenUsb(); // its name and firmware, before it is armed
    }
    if (kind == LaserDeviceKind::LaserCube)
        chosenCube_ = cubes_[i].address.ip;
    rememberedKind_.clear(); // the user's pick replaces the one of the last session
    rememberChoice();
    Q_EMIT devicesChanged();
    return true;
}

void LaserOutputs::rememberChoice() const
{
    QString kind, id;
    switch (chosenKind_) {
    case LaserDeviceKind::None: break;
    case LaserDeviceKind::Idn:
        id = chosen_ >= 0 ? IdnIdentity(devices_[std::size_t(chosen_)]) : QString();
        kind = id.isEmpty() ? QString() : KindIdn; // a unit without an ID is not known again
        break;
    case LaserDeviceKind::EtherDream:
        kind = KindEtherDream;
        id = QString::fromStdString(etherdream::MacText(chosenMac_));
        break;
    case LaserDeviceKind::Jack:
        kind = KindJack;
        id = jackServer_;
        break;
    case LaserDeviceKind::UsbDac:
        kind = KindUsb;
        id = UsbIdentity(chosenUsb_);
        break;
    case LaserDeviceKind::LaserCube:
        kind = KindLaserCube;
        id = QString::fromStdString(UdpAddress{chosenCube_, 0}.text()).section(QLatin1Char(':'), 0, 0);
        break;
    }
    QSettings& st = AppSettings();
    st.setValue(Group + QStringLiteral("deviceKind"), kind);
    st.setValue(Group + QStringLiteral("deviceId"), id);
    st.sync();
}

void LaserOutputs::pickRemembered()
{
    if (rememberedKind_.isEmpty() || chosenKind_ != LaserDeviceKind::None || stage_.armed())
        return;
    if (rememberedKind_ == KindIdn) {
        for (std::size_t i = 0; i < devices_.size(); ++i)
            if (IdnIdentity(devices_[i]) == rememberedId_) {
                chosenKind_ = LaserDeviceKind::Idn;
                chosen_ = int(i);
                break;
            }
    } else if (rememberedKind_ == KindEtherDream) {
        for (const EtherDreamDac& d : etherDream_.dacs())
            if (QString::fromStdString(etherdream::MacText(d.info.mac)) == rememberedId_) {
                chosenKind_ = LaserDeviceKind::EtherDream;
                chosenMac_ = d.info.mac;
                break;
            }
    } else if (rememberedKind_ == KindJack && jack_.running && jackServer_ == rememberedId_) {
        chosenKind_ = LaserDeviceKind::Jack;
    } else if (rememberedKind_ == KindUsb) {
        for (const UsbDac& d : usbDacs_)
            if (UsbIdentity(d) == rememberedId_) {
                chosenKind_ = LaserDeviceKind::UsbDac;
                chosenUsb_ = d;
                break;
            }
    } else if (rememberedKind_ == KindLaserCube) {
        for (const LaserCubeDevice& c : cubes_)
            if (QString::fromStdString(UdpAddress{c.address.ip, 0}.text()).section(QLatin1Char(':'), 0, 0)
                == rememberedId_) {
                chosenKind_ = LaserDeviceKind::LaserCube;
                chosenCube_ = c.address.ip;
                break;
            }
    }
    if (chosenKind_ != LaserDeviceKind::None)
        rememberedKind_.clear(); // picked again, disarmed: the output is the user's to start
}
