#include "ui/windows/laser_output_form.h"

#include "core/app_settings.h"
#include "core/store.h"
#include "devices/idn_driver.h"
#include "ui/windows/form_tools.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <algorithm>

TLaserOutputForm* LaserOutputForm = nullptr;
uint16_t EtherDreamListenPort = etherdream::BroadcastPort;

static_assert(OutputFramePoints == FramePointCount, "the output frame holds a store frame");

namespace {

const QString Group = QStringLiteral("LaserOutput/");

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

QString IdnDeviceLine(const IdnDevice& d)
{
    return DeviceLine(d);
}

TLaserOutputForm::TLaserOutputForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("LaserOutputForm"));
    setWindowTitle(tr("Лазерный выход"));
    setFixedSize(900, 500);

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
    const auto field = [&](const char* name, const char* caption, int min, int max, int value) {
        const int column = row % 2, line = row / 2;
        ++row;
        QLabel* text = MakeLabel(QString(), tr(caption), optimiserBox);
        text->setGeometry(8 + column * 286, 20 + line * 24, 196, 20);
        auto* edit = new TSpinEdit(QString::fromLatin1(name), min, max, value, QString(), optimiserBox);
        edit->setGeometry(204 + column * 286, 20 + line * 24, 76, 20);
        return edit;
    };
    SpinEditPointRate = field("SpinEditPointRate", QT_TR_NOOP("Точек в секунду"), 1000, 100000, 30000);
    SpinEditScanSize = field("SpinEditScanSize", QT_TR_NOOP("Размер, %"), 1, 100, 100);
    SpinEditZoneLeft = field("SpinEditZoneLeft", QT_TR_NOOP("Зона: левый край, %"), -100, 100, -100);
    SpinEditZoneRight = field("SpinEditZoneRight", QT_TR_NOOP("Зона: правый край, %"), -100, 100, 100);
    SpinEditZoneBottom = field("SpinEditZoneBottom", QT_TR_NOOP("Зона: нижний край, %"), -100, 100, -100);
    SpinEditZoneTop = field("SpinEditZoneTop", QT_TR_NOOP("Зона: верхний край, %"), -100, 100, 100);
    SpinEditBrightness = field("SpinEditBrightness", QT_TR_NOOP("Яркость, %"), 0, 100, 100);
    SpinEditColourDelay = field("SpinEditColourDelay", QT_TR_NOOP("Задержка цвета, точек"), 0, 100, 0);
    SpinEditLitStep = field("SpinEditLitStep", QT_TR_NOOP("Шаг с лучом"), 64, 65535, 2621);
    SpinEditBlankStep = field("SpinEditBlankStep", QT_TR_NOOP("Шаг без луча"), 64, 65535, 6554);
    SpinEditAnchors = field("SpinEditAnchors", QT_TR_NOOP("Опорные точки"), 1, 100, 8);
    SpinEditDwell = field("SpinEditDwell", QT_TR_NOOP("Задержка на развороте, мкс"), 0, 10000, 330);
    SpinEditCornerAngle = field("SpinEditCornerAngle", QT_TR_NOOP("Угол без задержки, град"), 0, 180, 30);
    LabelFieldHint = MakeLabel(QStringLiteral("LabelFieldHint"), QString(), optimiserBox);
    LabelFieldHint->setGeometry(294, 164, 272, 34);
    LabelFieldHint->setWordWrap(true);
    LabelFieldHint->setStyleSheet(QStringLiteral("QLabel { color: #d00000; }"));

    CheckBoxArm = new TCheckBox(QStringLiteral("CheckBoxArm"), tr("Вывод включён"), false, this);
    CheckBoxArm->setGeometry(12, 420, 200, 24);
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
    TimerLaserStatus->setObjectName(QStringLiteral("TimerLaserStatus"));
    TimerLaserStatus->setInterval(200);

    buildDeviceBox();
    watchFields();
    loadSettings();
    loadDacSettings();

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
    ListenEtherDream(EtherDreamListenPort);
    stage_.setSettings(optimiserSettings());
    showState();
}

TLaserOutputForm::~TLaserOutputForm()
{
    for (WholeValueField* f : findChildren<WholeValueField*>())
        f->detach(); // the fields go one by one: none may judge against one already gone
    stage_.disarm(); // blanked points and the close message before the window goes
    if (LaserOutputForm == this)
        LaserOutputForm = nullptr;
}

std::vector<std::pair<TSpinEdit*, const char*>> TLaserOutputForm::storedFields() const
{
    return {{SpinEditPointRate, "pointRate"},     {SpinEditScanSize, "scanSize"},
            {SpinEditZoneLeft, "zoneLeft"},       {SpinEditZoneRight, "zoneRight"},
            {SpinEditZoneBottom, "zoneBottom"},   {SpinEditZoneTop, "zoneTop"},
            {SpinEditBrightness, "brightness"},   {SpinEditColourDelay, "colourDelay"},
            {SpinEditLitStep, "litStep"},         {SpinEditBlankStep, "blankStep"},
            {SpinEditAnchors, "anchorPoints"},    {SpinEditDwell, "dwell180"},
            {SpinEditCornerAngle, "cornerAngle"}};
}

void TLaserOutputForm::loadSettings()
{
    loading_ = true;
    QSettings& st = AppSettings();
    for (const auto& [edit, key] : storedFields())
        edit->setValue(st.value(Group + QString::fromLatin1(key), edit->value()).toInt());
    CheckBoxBroadcast->setChecked(st.value(Group + QStringLiteral("broadcast"), true).toBool());
    for (const QString& a : st.value(Group + QStringLiteral("addresses")).toStringList())
        if (UdpAddress::parse(a.toStdString(), idn::Port))
            ListBoxAddresses->addItem(a);
    rememberedKind_ = st.value(Group + QStringLiteral("deviceKind")).toString();
    rememberedId_ = st.value(Group + QStringLiteral("deviceId")).toString();
    // Output itself is never stored: every start is disarmed.
    loading_ = false;
}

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
    st.sync();
}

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
    if (targets.empty()) {
        LabelScan->setText(tr("Некого спрашивать: добавьте адрес"));
        probeJack(); // JACK and the Ether Dream broadcasts need no address
        showDevices();
        return;
    }
    const IdnScanResult result = ScanIdn(targets, scanWaitMs);
    // The device in use stays chosen when the scan finds it again.
    const std::optional<IdnDevice> previous = chosenKind_ == LaserDeviceKind::Idn && chosen_ >= 0
                                                  ? std::optional<IdnDevice>(devices_[std::size_t(chosen_)])
                                                  : std::nullopt;
    devices_ = result.devices;
    chosen_ = -1;
    if (previous)
        for (std::size_t i = 0; i < devices_.size(); ++i)
            if (devices_[i] == *previous)
                chosen_ = int(i);
    if (previous && chosen_ < 0) {
        StopOutput();
        chosenKind_ = LaserDeviceKind::None;
    }
    probeJack();
    etherDream_.readPending();
    showDevices();
    LabelScan->setText(result.socketFailed ? tr("Нет сокета UDP")
                                           : tr("Найдено: %1, отброшено пакетов: %2")
                                                 .arg(devices_.size())
                                                 .arg(result.badDatagrams));
}

void TLaserOutputForm::showDevices()
{
    pickRemembered();
    const QSignalBlocker block(ListBoxDevices);
    ListBoxDevices->clear();
    rows_.clear();
    int current = -1;
    const auto add = [&](LaserDeviceKind kind, int index, const QString& line, bool chosen) {
        if (chosen)
            current = int(rows_.size());
        rows_.emplace_back(kind, index);
        ListBoxDevices->addItem(line);
    };
    for (std::size_t i = 0; i < devices_.size(); ++i)
        add(LaserDeviceKind::Idn, int(i), DeviceLine(devices_[i]), chosenKind_ == LaserDeviceKind::Idn && chosen_ == int(i));
    const auto& dacs = etherDream_.dacs();
    for (std::size_t i = 0; i < dacs.size(); ++i)
        add(LaserDeviceKind::EtherDream, int(i),
            QStringLiteral("Ether Dream  ") + QString::fromStdString(etherdream::MacText(dacs[i].info.mac))
                + QStringLiteral("  ") + QString::fromStdString(UdpAddress{dacs[i].ip, 0}.text()).section(QLatin1Char(':'), 0, 0),
            chosenKind_ == LaserDeviceKind::EtherDream && dacs[i].info.mac == chosenMac_);
    if (jack_.running || chosenKind_ == LaserDeviceKind::Jack)
        add(LaserDeviceKind::Jack, 0,
            QStringLiteral("JACK  ") + (jackServer_.isEmpty() ? QStringLiteral("default") : jackServer_)
                + (jack_.running ? tr("  %1 Гц").arg(jack_.sampleRate) : tr("  не запущен")),
            chosenKind_ == LaserDeviceKind::Jack);
    ListBoxDevices->setCurrentRow(current);
    LabelDevice->setText(chosenLine());
    LabelDeviceInfo->setText(chosenDetails());
}

void TLaserOutputForm::SpeedButtonAddAddressClick()
{
    const QString text = EditAddress->text().trimmed();
    if (!UdpAddress::parse(text.toStdString(), idn::Port)) {
        LabelScan->setText(tr("Неверный адрес: %1").arg(text));
        return;
    }
    if (ListBoxAddresses->findItems(text, Qt::MatchExactly).isEmpty())
        ListBoxAddresses->addItem(text);
    EditAddress->clear();
    saveSettings();
}

void TLaserOutputForm::CheckBoxBroadcastClick()
{
    saveSettings();
}

void TLaserOutputForm::OptimiserChange()
{
    stage_.setSettings(optimiserSettings());
    saveSettings();
}

void TLaserOutputForm::CheckBoxArmClick()
{
    if (!CheckBoxArm->isChecked()) {
        stage_.disarm();
        TimerLaserStatus->stop();
        showState();
        return;
    }
    if (stage_.armed())
        return;
    QString why = tr("Сначала выберите устройство");
    std::unique_ptr<LaserDriver> driver = makeDriver(why);
    if (!driver) {
        CheckBoxArm->setChecked(false);
        LabelLinkState->setText(why);
        return;
    }
    linkLost_ = false;
    stage_.setSettings(optimiserSettings());
    stage_.arm(std::move(driver));
    HandOverFrame(UsbBuffer, UsbAttr); // the frame of the moment, before the next tick
    TimerLaserStatus->start();
    showState();
}

void TLaserOutputForm::StopOutput()
{
    CheckBoxArm->setChecked(false); // its handler disarms
    if (stage_.armed()) {
        stage_.disarm();
        showState();
    }
}

void TLaserOutputForm::SpeedButtonStopClick()
{
    StopOutput();
}

void TLaserOutputForm::HandOverFrame(const int32_t* usbBuffer, const PointAttr* usbAttr)
{
    if (!stage_.armed())
        return;
    OutputFrame& f = stage_.frameToFill();
    const int32_t leng = usbBuffer[LengSlot];
    f.count = leng < 0 ? 0 : BoundedLeng(leng) + 1;
    std::copy(usbBuffer, usbBuffer + 2 * f.count, f.xy.begin());
    std::copy(usbAttr, usbAttr + f.count, f.attr.begin());
    f.serial = ++serial_;
    stage_.publishFrame();
}

void TLaserOutputForm::TimerLaserStatusTimer()
{
    if (stage_.state() == LinkState::Failed && stage_.armed()) {
        const QString why = stage_.failure();
        StopOutput();
        linkLost_ = true;
        SpeedButtonReconnect->setEnabled(chosenKind_ != LaserDeviceKind::None);
        LabelLinkState->setText(tr("Связь потеряна: %1").arg(why));
        return;
    }
    showState();
}

void TLaserOutputForm::showState()
{
    LabelSent->setText(tr("Отправлено: %1 точек, %2 кадров").arg(stage_.pointsSent()).arg(stage_.framesSent()));
    if (const auto d = stage_.device()) {
        QString text = tr("Вывод идёт: %1 %2").arg(d->name, d->address);
        if (const QString details = stage_.linkDetails(); !details.isEmpty())
            text += QStringLiteral("; ") + details;
        LabelLinkState->setText(text);
    } else if (stage_.state() != LinkState::Failed && !linkLost_)
        LabelLinkState->setText(tr("Вывод выключен"));
    SpeedButtonReconnect->setEnabled(linkLost_ && chosenKind_ != LaserDeviceKind::None && !stage_.armed());
    if (chosenKind_ == LaserDeviceKind::EtherDream || chosenKind_ == LaserDeviceKind::Jack)
        LabelDeviceInfo->setText(chosenDetails());
    if (FormTools)
        FormTools->ShowDeviceLabels();
}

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

class StopKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            && static_cast<QKeyEvent*>(event)->key() == LaserStopKey) {
            if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat()
                && LaserOutputForm)
                LaserOutputForm->StopOutput();
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

StopKeyFilter* TheStopKeyFilter = nullptr;

} // namespace

void InstallLaserStopKey()
{
    if (!TheStopKeyFilter && qApp) {
        TheStopKeyFilter = new StopKeyFilter(qApp);
        qApp->installEventFilter(TheStopKeyFilter);
    }
}

void RemoveLaserStopKey()
{
    delete TheStopKeyFilter;
    TheStopKeyFilter = nullptr;
}
