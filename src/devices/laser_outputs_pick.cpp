// The device the output uses: the one the user picked, and the one of the last
// session, kept by what identifies it and picked again (disarmed) only when
// that very device answers.
#include "core/app_settings.h"
#include "devices/laser_outputs.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {
// Changes the main output's device and carries the devices in use from one session to the next.
// List positions change between scans, so a device is saved as a text identity, and what is
// remembered is compared with the identities of the devices listed now. A match sets the main pick
// or adds a further output, in both cases without arming. Further outputs also save their profile
// as a line of numbers, and those whose device has not answered yet are written back with each
// save so they aren't forgotten.
const QString Group = QStringLiteral("LaserOutput/");
// These words are written to the settings and compared when a device is looked for again, so
// changing one makes picks saved earlier match nothing.
const QString KindIdn = QStringLiteral("idn"), KindEtherDream = QStringLiteral("etherdream"),
              KindJack = QStringLiteral("jack"), KindUsb = QStringLiteral("usb"),
              KindLaserCube = QStringLiteral("lasercube");

// Names the socket, not the DAC in it: a Helios at port path 1-2 gives "helios@1-2". Another
// Helios in that socket is taken for the same device, and the same one moved elsewhere is not.
QString UsbIdentity(const UsbDac& d)
{
    return (d.kind == UsbDac::Kind::Helios ? QStringLiteral("helios@") : QStringLiteral("laserdock@")) + d.id.portPath;
}

// The service number tells apart services of one unit: unit "ab" with service 2 gives "ab#2". An
// empty result means the unit can't be recognised later, and callers don't save it.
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
    // For None and JACK the index may be -1, which wraps to a huge number here; i is used only
    // under the four kinds whose index was checked above.
    const auto i = std::size_t(index);
    const bool same = kind == chosenKind_
                      && (kind == LaserDeviceKind::Idn          ? index == chosen_
                          : kind == LaserDeviceKind::EtherDream ? dacs[i].info.mac == chosenMac_
                          : kind == LaserDeviceKind::UsbDac     ? usbDacs_[i] == chosenUsb_
                          : kind == LaserDeviceKind::LaserCube  ? cubes_[i].address.ip == chosenCube_
                                                                : true);
    // Picking the current device again leaves a running output alone; this also covers None when
    // nothing is picked.
    if (same)
        return false;
    stopMain(); // a device change while armed first ends the old link (the further outputs draw on)
    linkLost_ = false;
    lostBecause_.clear();
    chosenKind_ = kind;
    chosen_ = kind == LaserDeviceKind::Idn ? index : -1;
    // The MAC, USB DAC and cube address keep their old values when another kind is picked, so each
    // means something only together with chosenKind_.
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
        // The address text carries a port after the colon, which is cut off: the cube is known by
        // its IP alone.
        id = QString::fromStdString(UdpAddress{chosenCube_, 0}.text()).section(QLatin1Char(':'), 0, 0);
        break;
    }
    QSettings& st = AppSettings();
    // With nothing picked both values are written empty, which replaces the device saved before.
    st.setValue(Group + QStringLiteral("deviceKind"), kind);
    st.setValue(Group + QStringLiteral("deviceId"), id);
    st.sync();
}

void LaserOutputs::pickRemembered()
{
    // A pick already made wins over the remembered one, and a running output is not touched.
    if (rememberedKind_.isEmpty() || chosenKind_ != LaserDeviceKind::None || stage_.armed())
        return;
    if (rememberedKind_ == KindIdn) {
        for (std::size_t i = 0; i < devices_.size(); ++i)
            if (IdnIdentity(devices_[i]) == rememberedId_) {
                // The fields are set directly instead of through pick(), so nothing is saved and
                // no signal is sent from here.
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
    // Without a match the remembered kind stays, so a later call tries again when more devices
    // have answered.
    if (chosenKind_ != LaserDeviceKind::None)
        rememberedKind_.clear(); // picked again, disarmed: the output is the user's to start
}

namespace {

// What identifies the device of a further output, as the pick's identities.
QString FurtherIdentity(const FurtherOutput& f, const QString& jackServer)
{
    // The kind in front keeps identities of different kinds apart in one list, as in "idn|ab#2".
    // addRememberedFurther builds its strings the same way, and the two must stay alike for a
    // device to be found again.
    switch (f.kind) {
    case LaserDeviceKind::None: return {};
    case LaserDeviceKind::Idn: return IdnIdentity(f.idn).isEmpty() ? QString() : KindIdn + QLatin1Char('|') + IdnIdentity(f.idn);
    case LaserDeviceKind::EtherDream: return KindEtherDream + QLatin1Char('|') + QString::fromStdString(etherdream::MacText(f.mac));
    case LaserDeviceKind::Jack: return KindJack + QLatin1Char('|') + jackServer;
    case LaserDeviceKind::UsbDac: return KindUsb + QLatin1Char('|') + UsbIdentity(f.usb);
    case LaserDeviceKind::LaserCube:
        return KindLaserCube + QLatin1Char('|') +
               QString::fromStdString(UdpAddress{f.cube.address.ip, 0}.text()).section(QLatin1Char(':'), 0, 0);
    }
    return {};
}

// A profile as one line of numbers: the optimiser's thirteen, the corners'
// eight, then each blind zone as "dim: x y, x y, ...".
QString ProfileText(const OptimiserSettings& s)
{
    QStringList numbers;
    // The order here must match the fields array in ProfileOf, as the numbers are saved without
    // names.
    for (const int v : {s.pointRate, s.scanSizePercent, s.zoneLeft, s.zoneRight, s.zoneBottom, s.zoneTop,
                        s.brightnessPercent, s.colourDelay, s.litStep, s.blankStep, s.anchorPoints, s.dwellMicros180,
                        s.cornerDegrees})
        numbers << QString::number(v);
    // Coordinates lose their fraction, so 12.7 is saved as 12.
    for (const DevicePos& c : s.correction.corners)
        numbers << QString::number(int(c.x)) << QString::number(int(c.y));
    QStringList parts{numbers.join(QLatin1Char(' '))};
    for (const BlindZone& z : s.blindZones) {
        QStringList points;
        for (const DevicePos& p : z.polygon)
            points << QStringLiteral("%1 %2").arg(int(p.x)).arg(int(p.y));
        // A zone dimmed to 50 with three corners reads "50:0 0,100 0,100 100".
        parts << QString::number(z.dimPercent) + QLatin1Char(':') + points.join(QLatin1Char(','));
    }
    return parts.join(QLatin1Char(';'));
}

// The profile of that line over `base`, or base itself when any of it is damaged.
OptimiserSettings ProfileOf(const QString& text, const OptimiserSettings& base)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    const QStringList numbers = parts.value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Thirteen settings and four corners of two numbers make 21; a line with more or fewer is
    // refused whole.
    if (numbers.size() != 21)
        return base;
    std::array<int, 21> v{};
    for (std::size_t k = 0; k < v.size(); ++k) {
        bool ok = false;
        v[k] = numbers[qsizetype(k)].toInt(&ok);
        if (!ok)
            return base;
    }
    OptimiserSettings s = base;
    int* const fields[13] = {&s.pointRate, &s.scanSizePercent, &s.zoneLeft, &s.zoneRight, &s.zoneBottom,
                             &s.zoneTop, &s.brightnessPercent, &s.colourDelay, &s.litStep, &s.blankStep,
                             &s.anchorPoints, &s.dwellMicros180, &s.cornerDegrees};
    for (std::size_t k = 0; k < 13; ++k)
        *fields[k] = v[k];
    // Corner 0 takes v[13] and v[14], corner 3 takes v[19] and v[20].
    for (std::size_t k = 0; k < 4; ++k)
        s.correction.corners[k] = DevicePos{double(v[13 + 2 * k]), double(v[14 + 2 * k])};
    // The saved zones replace those of base instead of adding to them.
    s.blindZones.clear();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const int colon = int(parts[i].indexOf(QLatin1Char(':')));
        bool ok = false;
        BlindZone z;
        z.dimPercent = parts[i].left(colon).toInt(&ok);
        // With no colon, left(-1) gives the whole part, so a bare "50" would convert well; the
        // colon test is what refuses it.
        if (colon < 0 || !ok)
            return base;
        for (const QString& point : parts[i].mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList xy = point.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool okX = false, okY = false;
            // value() gives an empty string for a missing number, which fails to convert, so a
            // short point is refused without reading past the list.
            const int x = xy.value(0).toInt(&okX), y = xy.value(1).toInt(&okY);
            if (xy.size() != 2 || !okX || !okY)
                return base;
            z.polygon.push_back({double(x), double(y)});
        }
        s.blindZones.push_back(std::move(z));
    }
    return Normalised(s); // brought into range, corners that would fold the picture dropped
}

} // namespace

void LaserOutputs::rememberFurther() const
{
    QStringList ids, profiles;
    for (const auto& f : further_)
        if (const QString id = FurtherIdentity(*f, jackServer_); !id.isEmpty()) {
            ids << id;
            profiles << ProfileText(f->settings);
        }
    // Outputs still waiting for their device are saved too; otherwise adding or changing another
    // output would erase them from the settings. Both lists go by position: profile k belongs to
    // identity k.
    for (const auto& [id, profile] : rememberedFurther_) {
        ids << id;
        profiles << profile;
    }
    QSettings& st = AppSettings();
    st.setValue(Group + QStringLiteral("furtherOutputs"), ids);
    st.setValue(Group + QStringLiteral("furtherProfiles"), profiles);
    st.sync();
}

void LaserOutputs::addRememberedFurther()
{
    if (rememberedFurther_.empty())
        return;
    // The devices listed now, each with its identity.
    std::vector<std::pair<LaserDeviceKind, int>> rows;
    // Runs in step with rows, so the place where an identity is found gives the kind and index to
    // add. An IDN unit without an ID still takes a place, with an empty string, to keep the two
    // aligned.
    std::vector<QString> ids;
    const auto list = [&](LaserDeviceKind kind, int count, auto identity) {
        for (int i = 0; i < count; ++i) {
            rows.emplace_back(kind, i);
            ids.push_back(identity(std::size_t(i)));
        }
    };
    list(LaserDeviceKind::Idn, int(devices_.size()), [&](std::size_t i) {
        return IdnIdentity(devices_[i]).isEmpty() ? QString() : KindIdn + QLatin1Char('|') + IdnIdentity(devices_[i]);
    });
    list(LaserDeviceKind::EtherDream, int(etherDream_.dacs().size()), [&](std::size_t i) {
        return KindEtherDream + QLatin1Char('|') + QString::fromStdString(etherdream::MacText(etherDream_.dacs()[i].info.mac));
    });
    list(LaserDeviceKind::UsbDac, int(usbDacs_.size()),
         [&](std::size_t i) { return KindUsb + QLatin1Char('|') + UsbIdentity(usbDacs_[i]); });
    // addOutput doesn't ask whether the server runs, so JACK is offered here only while it does.
    if (jack_.running)
        list(LaserDeviceKind::Jack, 1, [&](std::size_t) { return KindJack + QLatin1Char('|') + jackServer_; });
    bool added = false;
    for (std::size_t r = 0; r < rememberedFurther_.size();) {
        const auto at = std::find(ids.begin(), ids.end(), rememberedFurther_[r].first);
        if (at == ids.end()) {
            ++r;
            continue;
        }
        const auto [kind, index] = rows[std::size_t(at - ids.begin())];
        const QString profile = rememberedFurther_[r].second;
        // Erased before addOutput, which saves the waiting entries along with the live ones and
        // would write this device twice. The next entry slides into position r, so r is not
        // advanced.
        rememberedFurther_.erase(rememberedFurther_.begin() + std::ptrdiff_t(r));
        // Added disarmed, as any output: arming it is the user's.
        if (const int n = addOutput(kind, index); n > 0) {
            // addOutput gave it the main output's profile; the saved one replaces it, or that main
            // profile stays when the text is damaged. armOutput later passes it to the stage.
            further_[std::size_t(n - 1)]->settings = ProfileOf(profile, settings_);
            added = true;
        }
    }
    // Saved once more, because the save inside addOutput still held the main output's profile for
    // the new entry.
    if (added)
        rememberFurther();
}
