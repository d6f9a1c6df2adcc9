/*
 * Builds the laser output window, keeps its settings and shows what the outputs are doing. A
 * change in a field goes through its watcher to OptimiserChange, which passes the accepted values
 * to the outputs and saves them. News travels the other way by the outputs' signals, which redraw
 * the device list, the arm box and the state labels, so arming or stopping from elsewhere shows
 * here too. While settings are loaded, loading_ keeps the handlers from saving or asking. The stop
 * key at the end is a filter on the whole application and works without the window.
 */
#include "ui/windows/laser_output_form.h"

#include "core/app_settings.h"
#include "core/store.h"
#include "devices/idn_protocol.h"
#include "ui/windows/cue_arming_box.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/laser_output_bindings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <algorithm>

// A variable and not a constant, so another port can be put here; the constructor's busy-port
// message prints whatever it holds at that moment.
uint16_t EtherDreamListenPort = etherdream::BroadcastPort;

// Stops the build when the two sizes differ, since HandOverFrame passes a store frame on without
// converting its size.
static_assert(OutputFramePoints == FramePointCount, "the output frame holds a store frame");

namespace {

const QString Group = QStringLiteral("LaserOutput/");

// Makes one row of text for an IDN device. A unit without a name shows as "?", so the row never
// starts blank. The service part is left out when the service has neither a name nor a non-zero
// id.
QString DeviceLine(const IdnDevice& d)
{
    QString line = QString::fromStdString(d.unitName.empty() ? std::string("?") : d.unitName) + QStringLiteral("  ")
                   + QString::fromStdString(d.address.text());
    if (!d.serviceName.empty() || d.serviceId != 0)
        line += QStringLiteral("  ") + QString::fromStdString(d.serviceName) + QStringLiteral(" #")
                + QString::number(d.serviceId);
    return line;
}

} // namespace

// Lets code outside this source use the same text as the list, since DeviceLine itself is local to
// it.
QString IdnDeviceLine(const IdnDevice& d)
{
    return DeviceLine(d);
}

// The order of the steps matters: controls first, then their watchers, then the stored values,
// then the handlers, and last the settings handed to the outputs and the first drawing. The
// outputs are held by reference and must outlive the window.
TLaserOutputForm::TLaserOutputForm(LaserOutputs& outputs, QWidget* parent)
    : QWidget(parent, Qt::Window), outputs_(outputs)
{
    setObjectName(QStringLiteral("LaserOutputForm"));
    setWindowTitle(tr("Лазерный выход"));
    setFixedSize(1230, 740);

    auto* devicesBox = new QGroupBox(tr("Устройства "), this);
    devicesBox->setObjectName(QStringLiteral("GroupBoxDevices"));
    devicesBox->setGeometry(4, 4, 572, 200);
    ListBoxDevices = new QListWidget(devicesBox);
    ListBoxDevices->setObjectName(QStringLiteral("ListBoxDevices"));
    ListBoxDevices->setGeometry(8, 20, 360, 110);
    CheckBoxBroadcast = new TCheckBox(QStringLiteral("CheckBoxBroadcast"), tr("Искать в локальной сети"),
                                      true, devicesBox);
    CheckBoxBroadcast->setGeometry(376, 20, 190, 18);
    SpeedButtonScan = new TSpeedButton(QStringLiteral("SpeedButtonScan"), tr("Поиск устройств"),
                                       tr("Найти устройства IDN и сервер JACK (ЦАП Ether Dream слышны и так)"), devicesBox);
    SpeedButtonScan->setGeometry(376, 42, 188, 24);
    LabelScan = MakeLabel(QStringLiteral("LabelScan"), QString(), devicesBox);
    LabelScan->setGeometry(376, 70, 188, 60);
    LabelScan->setWordWrap(true);
    ListBoxAddresses = new QListWidget(devicesBox);
    ListBoxAddresses->setObjectName(QStringLiteral("ListBoxAddresses"));
    ListBoxAddresses->setGeometry(8, 136, 200, 56);
    EditAddress = new QLineEdit(devicesBox);
    EditAddress->setObjectName(QStringLiteral("EditAddress"));
    EditAddress->setPlaceholderText(tr("адрес[:порт]"));
    EditAddress->setGeometry(216, 136, 150, 22);
    SpeedButtonAddAddress = new TSpeedButton(QStringLiteral("SpeedButtonAddAddress"), tr("Добавить адрес"),
                                             tr("Искать и по этому адресу"), devicesBox);
    SpeedButtonAddAddress->setGeometry(376, 136, 188, 22);
    LabelDevice = MakeLabel(QStringLiteral("LabelDevice"), tr("Устройство не выбрано"), devicesBox);
    LabelDevice->setGeometry(216, 166, 348, 24);

    auto* optimiserBox = new QGroupBox(tr("Оптимизатор "), this);
    optimiserBox->setObjectName(QStringLiteral("GroupBoxOptimiser"));
    optimiserBox->setGeometry(4, 208, 572, 200);
    int row = 0;
    const auto field = [&](const char* name) {
        // The name must be in the bindings table: the row found is used at once, without a test
        // for null.
        const OutputFieldBinding* b = OutputFieldBindingOf(QString::fromLatin1(name));
        const int column = row % 2, line = row / 2;
        ++row;
        QLabel* text = MakeLabel(QString(), tr(b->caption), optimiserBox);
        text->setGeometry(8 + column * 286, 20 + line * 24, 196, 20);
        auto* edit = new TSpinEdit(QString::fromLatin1(b->control), b->min, b->max, b->form, QString(), optimiserBox);
        edit->setGeometry(204 + column * 286, 20 + line * 24, 76, 20);
        return edit;
    };
    SpinEditPointRate = field("SpinEditPointRate");
    SpinEditScanSize = field("SpinEditScanSize");
    SpinEditZoneLeft = field("SpinEditZoneLeft");
    SpinEditZoneRight = field("SpinEditZoneRight");
    SpinEditZoneBottom = field("SpinEditZoneBottom");
    SpinEditZoneTop = field("SpinEditZoneTop");
    SpinEditBrightness = field("SpinEditBrightness");
    SpinEditColourDelay = field("SpinEditColourDelay");
    SpinEditLitStep = field("SpinEditLitStep");
    SpinEditBlankStep = field("SpinEditBlankStep");
    SpinEditAnchors = field("SpinEditAnchors");
    SpinEditDwell = field("SpinEditDwell");
    SpinEditCornerAngle = field("SpinEditCornerAngle");
    // The thirteenth field stands alone on the last line at y 164, and the hint takes the free
    // right half beside it.
    LabelFieldHint = MakeLabel(QStringLiteral("LabelFieldHint"), QString(), optimiserBox);
    LabelFieldHint->setGeometry(294, 164, 272, 34);
    LabelFieldHint->setWordWrap(true);
    LabelFieldHint->setStyleSheet(QStringLiteral("QLabel { color: #d00000; }"));

    CheckBoxArm = new TCheckBox(QStringLiteral("CheckBoxArm"), tr("Вывод включён"), false, this);
    CheckBoxArm->setGeometry(12, 420, 200, 24);
    CheckBoxArmFromOutside = new TCheckBox(QStringLiteral("CheckBoxArmFromOutside"), tr("Разрешить включение извне"), false, this);
    CheckBoxArmFromOutside->setGeometry(212, 420, 204, 24);
    FollowArmingFromOutside(CheckBoxArmFromOutside); // the same permission as the cue grid's and the control map's
    SpeedButtonStop = new TSpeedButton(QStringLiteral("SpeedButtonStop"), tr("СТОП"),
                                       tr("Выключить вывод (клавиша Pause в любом окне)"), this);
    SpeedButtonStop->setGeometry(420, 416, 152, 78);
    QFont big = SpeedButtonStop->font();
    big.setPointSize(22);
    big.setBold(true);
    SpeedButtonStop->setFont(big);
    SpeedButtonStop->setStyleSheet(QStringLiteral("QToolButton { background: #c00000; color: white; }"));
    LabelLinkState = MakeLabel(QStringLiteral("LabelLinkState"), tr("Вывод выключен"), this);
    LabelLinkState->setGeometry(12, 446, 400, 20);
    LabelSent = MakeLabel(QStringLiteral("LabelSent"), QString(), this);
    LabelSent->setGeometry(12, 468, 400, 20);

    TimerLaserStatus = new QTimer(this);
    // The name lets the timer be found among the window's children. It is not started here:
    // showArmed runs it only while the output is armed.
    TimerLaserStatus->setObjectName(QStringLiteral("TimerLaserStatus"));
    TimerLaserStatus->setInterval(200);

    buildDeviceBox();
    buildGeometryBox();
    // The watchers come before the load, so that they see the stored values being set and
    // valueInEffect can answer with them.
    watchFields();
    loadSettings();
    loadDacSettings();

    // Most handlers are connected only now, after the load, so filling the controls does not run
    // them.
    SpeedButtonScan->onClick([this] { SpeedButtonScanClick(); });
    SpeedButtonAddAddress->onClick([this] { SpeedButtonAddAddressClick(); });
    CheckBoxBroadcast->onClick([this] { CheckBoxBroadcastClick(); });
    CheckBoxArm->onClick([this] { CheckBoxArmClick(); });
    SpeedButtonStop->onClick([this] { SpeedButtonStopClick(); });
    // Only a selection is a pick: the current row alone (a list taking the
    // focus makes its first row current) chooses nothing.
    connect(ListBoxDevices, &QListWidget::itemSelectionChanged, this, [this] { ListBoxDevicesChange(); });
    connect(TimerLaserStatus, &QTimer::timeout, this, &TLaserOutputForm::TimerLaserStatusTimer);
    SpeedButtonReconnect->onClick([this] { SpeedButtonReconnectClick(); });
    for (TCheckBox* b : {CheckBoxJackSwap, CheckBoxJackInvertX, CheckBoxJackInvertY, CheckBoxJackOnOff})
        b->onClick([this] { JackOptionChange(); });
    for (QComboBox* c : ComboBoxJackPort)
        connect(c, &QComboBox::currentIndexChanged, this, [this] { JackOptionChange(); });
    connect(EditJackServer, &QLineEdit::editingFinished, this, [this] { EditJackServerChange(); });
    connect(&outputs_, &LaserOutputs::devicesChanged, this, [this] {
        showDevices();
        showState();
    });
    connect(&outputs_, &LaserOutputs::chosenStatusChanged, this, [this] { LabelDeviceInfo->setText(chosenDetails()); });
    connect(&outputs_, &LaserOutputs::armedChanged, this, [this](bool armed) { showArmed(armed); });
    connect(&outputs_, &LaserOutputs::linkStateChanged, this, [this] { showState(); });
    if (!outputs_.etherDreamListener().isOpen())
        LabelScan->setText(tr("Порт %1 занят: ЦАП Ether Dream не слышны").arg(EtherDreamListenPort));
    // The handlers kept quiet during the load, so the outputs have not yet heard of the stored
    // values and get them here in one go.
    outputs_.setSettings(optimiserSettings());
    outputs_.setJackOptions(jackOptions());
    showDevices();
    showState();
}

TLaserOutputForm::~TLaserOutputForm()
{
    for (WholeValueField* f : findChildren<WholeValueField*>())
        f->detach(); // the fields go one by one: none may judge against one already gone
    outputs_.watchUsbBus(false); // the bus is watched only while the window is there to show it
    // The global pointer is cleared only if it still names this window; if it has been set to
    // another one, that one stays reachable.
    if (LaserOutputForm == this)
        LaserOutputForm = nullptr;
}

// Pairs each spin box with its settings key by looking its name up among the children. It gives
// usable pointers only after the fields are built. The keys are literals of the static table, so
// they may be kept without copying.
std::vector<std::pair<TSpinEdit*, const char*>> TLaserOutputForm::storedFields() const
{
    std::vector<std::pair<TSpinEdit*, const char*>> fields;
    for (const OutputFieldBinding& b : OutputFieldBindings())
        fields.emplace_back(findChild<TSpinEdit*>(QString::fromLatin1(b.control)), b.key);
    return fields;
}

// Fills the controls from the program's settings with loading_ raised, so that no handler writes
// back or asks a question halfway through.
void TLaserOutputForm::loadSettings()
{
    loading_ = true;
    QSettings& st = AppSettings();
    // The fallback is the box's present value, which at this point is the starting value it was
    // built with, so a missing key leaves the field as it is.
    for (const auto& [edit, key] : storedFields())
        edit->setValue(st.value(Group + QString::fromLatin1(key), edit->value()).toInt());
    CheckBoxBroadcast->setChecked(st.value(Group + QStringLiteral("broadcast"), true).toBool());
    // A stored address that no longer parses is left out of the list, so the rows added here are
    // ones scanTargets can use.
    for (const QString& a : st.value(Group + QStringLiteral("addresses")).toStringList())
        if (UdpAddress::parse(a.toStdString(), idn::Port))
            ListBoxAddresses->addItem(a);
    loadGeometrySettings();
    loading_ = false;
}

// Writes the whole set each time, not just the value that changed. Numbers come from
// valueInEffect, so a refused or unfinished entry is not kept for the next start. The early return
// protects stored values not yet read by a load.
void TLaserOutputForm::saveSettings() const
{
    if (loading_)
        return;
    QSettings& st = AppSettings();
    for (const auto& [edit, key] : storedFields())
        st.setValue(Group + QString::fromLatin1(key), valueInEffect(edit));
    st.setValue(Group + QStringLiteral("broadcast"), CheckBoxBroadcast->isChecked());
    QStringList addresses;
    for (int i = 0; i < ListBoxAddresses->count(); ++i)
        addresses << ListBoxAddresses->item(i)->text();
    st.setValue(Group + QStringLiteral("addresses"), addresses);
    saveGeometrySettings();
    st.sync();
}

// Collects the addresses a scan asks: the broadcast addresses of the local networks when the box
// is ticked, then the user's own list. The protocol's port is used for listed entries that name
// none. An address that appears in both is not filtered out.
std::vector<UdpAddress> TLaserOutputForm::scanTargets() const
{
    std::vector<UdpAddress> targets;
    if (CheckBoxBroadcast->isChecked())
        for (uint32_t ip : LocalBroadcastAddresses())
            targets.push_back(UdpAddress{ip, idn::Port});
    for (int i = 0; i < ListBoxAddresses->count(); ++i)
        if (auto a = UdpAddress::parse(ListBoxAddresses->item(i)->text().toStdString(), idn::Port))
            targets.push_back(*a);
    return targets;
}

void TLaserOutputForm::SpeedButtonScanClick()
{
    const std::vector<UdpAddress> targets = scanTargets();
    // The scan runs even with an empty list of targets; only the message afterwards differs,
    // telling the user to add an address.
    const IdnScanResult result = outputs_.scan(targets);
    if (targets.empty())
        LabelScan->setText(tr("Некого спрашивать: добавьте адрес"));
    else
        LabelScan->setText(result.socketFailed ? tr("Нет сокета UDP")
                                               : tr("Найдено: %1, отброшено пакетов: %2")
                                                     .arg(outputs_.idnDevices().size())
                                                     .arg(result.badDatagrams));
}

// Redraws the list from scratch out of what the outputs know, then the labels that depend on the
// choice. It runs at the start and whenever the outputs report a change, so it must be repeatable
// and must not alter the choice.
void TLaserOutputForm::showDevices()
{
    fillJackPorts();
    // Clearing the list and selecting a row both change the selection, which would otherwise count
    // as the user picking a device.
    const QSignalBlocker block(ListBoxDevices);
    ListBoxDevices->clear();
    rows_.clear();
    int current = -1;
    // Adds to rows_ and to the list together, so entry n of rows_ tells which kind and index list
    // row n stands for. Rows must be added through this lambda alone, or the two fall out of step.
    // The chosen row's number is taken before the push, when the size equals the index the row
    // will get.
    const auto add = [&](LaserDeviceKind kind, int index, const QString& line, bool chosen) {
        if (chosen)
            current = int(rows_.size());
        rows_.emplace_back(kind, index);
        ListBoxDevices->addItem(line);
    };
    const std::vector<IdnDevice>& devices = outputs_.idnDevices();
    const LaserDeviceKind chosenKind = outputs_.chosenKind();
    for (std::size_t i = 0; i < devices.size(); ++i)
        add(LaserDeviceKind::Idn, int(i), DeviceLine(devices[i]), outputs_.chosenIdn() == int(i));
    const auto& dacs = outputs_.etherDreamListener().dacs();
    for (std::size_t i = 0; i < dacs.size(); ++i)
        add(LaserDeviceKind::EtherDream, int(i),
            QStringLiteral("Ether Dream  ") + QString::fromStdString(etherdream::MacText(dacs[i].info.mac))
                + QStringLiteral("  ") + QString::fromStdString(UdpAddress{dacs[i].ip, 0}.text()).section(QLatin1Char(':'), 0, 0),
            chosenKind == LaserDeviceKind::EtherDream && dacs[i].info.mac == outputs_.chosenMac());
    const auto& usb = outputs_.usbDacs();
    for (std::size_t i = 0; i < usb.size(); ++i)
        add(LaserDeviceKind::UsbDac, int(i), usbDacLine(usb[i]),
            chosenKind == LaserDeviceKind::UsbDac && usb[i] == outputs_.chosenUsb());
    const auto& cubes = outputs_.laserCubes();
    for (std::size_t i = 0; i < cubes.size(); ++i)
        add(LaserDeviceKind::LaserCube, int(i),
            QStringLiteral("LaserCube  ") + QString::fromStdString(cubes[i].info.modelName) + QStringLiteral("  ")
                + QString::fromStdString(cubes[i].address.text()).section(QLatin1Char(':'), 0, 0),
            chosenKind == LaserDeviceKind::LaserCube && cubes[i].address.ip == outputs_.chosenCubeIp());
    const JackServerInfo& jack = outputs_.jackServerInfo();
    const QString& jackServer = outputs_.jackServer();
    // JACK keeps its row while it is the chosen device even if its server is down, so the choice
    // stays visible, marked as not running.
    if (jack.running || chosenKind == LaserDeviceKind::Jack)
        add(LaserDeviceKind::Jack, 0,
            QStringLiteral("JACK  ") + (jackServer.isEmpty() ? QStringLiteral("default") : jackServer)
                + (jack.running ? tr("  %1 Гц").arg(jack.sampleRate) : tr("  не запущен")),
            chosenKind == LaserDeviceKind::Jack);
    // If no listed device is the chosen one, current is still -1, and the list shows no selection.
    ListBoxDevices->setCurrentRow(current);
    showOutputs();
    LabelDevice->setText(chosenLine());
    LabelDeviceInfo->setText(chosenDetails());
}

// The text is trimmed and must parse before it enters the list, so an address accepted now is also
// accepted on the next start. A wrong one stays in the box for correction.
void TLaserOutputForm::SpeedButtonAddAddressClick()
{
    const QString text = EditAddress->text().trimmed();
    if (!UdpAddress::parse(text.toStdString(), idn::Port)) {
        LabelScan->setText(tr("Неверный адрес: %1").arg(text));
        return;
    }
    // A repeat is dropped without a message. The comparison is between the texts, not the parsed
    // addresses.
    if (ListBoxAddresses->findItems(text, Qt::MatchExactly).isEmpty())
        ListBoxAddresses->addItem(text);
    EditAddress->clear();
    saveSettings();
}

void TLaserOutputForm::CheckBoxBroadcastClick()
{
    saveSettings();
}

// Runs after a field's value has been accepted, so optimiserSettings already contains it. The
// outputs, the stored settings and the picture are brought up to date from the same accepted
// values.
void TLaserOutputForm::OptimiserChange()
{
    outputs_.setSettings(optimiserSettings());
    saveSettings();
    refreshPicture();
}

// Follows the box: unticked stops the output, ticked tries to arm it. The box is only a request;
// whether the output is really armed is for the outputs to say, and showArmed then corrects the
// box.
void TLaserOutputForm::CheckBoxArmClick()
{
    if (!CheckBoxArm->isChecked()) {
        outputs_.stop();
        return;
    }
    // If the output is already running, a second arming is not attempted and its settings are left
    // alone.
    if (outputs_.armed())
        return;
    // Both sets are handed over before arm(), so the output starts with the values in effect in
    // the window.
    outputs_.setSettings(optimiserSettings());
    outputs_.setJackOptions(jackOptions());
    // The box is cleared first and the reason written last, so that a state text shown because of
    // the clearing does not replace it.
    if (const ArmRefusal why = outputs_.arm(); why != ArmRefusal::None) {
        CheckBoxArm->setChecked(false);
        LabelLinkState->setText(refusalText(why));
    }
}

// None gives an empty text, as does a value without a case here; a new refusal needs its own line
// to be explained to the user.
QString TLaserOutputForm::refusalText(ArmRefusal why) const
{
    switch (why) {
    case ArmRefusal::None: break;
    case ArmRefusal::NoDevice: return tr("Сначала выберите устройство");
    case ArmRefusal::DacSilent: return tr("ЦАП Ether Dream не слышен");
    case ArmRefusal::NoJack: return tr("Программа собрана без JACK");
    }
    return QString();
}

// The outputs armed or stopped, from this window or from anywhere else.
void TLaserOutputForm::showArmed(bool armed)
{
    {
        // The box is set to match what has already happened. Without the blocker that could run
        // its handler and request the arming or the stop once more.
        const QSignalBlocker block(CheckBoxArm);
        CheckBoxArm->setChecked(armed);
    }
    if (armed) {
        HandOverFrame(UsbBuffer, UsbAttr); // the frame of the moment, before the next tick
        // The status is polled only while armed; when the output is off the outputs' signals are
        // enough to keep the labels right.
        TimerLaserStatus->start();
    } else
        TimerLaserStatus->stop();
    showState();
}

// Stops the output whatever the box shows. If the box was already clear, setChecked changes
// nothing and no handler runs, so the outputs are also told directly.
void TLaserOutputForm::StopOutput()
{
    CheckBoxArm->setChecked(false); // its handler disarms
    outputs_.stop();
}

void TLaserOutputForm::SpeedButtonStopClick()
{
    StopOutput();
}

// Passes a frame to the outputs as a count and two arrays. The length slot holds the index of the
// last point, not the number of points: -1 gives 0 points, 0 gives 1, and 9 gives 10. BoundedLeng
// is applied before the 1 is added, so a length read from the buffer is not trusted as it stands.
void TLaserOutputForm::HandOverFrame(const int32_t* usbBuffer, const PointAttr* usbAttr)
{
    const int32_t leng = usbBuffer[LengSlot];
    outputs_.handOver(leng < 0 ? 0 : BoundedLeng(leng) + 1, usbBuffer, usbAttr);
}

void TLaserOutputForm::TimerLaserStatusTimer()
{
    // If the link has just been lost, drawing here as well would only repeat what the signal
    // already did.
    if (!outputs_.checkLink()) // a lost link shows itself through the outputs' signal
        showState();
}

// Rewrites the state labels from the outputs' present state. It is called from the timer, from
// signals and after arming, and it only reads, so extra calls do no harm.
void TLaserOutputForm::showState()
{
    const OutputStage& stage = outputs_.stage();
    const LaserDeviceKind chosenKind = outputs_.chosenKind();
    LabelSent->setText(tr("Отправлено: %1 точек, %2 кадров").arg(stage.pointsSent()).arg(stage.framesSent()));
    // A device in the stage means output is running and comes first, then a lost link with its
    // cause, then the plain "off" text. In the Failed state without a lost link none of these
    // applies, and the label keeps what it said before.
    if (const auto d = stage.device()) {
        QString text = tr("Вывод идёт: %1 %2").arg(d->name, d->address);
        if (const QString details = stage.linkDetails(); !details.isEmpty())
            text += QStringLiteral("; ") + details;
        LabelLinkState->setText(text);
    } else if (outputs_.linkLost())
        LabelLinkState->setText(tr("Связь потеряна: %1").arg(outputs_.lostBecause()));
    else if (stage.state() != LinkState::Failed)
        LabelLinkState->setText(tr("Вывод выключен"));
    // Reconnecting is offered only when there is a link to restore: it was lost, a device is still
    // chosen, and nothing is armed at the moment.
    SpeedButtonReconnect->setEnabled(outputs_.linkLost() && chosenKind != LaserDeviceKind::None && !outputs_.armed());
    // For these two kinds the details contain running figures, such as the buffer's fill or the
    // dropped points, so they are refreshed here too; the other kinds change with the device list.
    if (chosenKind == LaserDeviceKind::EtherDream || chosenKind == LaserDeviceKind::Jack)
        LabelDeviceInfo->setText(chosenDetails());
    if (FormTools)
        FormTools->ShowDeviceLabels();
}

void TLaserOutputForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // While the window is shown a USB DAC plugged in appears and one pulled
    // out goes (the list follows the outputs' signal).
    outputs_.readUsbBus();
    // The bus is read once just before this, so devices plugged in while the window was hidden are
    // listed without waiting for the next change.
    outputs_.watchUsbBus(true);
}

// Pairs with showEvent: a hidden window has no list to keep fresh, so the watching ends. Closing
// comes through here as well, because closeEvent hides the window.
void TLaserOutputForm::hideEvent(QHideEvent* event)
{
    outputs_.watchUsbBus(false);
    QWidget::hideEvent(event);
}

// Closing only hides the window and drops unfinished typing; it does not disarm.
void TLaserOutputForm::closeEvent(QCloseEvent* event)
{
    // What was typed and not taken goes: the window opens again showing the values in effect.
    for (WholeValueField* f : findChildren<WholeValueField*>())
        f->dropTyping();
    hide(); // output goes on; the stop key and the main window's tool still reach it
    event->accept();
}

// ----- The stop key -----

namespace {

// Installed on the application, this filter sees key events before the widget they are meant for,
// so the stop works whichever of the program's windows has the focus. The outputs are held by
// QPointer, which becomes null when they are destroyed, so a late key press does not touch a dead
// object.
class StopKeyFilter : public QObject {
public:
    StopKeyFilter(LaserOutputs& outputs, QObject* parent) : QObject(parent), outputs_(&outputs) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ShortcutOverride before the key press itself. Accepting it keeps the key from
        // being taken as a shortcut, so that it arrives as a KeyPress, the event that does the
        // stopping.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            && static_cast<QKeyEvent*>(event)->key() == LaserStopKey) {
            // Only the first KeyPress stops the output. The override event and the repeats of a
            // held key are swallowed without another stop.
            if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat()
                && outputs_)
                outputs_->stop();
            // The key is consumed even when the outputs are gone, so it never reaches a widget as
            // ordinary input.
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<LaserOutputs> outputs_;
};

StopKeyFilter* TheStopKeyFilter = nullptr;

} // namespace

// Installs one filter for the whole program. Further calls do nothing while it exists, even with
// other outputs, so to change them RemoveLaserStopKey must be called first. Without an application
// object nothing is installed, and the call may be made again later.
void InstallLaserStopKey(LaserOutputs& outputs)
{
    if (!TheStopKeyFilter && qApp) {
        TheStopKeyFilter = new StopKeyFilter(outputs, qApp);
        qApp->installEventFilter(TheStopKeyFilter);
    }
}

// Destroying the filter also takes it off the application, and deleting a null pointer is
// harmless, so the call is allowed when nothing was installed. The pointer is reset so that a
// later install works. The application owns the filter, so this must run while the application
// object still lives.
void RemoveLaserStopKey()
{
    delete TheStopKeyFilter;
    TheStopKeyFilter = nullptr;
}
