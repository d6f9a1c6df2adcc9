// The laser output window's parts for Ether Dream DACs and JACK: the device
// box with the chosen device's details and the reconnect, the JACK options,
// and what the outputs know of the chosen device.
#include "core/app_settings.h"
#include "ui/windows/laser_output_form.h"

#include <QCoreApplication>
#include <algorithm>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// The same prefix as the one the window's number fields are stored under, so a key made here must
// not repeat one from the bindings table.
const QString DacGroup = QStringLiteral("LaserOutput/");

// The byte comes from the DAC's status and is cast without a range check. One that matches no case
// falls out of the switch and is shown as its number, so an unknown state still gives a readable
// line.
QString LightEngineText(uint8_t s)
{
    switch (etherdream::LightEngine(s)) {
    case etherdream::LightEngine::Ready: return QCoreApplication::translate("TLaserOutputForm", "готов");
    case etherdream::LightEngine::Warmup: return QCoreApplication::translate("TLaserOutputForm", "прогрев");
    case etherdream::LightEngine::Cooldown: return QCoreApplication::translate("TLaserOutputForm", "остывание");
    case etherdream::LightEngine::EmergencyStop: return QCoreApplication::translate("TLaserOutputForm", "аварийная остановка");
    }
    return QCoreApplication::translate("TLaserOutputForm", "состояние %1").arg(s);
}

// Works as LightEngineText does: the known states get a word, and other bytes fall through to the
// numbered text at the end.
QString PlaybackText(uint8_t s)
{
    switch (etherdream::Playback(s)) {
    case etherdream::Playback::Idle: return QCoreApplication::translate("TLaserOutputForm", "стоит");
    case etherdream::Playback::Prepared: return QCoreApplication::translate("TLaserOutputForm", "готов к выводу");
    case etherdream::Playback::Playing: return QCoreApplication::translate("TLaserOutputForm", "идёт");
    }
    return QCoreApplication::translate("TLaserOutputForm", "состояние %1").arg(s);
}

QString Mac(const EtherDreamDac& d)
{
    return QString::fromStdString(etherdream::MacText(d.info.mac));
}

} // namespace

// Creates the device box and, inside it, the JACK box. It only makes and places the controls;
// their handlers are connected in the constructor. It must run before watchFields and
// loadDacSettings, which use the spin boxes, check boxes and port lists made here.
void TLaserOutputForm::buildDeviceBox()
{
    auto* box = new QGroupBox(tr("Устройство "), this);
    box->setObjectName(QStringLiteral("GroupBoxDevice"));
    box->setGeometry(580, 4, 316, 492);
    LabelDeviceInfo = MakeLabel(QStringLiteral("LabelDeviceInfo"), QString(), box);
    LabelDeviceInfo->setGeometry(8, 20, 300, 100);
    LabelDeviceInfo->setWordWrap(true);
    LabelDeviceInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SpeedButtonReconnect = new TSpeedButton(QStringLiteral("SpeedButtonReconnect"), tr("Подключить снова"),
                                            tr("Снова включить вывод на то же устройство"), box);
    SpeedButtonReconnect->setGeometry(8, 124, 300, 24);
    SpeedButtonReconnect->setEnabled(false);

    auto* jack = new QGroupBox(tr("JACK (выходы по постоянному току) "), box);
    jack->setObjectName(QStringLiteral("GroupBoxJack"));
    jack->setGeometry(8, 156, 300, 328);
    MakeLabel(QString(), tr("Сервер"), jack)->setGeometry(8, 22, 60, 20);
    EditJackServer = new QLineEdit(jack);
    EditJackServer->setObjectName(QStringLiteral("EditJackServer"));
    EditJackServer->setPlaceholderText(tr("по умолчанию"));
    EditJackServer->setGeometry(70, 20, 220, 22);
    int y = 48;
    // Each call places a box at the current y and moves y down by 22. Four boxes starting at 48
    // leave y at 136, the heading goes to 140, and the port rows start at 162. The caption reaches
    // tr() as a variable, which is why the literals below carry QT_TR_NOOP: without the mark the
    // translation tools would not find them.
    const auto check = [&](const char* name, const char* caption) {
        auto* b = new TCheckBox(QString::fromLatin1(name), tr(caption), false, jack);
        b->setGeometry(8, y, 284, 18);
        y += 22;
        return b;
    };
    CheckBoxJackSwap = check("CheckBoxJackSwap", QT_TR_NOOP("Поменять местами X и Y"));
    CheckBoxJackInvertX = check("CheckBoxJackInvertX", QT_TR_NOOP("Инвертировать X"));
    CheckBoxJackInvertY = check("CheckBoxJackInvertY", QT_TR_NOOP("Инвертировать Y"));
    CheckBoxJackOnOff = check("CheckBoxJackOnOff", QT_TR_NOOP("Цвет только вкл./выкл. (без уровней)"));
    MakeLabel(QString(), tr("Порт   размах, %   выход звуковой карты"), jack)->setGeometry(8, y + 4, 284, 18);
    y += 26;
    // These names and those of the port lists must stand in the order of JackPortNames, because
    // one index ties together the port's label, its scale, its list and its place in the options.
    // A swap here would send one channel's settings to another.
    const char* scaleNames[JackChannels] = {"SpinEditJackScaleX", "SpinEditJackScaleY", "SpinEditJackScaleR",
                                            "SpinEditJackScaleG", "SpinEditJackScaleB"};
    const char* portNames[JackChannels] = {"ComboBoxJackX", "ComboBoxJackY", "ComboBoxJackR", "ComboBoxJackG",
                                           "ComboBoxJackB"};
    for (int i = 0; i < JackChannels; ++i, y += 30) {
        MakeLabel(QString(), QString::fromLatin1(JackPortNames[i]), jack)->setGeometry(12, y, 20, 22);
        SpinEditJackScale[std::size_t(i)] = new TSpinEdit(QString::fromLatin1(scaleNames[i]), 0, 100, 100, QString(), jack);
        SpinEditJackScale[std::size_t(i)]->setGeometry(36, y, 64, 22);
        auto* combo = new QComboBox(jack);
        combo->setObjectName(QString::fromLatin1(portNames[i]));
        combo->setGeometry(108, y, 184, 22);
        // The dash stands for no connection: its data is an empty string, which is what gets saved
        // and what loadDacSettings takes as nothing chosen.
        combo->addItem(QStringLiteral("—"), QString());
        ComboBoxJackPort[std::size_t(i)] = combo;
    }
}

// Puts the stored JACK options into the controls. The scale fields already have their watchers at
// this point, so loading_ is raised to make JackOptionChange return at once; otherwise the first
// value set would save controls that are still half loaded. Keys not stored yet give unticked
// boxes, a scale of 100 and no port.
void TLaserOutputForm::loadDacSettings()
{
    loading_ = true;
    QSettings& st = AppSettings();
    EditJackServer->setText(outputs_.jackServer()); // the outputs keep the server's name
    CheckBoxJackSwap->setChecked(st.value(DacGroup + QStringLiteral("jackSwap"), false).toBool());
    CheckBoxJackInvertX->setChecked(st.value(DacGroup + QStringLiteral("jackInvertX"), false).toBool());
    CheckBoxJackInvertY->setChecked(st.value(DacGroup + QStringLiteral("jackInvertY"), false).toBool());
    CheckBoxJackOnOff->setChecked(st.value(DacGroup + QStringLiteral("jackOnOff"), false).toBool());
    for (int i = 0; i < JackChannels; ++i) {
        const QString port = QString::fromLatin1(JackPortNames[i]);
        SpinEditJackScale[std::size_t(i)]->setValue(st.value(DacGroup + QStringLiteral("jackScale_") + port, 100).toInt());
        const QString to = st.value(DacGroup + QStringLiteral("jackPort_") + port).toString();
        QComboBox* c = ComboBoxJackPort[std::size_t(i)];
        if (!to.isEmpty()) {
            c->addItem(to, to); // kept while the server is away
            c->setCurrentIndex(c->count() - 1);
        }
    }
    loading_ = false;
}

// Writes the JACK options under the same keys loadDacSettings reads. The server's name is left
// out, since the outputs keep that themselves. Scales are taken through valueInEffect, so a number
// still being typed or refused does not reach the settings.
void TLaserOutputForm::saveDacSettings() const
{
    // While controls are being filled they hold a mix of old and new values, and saving then would
    // overwrite what is still to be read.
    if (loading_)
        return;
    QSettings& st = AppSettings();
    st.setValue(DacGroup + QStringLiteral("jackSwap"), CheckBoxJackSwap->isChecked());
    st.setValue(DacGroup + QStringLiteral("jackInvertX"), CheckBoxJackInvertX->isChecked());
    st.setValue(DacGroup + QStringLiteral("jackInvertY"), CheckBoxJackInvertY->isChecked());
    st.setValue(DacGroup + QStringLiteral("jackOnOff"), CheckBoxJackOnOff->isChecked());
    for (int i = 0; i < JackChannels; ++i) {
        const QString port = QString::fromLatin1(JackPortNames[i]);
        st.setValue(DacGroup + QStringLiteral("jackScale_") + port, valueInEffect(SpinEditJackScale[std::size_t(i)]));
        // The item's data is stored, not its text, so the dash is written as an empty string.
        st.setValue(DacGroup + QStringLiteral("jackPort_") + port,
                    ComboBoxJackPort[std::size_t(i)]->currentData().toString());
    }
    st.sync();
}

// Gathers the controls into the options the outputs take. The server's name comes from the outputs
// and not from the edit box, so a name still being typed is not used.
JackOutputOptions TLaserOutputForm::jackOptions() const
{
    JackOutputOptions o;
    o.server = outputs_.jackServer().toStdString();
    o.swapAxes = CheckBoxJackSwap->isChecked();
    o.invertX = CheckBoxJackInvertX->isChecked();
    o.invertY = CheckBoxJackInvertY->isChecked();
    o.colourOnOff = CheckBoxJackOnOff->isChecked();
    for (int i = 0; i < JackChannels; ++i) {
        o.scalePercent[std::size_t(i)] = valueInEffect(SpinEditJackScale[std::size_t(i)]);
        o.connectTo[std::size_t(i)] = ComboBoxJackPort[std::size_t(i)]->currentData().toString().toStdString();
    }
    return o;
}

// Runs when a JACK check box, port list or scale changes. The options are saved and handed to the
// outputs together, so the stored values and those the outputs hold do not drift apart.
void TLaserOutputForm::JackOptionChange()
{
    if (loading_)
        return;
    saveDacSettings();
    outputs_.setJackOptions(jackOptions());
    // The details are rewritten only when JACK is the chosen device; for another kind the label
    // describes something these options do not touch.
    if (outputs_.chosenKind() == LaserDeviceKind::Jack)
        LabelDeviceInfo->setText(chosenDetails());
}

// Called when editing of the name ends, which in Qt means Enter or the loss of focus, so it can
// also arrive with the name unchanged.
void TLaserOutputForm::EditJackServerChange()
{
    outputs_.setJackServer(EditJackServer->text()); // asks the server: its rate and its ports
}

// Rebuilds the port lists from what the server reports now, keeping each list's choice. It is
// called each time the device list is redrawn, so it must not look like a change made by the user.
void TLaserOutputForm::fillJackPorts()
{
    // The earlier value is put back at the end instead of plain false, so a call made in the
    // middle of a load does not end that load's silence.
    const bool wasLoading = loading_;
    loading_ = true; // the choices stay what they were
    for (QComboBox* c : ComboBoxJackPort) {
        // Has to be read before clear(), which drops the current item and its data.
        const QString chosen = c->currentData().toString();
        c->clear();
        c->addItem(QStringLiteral("—"), QString());
        for (const std::string& p : outputs_.jackServerInfo().playbackPorts)
            c->addItem(QString::fromStdString(p), QString::fromStdString(p));
        // A chosen port the server does not list gets an entry of its own, so the choice survives
        // while that port is away. With two ports listed and a third one chosen, the list becomes
        // dash, first, second, chosen, and index 3 is selected.
        if (!chosen.isEmpty() && c->findData(chosen) < 0)
            c->addItem(chosen, chosen);
        // With nothing chosen the search may find the dash or give -1; max() turns both into 0, so
        // the list never ends up without a current item.
        c->setCurrentIndex(std::max(0, c->findData(chosen)));
    }
    loading_ = wasLoading;
}

// Reports a port that could not be opened twice over: to the caller by false, and to the user in
// the scan label.
bool TLaserOutputForm::ListenEtherDream(uint16_t port)
{
    if (outputs_.listenEtherDream(port))
        return true;
    LabelScan->setText(tr("Порт %1 занят: ЦАП Ether Dream не слышны").arg(port));
    return false;
}

void TLaserOutputForm::EtherDreamBroadcasts()
{
    outputs_.readBroadcasts(); // the list and the details follow the outputs' signals
}

// Gives the one-line name of the chosen device, used under the device list and as the opening of
// most texts in chosenDetails. Cases that cannot name a device break out of the switch and end at
// the "not chosen" text.
QString TLaserOutputForm::chosenLine() const
{
    switch (outputs_.chosenKind()) {
    case LaserDeviceKind::None: break;
    case LaserDeviceKind::Idn:
        // The index is checked before it is used, since a negative one would be turned into a huge
        // position in the device vector.
        if (const int i = outputs_.chosenIdn(); i >= 0)
            return IdnDeviceLine(outputs_.idnDevices()[std::size_t(i)]);
        break;
    case LaserDeviceKind::EtherDream:
        return QStringLiteral("Ether Dream ") + QString::fromStdString(etherdream::MacText(outputs_.chosenMac()));
    case LaserDeviceKind::Jack:
        return QStringLiteral("JACK ")
               + (outputs_.jackServer().isEmpty() ? QStringLiteral("default") : outputs_.jackServer());
    case LaserDeviceKind::UsbDac: return outputs_.chosenUsb().label();
    // The address is printed with port 0 and cut at the first colon, which leaves it without a
    // port.
    case LaserDeviceKind::LaserCube:
        return QStringLiteral("LaserCube ")
               + QString::fromStdString(UdpAddress{outputs_.chosenCubeIp(), 0}.text()).section(QLatin1Char(':'), 0, 0);
    }
    return tr("Устройство не выбрано");
}

// Builds the longer text for the device box. A device can stay chosen while it is away, so the
// kinds below first look for it among those present and otherwise say that it is silent, unplugged
// or not running.
QString TLaserOutputForm::chosenDetails() const
{
    switch (outputs_.chosenKind()) {
    case LaserDeviceKind::None: return QString();
    case LaserDeviceKind::Idn: return QStringLiteral("IDN: ") + chosenLine();
    case LaserDeviceKind::EtherDream: {
        // Null when the chosen DAC is not being heard. chosenLine still works then, because it
        // goes by the remembered MAC and not by this entry.
        const EtherDreamDac* d = outputs_.chosenDac();
        if (!d)
            return tr("%1: не слышен").arg(chosenLine());
        const etherdream::Status& s = d->info.status;
        // The calls to arg() fill the lowest numbers still free, so their order must follow the
        // numbering: the first fills %1 and %2, the next four fill %3 to %6, the two states take
        // %7 and %8, and the buffer's fill is last. The two-string form replaces both places in
        // one pass, so a percent sign inside a text is not taken for a place.
        return tr("Ether Dream %1, адрес %2\nверсия: аппаратная %3, программная %4\n"
                  "буфер %5 точек, до %6 точек в секунду\nсостояние: %7, вывод %8, в буфере %9 точек")
            .arg(Mac(*d), QString::fromStdString(d->streamAddress().text()))
            .arg(d->info.hardwareRevision)
            .arg(d->info.softwareRevision)
            .arg(d->info.bufferCapacity)
            .arg(d->info.maxPointRate)
            .arg(LightEngineText(s.lightEngine), PlaybackText(s.playback))
            .arg(s.bufferFullness);
    }
    case LaserDeviceKind::Jack: {
        QString text = chosenLine();
        const JackServerInfo& jack = outputs_.jackServerInfo();
        // Without a running server there is no rate or port list to show, so the text stops here.
        if (!jack.running)
            return tr("%1: сервер не запущен").arg(text);
        text += tr(": %1 точек в секунду (частота сервера), выходов звуковой карты: %2")
                    .arg(jack.sampleRate)
                    .arg(jack.playbackPorts.size());
        text += tr("\nпропуски (пустое кольцо): %1 точек").arg(outputs_.jackCounters().drySamples.load());
        if (outputs_.armed())
            text += tr("\nнастройки JACK действуют со следующего включения");
        return text;
    }
    case LaserDeviceKind::UsbDac: {
        const auto& dacs = outputs_.usbDacs();
        // The chosen DAC is remembered by value and compared with the list of those present, so
        // pulling it out changes the text and not the choice.
        const bool there = std::find(dacs.begin(), dacs.end(), outputs_.chosenUsb()) != dacs.end();
        if (!there)
            return tr("%1: отключён").arg(chosenLine());
        // What the DAC said of itself when it was picked.
        return usbDacLine(outputs_.chosenUsb());
    }
    case LaserDeviceKind::LaserCube:
        // Cubes are matched by IP address alone; the port plays no part. When the loop finds none,
        // control reaches the "not answering" text after it.
        for (const LaserCubeDevice& c : outputs_.laserCubes())
            if (c.address.ip == outputs_.chosenCubeIp())
                return tr("%1 (%2), прошивка %3.%4\nбуфер %5 точек, до %6 точек в секунду")
                    .arg(QString::fromStdString(c.info.modelName), chosenLine())
                    .arg(c.info.firmwareMajor)
                    .arg(c.info.firmwareMinor)
                    .arg(c.info.bufferSize)
                    .arg(c.info.maxRate);
        return tr("%1: не отвечает").arg(chosenLine());
    }
    return QString();
}

// Makes the same line for the device list and for the details, so the two agree. Name and firmware
// are added only once the outputs know the DAC's identity; with an empty name only the firmware
// follows the label.
QString TLaserOutputForm::usbDacLine(const UsbDac& dac) const
{
    QString line = dac.label();
    if (const UsbDacIdentity identity = outputs_.usbIdentity(dac); identity.known)
        line += identity.name.isEmpty() ? tr("  прошивка %1").arg(identity.firmware)
                                        : tr("  «%1», прошивка %2").arg(identity.name, identity.firmware);
    return line;
}

void TLaserOutputForm::SpeedButtonReconnectClick()
{
    // showState enables the button only after a lost link with a device chosen. The same
    // conditions are tested here because the handler may run when they no longer hold: arming
    // twice, or with no device, has no meaning.
    if (outputs_.armed() || outputs_.chosenKind() == LaserDeviceKind::None)
        return;
    CheckBoxArm->setChecked(true); // its handler arms the same device again
}
