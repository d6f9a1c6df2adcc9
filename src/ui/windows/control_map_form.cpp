/*
 * Edits the shared control map and switches its MIDI and DMX inputs from one window. Each item of
 * the target picker holds a kind and an id; pickedTarget turns these and the number fields into a
 * target, which learning or the assign button hands to the map. The map's signals refill the table
 * and reset the learn button, so the widgets follow the map. In pick mode an application-wide
 * event filter takes a click in another window as the choice of target. The map's path, the DMX
 * address and the fixture patch are kept in the settings.
 */
#include "ui/windows/control_map_form.h"

#include "document/command_table.h"
#include "document/control_bindings.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/control_map_safety.h"
#include "core/app_settings.h"
#include "core/safe_file.h"
#include "ui/toolkit/dialogs.h"
#include "ui/windows/cue_arming_box.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <algorithm>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// A QPointer turns null when the window is destroyed with its parent, so ShowControlMapWindow
// never uses a dangling pointer and would make a new window instead.
QPointer<TControlMapForm> theWindow;

// What an item of the target picker is: its kind and id.
enum PickKind { PickControl, PickPad, PickCommand };

// Returns the widget it names with its own type kept, so creation, naming and assignment fit in
// one expression.
template <class T> T* Named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

TControlMapForm::TControlMapForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ControlMapForm"));
    setWindowTitle(tr("Карта управления"));
    auto* layout = new QVBoxLayout(this);

    TableMappings = Named(new QTableWidget(0, 2, this), "TableControlMappings");
    TableMappings->setHorizontalHeaderLabels({tr("Вход"), tr("Цель")});
    TableMappings->horizontalHeader()->setStretchLastSection(true);
    TableMappings->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableMappings->setSelectionMode(QAbstractItemView::SingleSelection);
    TableMappings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(TableMappings);

    auto* targetBox = new QGroupBox(tr("Цель"), this);
    auto* targetForm = new QFormLayout(targetBox);
    ComboTarget = Named(new QComboBox(targetBox), "ComboControlTarget");
    targetForm->addRow(tr("Что управляется"), ComboTarget);
    SpinPage = Named(new QSpinBox(targetBox), "SpinControlPage");
    // Pages and pads count from 1 on screen; pickedTarget subtracts 1 from both.
    SpinPage->setRange(1, 1000);
    SpinPad = Named(new QSpinBox(targetBox), "SpinControlPad");
    SpinPad->setRange(1, 10000);
    auto* padRow = new QHBoxLayout;
    padRow->addWidget(SpinPage);
    padRow->addWidget(SpinPad);
    targetForm->addRow(tr("Страница и кнопка пульта"), padRow);
    SpinLow = Named(new QSpinBox(targetBox), "SpinControlLow");
    SpinHigh = Named(new QSpinBox(targetBox), "SpinControlHigh");
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(SpinLow);
    rangeRow->addWidget(SpinHigh);
    targetForm->addRow(tr("Значения внизу и вверху"), rangeRow);
    layout->addWidget(targetBox);

    auto* buttons = new QHBoxLayout;
    ButtonLearn = Named(new QPushButton(tr("Обучить"), this), "ButtonControlLearn");
    ButtonLearn->setCheckable(true);
    ButtonApply = Named(new QPushButton(tr("Назначить цель"), this), "ButtonControlApply");
    ButtonDelete = Named(new QPushButton(tr("Удалить"), this), "ButtonControlDelete");
    buttons->addWidget(ButtonLearn);
    ButtonPickByClick = Named(new QPushButton(tr("Щёлкнуть цель"), this), "ButtonControlPickByClick");
    ButtonPickByClick->setCheckable(true);
    ButtonPickByClick->setToolTip(tr("Щёлкните регулятор или кнопку в окне программы, затем подвигайте регулятор пульта"));
    buttons->addWidget(ButtonPickByClick);
    buttons->addWidget(ButtonApply);
    buttons->addWidget(ButtonDelete);
    ButtonSave = Named(new QPushButton(tr("Сохранить карту..."), this), "ButtonControlSave");
    ButtonOpen = Named(new QPushButton(tr("Открыть карту..."), this), "ButtonControlOpen");
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonOpen);
    layout->addLayout(buttons);
    LabelStatus = Named(new QLabel(this), "LabelControlStatus");
    LabelStatus->setWordWrap(true);
    layout->addWidget(LabelStatus);

    auto* inputs = new QGroupBox(tr("Входы"), this);
    auto* inputForm = new QFormLayout(inputs);
    CheckMidi = Named(new QCheckBox(tr("MIDI через JACK"), inputs), "CheckControlMidi");
    inputForm->addRow(CheckMidi);
    CheckDmx = Named(new QCheckBox(tr("Принимать DMX (Art-Net, sACN)"), inputs), "CheckControlDmx");
    EditDmxAddress = Named(new QLineEdit(QStringLiteral("0.0.0.0"), inputs), "EditControlDmxAddress");
    inputForm->addRow(CheckDmx, EditDmxAddress);
    CheckFixture = Named(new QCheckBox(tr("Прибор DMX: вселенная и начальный адрес"), inputs), "CheckControlFixture");
    SpinUniverse = Named(new QSpinBox(inputs), "SpinControlUniverse");
    SpinUniverse->setRange(0, DmxMaxUniverse);
    SpinStart = Named(new QSpinBox(inputs), "SpinControlStart");
    SpinStart->setRange(1, DmxChannels);
    auto* patchRow = new QHBoxLayout;
    patchRow->addWidget(SpinUniverse);
    patchRow->addWidget(SpinStart);
    inputForm->addRow(CheckFixture, patchRow);
    CheckAllowArming = Named(new QCheckBox(tr("Разрешить включение извне"), inputs), "CheckControlAllowArming");
    CheckAllowArming->setToolTip(tr("Команды извне могут включить лазерный выход. Затемнение и стоп работают всегда."));
    inputForm->addRow(CheckAllowArming);
    layout->addWidget(inputs);

    // The order matters: restoreSettings may load a map and change the fixture, and the table and
    // patch fields below are filled from the results. The map's signals are not connected yet, so
    // refreshTable has to be called by hand.
    fillTargets();
    restoreSettings();
    refreshTable();
    const DmxFixture& fixture = TheControlInputs().fixture();
    CheckFixture->setChecked(fixture.enabled);
    SpinUniverse->setValue(fixture.universe);
    SpinStart->setValue(fixture.start);
    // The inputs live outside this window, so the boxes start from their real state. Both are
    // connected through clicked, which setChecked does not emit, so setting them here or after a
    // failed start does not run their handlers.
    CheckMidi->setChecked(TheControlInputs().midiOpen());
    CheckDmx->setChecked(TheControlInputs().dmxReceiver().running());
    FollowArmingFromOutside(CheckAllowArming);

    ControlMap& map = TheControlMap();
    connect(&map, &ControlMap::mappingsChanged, this, &TControlMapForm::refreshTable);
    // Learning can also end without the button, so its state follows the map. The status is
    // cleared only if it still shows the learning prompt; another message, such as a result or an
    // error, stays.
    connect(&map, &ControlMap::learningChanged, this, [this](bool on) {
        ButtonLearn->setChecked(on);
        if (!on && LabelStatus->text() == tr("Подвигайте регулятор или нажмите клавишу пульта"))
            LabelStatus->clear();
    });
    // The index is that of the mapping, which is also its table row. The row must already exist to
    // be selected, so the table has to be refreshed before this runs.
    connect(&map, &ControlMap::learned, this, [this](int at) {
        TableMappings->selectRow(at);
        LabelStatus->setText(tr("Назначено: %1").arg(DescribeInput(TheControlMap().mappings()[size_t(at)].input)));
    });
    connect(ComboTarget, &QComboBox::currentIndexChanged, this, &TControlMapForm::pickedChanged);
    connect(ButtonLearn, &QPushButton::clicked, this, &TControlMapForm::learnClicked);
    // This uses toggled rather than clicked, because pickControl releases the button in code and
    // the filter must come off then too.
    connect(ButtonPickByClick, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    });
    connect(ButtonApply, &QPushButton::clicked, this, &TControlMapForm::applyClicked);
    connect(ButtonDelete, &QPushButton::clicked, this, &TControlMapForm::deleteClicked);
    connect(ButtonSave, &QPushButton::clicked, this, &TControlMapForm::saveClicked);
    connect(ButtonOpen, &QPushButton::clicked, this, &TControlMapForm::openClicked);
    connect(CheckDmx, &QCheckBox::clicked, this, &TControlMapForm::dmxToggled);
    connect(CheckMidi, &QCheckBox::clicked, this, &TControlMapForm::midiToggled);
    connect(CheckFixture, &QCheckBox::clicked, this, &TControlMapForm::fixtureChanged);
    // A number reaches the patch only whole: when the field is left or Enter pressed.
    connect(SpinUniverse, &QSpinBox::editingFinished, this, &TControlMapForm::fixtureChanged);
    connect(SpinStart, &QSpinBox::editingFinished, this, &TControlMapForm::fixtureChanged);
    // The picker was filled before its signal was connected, so the fields are matched to the
    // first item here.
    pickedChanged();
}

// Closing the window only hides it, so the inputs keep running until it is destroyed. Learning is
// cancelled as well, since the map outlives this window.
TControlMapForm::~TControlMapForm()
{
    qApp->removeEventFilter(this);
    TheControlMap().cancelLearning();
    TheControlInputs().closeMidi();
    TheControlInputs().dmxReceiver().stop();
}

// Installed on the application only while the pick button is down. Qt delivers a press to the
// native window object before the widget, and the isWidgetType test lets that one through.
// Returning true swallows the press, so the picked control does not act on it.
bool TControlMapForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() == this)
        return false; // this window's own controls work as ever
    return pickControl(widget); // a picked control keeps its click
}

// Climbs from the clicked widget to the first ancestor whose name belongs to a binding or a
// command, so a click on an inner part of a control still finds it. A binding is tried before a
// command. Returns false if nothing matches, and the click then works normally.
bool TControlMapForm::pickControl(QWidget* clicked)
{
    // The control or one of its parents: a bound bar or box, or a command's button.
    for (QWidget* w = clicked; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (name.isEmpty())
            continue;
        QString id;
        int kind = -1;
        // Index 0 is a valid binding, so the test is for zero or more.
        if (const int b = BindingOfControl(name); b >= 0) {
            id = QString::fromLatin1(ControlBindings()[size_t(b)].command);
            kind = PickControl;
        } else if (const Command* c = Commands().forControl(name)) {
            id = c->id;
            kind = PickCommand;
        } else {
            continue;
        }
        for (int i = 0; i < ComboTarget->count(); ++i) {
            const QVariantList data = ComboTarget->itemData(i).toList();
            if (data.size() == 2 && data[0].toInt() == kind && data[1].toString() == id) {
                // Selecting the item runs pickedChanged, which sets the range fields that
                // learnClicked reads through pickedTarget. If the item was already current, no
                // signal comes and the values typed there are kept.
                ComboTarget->setCurrentIndex(i);
                ButtonPickByClick->setChecked(false);
                ButtonLearn->setChecked(true);
                // setChecked does not emit clicked, so learning has to be started by a direct
                // call.
                learnClicked(true);
                return true;
            }
        }
        // The control is known but absent from the picker, for example a command that fillTargets
        // leaves out. The click is still swallowed, and pick mode stays on for another try.
        LabelStatus->setText(tr("Эта цель не может быть назначена"));
        return true;
    }
    return false;
}

void TControlMapForm::fillTargets()
{
    for (const ControlBinding& b : ControlBindings()) {
        if (b.group != BoundGroup::Effects && b.group != BoundGroup::Beam && b.group != BoundGroup::Playback)
            continue;
        const QString id = QString::fromLatin1(b.command);
        ComboTarget->addItem(tr("Регулятор %1").arg(id), QVariantList{PickControl, id});
    }
    ComboTarget->addItem(tr("Кнопка пульта"), QVariantList{PickPad, QString()});
    // Commands with nothing to run, window openers and quitting are left out. A command without
    // text is listed by its hint.
    for (const Command& c : Commands().all()) {
        if (!c.run || c.id.startsWith(QLatin1String("window.")) || c.id == QLatin1String("app.quit"))
            continue;
        const QString text = c.textTranslated().isEmpty() ? c.hintTranslated() : c.textTranslated();
        ComboTarget->addItem(tr("Команда %1 (%2)").arg(c.id, text.trimmed()), QVariantList{PickCommand, c.id});
    }
}

// Returns a default target when the picker has no usable item. Only controls take the low and high
// fields; page 1, pad 1 on screen becomes cuePad(0, 0).
ControlTarget TControlMapForm::pickedTarget() const
{
    const QVariantList data = ComboTarget->currentData().toList();
    if (data.size() != 2)
        return {};
    const QString id = data[1].toString();
    switch (data[0].toInt()) {
    case PickControl: {
        ControlTarget t = ControlTarget::control(id).value_or(ControlTarget{});
        t.low = SpinLow->value();
        t.high = SpinHigh->value();
        return t;
    }
    case PickPad: return ControlTarget::cuePad(SpinPage->value() - 1, SpinPad->value() - 1);
    default: return ControlTarget::command(id);
    }
}

void TControlMapForm::pickedChanged()
{
    const QVariantList data = ComboTarget->currentData().toList();
    const bool control = data.size() == 2 && data[0].toInt() == PickControl;
    const bool pad = data.size() == 2 && data[0].toInt() == PickPad;
    SpinLow->setEnabled(control);
    SpinHigh->setEnabled(control);
    SpinPage->setEnabled(pad);
    SpinPad->setEnabled(pad);
    if (control) {
        const auto t = ControlTarget::control(data[1].toString());
        // The range must be set before the values, because a spin box clamps setValue to its
        // current range and the previous control's limits would cut the new ones. Both fields get
        // the control's full range; an unknown control gets 0 to 0.
        for (QSpinBox* s : {SpinLow, SpinHigh})
            s->setRange(t ? t->low : 0, t ? t->high : 0);
        SpinLow->setValue(t ? t->low : 0);
        SpinHigh->setValue(t ? t->high : 0);
    }
}

// Row i always shows mapping i, and applyClicked, deleteClicked and the learned handler use the
// row as an index into the map, so the table must not be sorted or filtered on its own. setItem
// deletes the item it replaces.
void TControlMapForm::refreshTable()
{
    const auto& mappings = TheControlMap().mappings();
    TableMappings->setRowCount(int(mappings.size()));
    for (size_t i = 0; i < mappings.size(); ++i) {
        TableMappings->setItem(int(i), 0, new QTableWidgetItem(DescribeInput(mappings[i].input)));
        TableMappings->setItem(int(i), 1, new QTableWidgetItem(DescribeTarget(mappings[i].target)));
    }
}

void TControlMapForm::learnClicked(bool on)
{
    ControlMap& map = TheControlMap();
    if (!on) {
        map.cancelLearning();
        return;
    }
    map.learn(pickedTarget());
    // Whether the map accepted the target is read back from learning(). If it refused, the button
    // pops up again and the status says so.
    ButtonLearn->setChecked(map.learning());
    LabelStatus->setText(map.learning() ? tr("Подвигайте регулятор или нажмите клавишу пульта")
                                        : tr("Эта цель не может быть назначена"));
}

void TControlMapForm::applyClicked()
{
    const int row = TableMappings->currentRow();
    ControlMap& map = TheControlMap();
    if (row < 0 || row >= int(map.mappings().size()))
        return;
    // Works on a copy and changes only the target, so the input stays as learnt. If replace
    // refuses it, only the status changes.
    ControlMapping m = map.mappings()[size_t(row)];
    m.target = pickedTarget();
    if (!map.replace(row, m))
        LabelStatus->setText(tr("Эта цель не может быть назначена"));
    TableMappings->selectRow(row);
}

void TControlMapForm::deleteClicked()
{
    // With no current row this is -1 and is passed on as it is, so refusing it is left to remove.
    const int row = TableMappings->currentRow();
    if (TheControlMap().remove(row))
        LabelStatus->clear();
}

namespace {
const QString MapFileKey = QStringLiteral("ControlMap/file");
const QString AddressKey = QStringLiteral("ControlMap/dmxAddress");
const QString FixtureKey = QStringLiteral("ControlMap/fixture");
const QString UniverseKey = QStringLiteral("ControlMap/universe");
const QString StartKey = QStringLiteral("ControlMap/start");
// 4 << 20 is 4194304 bytes, or 4 MiB. The size is checked before reading, and the read itself is
// capped at the same number.
constexpr qint64 MaxMapFileSize = 4 << 20;

// A map file whole, or why not.
bool ReadMapFile(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxMapFileSize) {
        *why = path;
        return false;
    }
    return TheControlMap().load(file.read(MaxMapFileSize), why);
}
} // namespace

// The map last saved or opened, the DMX address and the fixture patch, as the
// last session left them (listening itself is started by hand at every start).
void TControlMapForm::restoreSettings()
{
    QSettings& settings = AppSettings();
    EditDmxAddress->setText(settings.value(AddressKey, QStringLiteral("0.0.0.0")).toString());
    DmxFixture& fixture = TheControlInputs().fixture();
    // fixtureChanged writes the three patch keys together, so this one stands for all. Stored
    // numbers are clamped because the settings may hold anything: a missing or unreadable start
    // becomes 0 and then 1.
    if (settings.contains(UniverseKey)) {
        fixture.enabled = settings.value(FixtureKey).toBool();
        fixture.universe = std::clamp(settings.value(UniverseKey).toInt(), 0, DmxMaxUniverse);
        fixture.start = std::clamp(settings.value(StartKey).toInt(), 1, DmxChannels);
        fixture.forget();
    }
    const QString path = settings.value(MapFileKey).toString();
    QString why;
    // A map that already has mappings is not replaced, and a file that no longer exists is skipped
    // without a message. Only a file that is there but cannot be read is reported.
    if (TheControlMap().mappings().empty() && !path.isEmpty() && QFile::exists(path) && !ReadMapFile(path, &why))
        LabelStatus->setText(tr("Карта не прочитана: %1").arg(why));
}

namespace {
FileDialog MapFileDialog(const char* name)
{
    FileDialog d;
    d.name = QString::fromLatin1(name);
    d.filter = TControlMapForm::tr("Карты управления (*.orvmap)|*.orvmap");
    d.defaultExt = QStringLiteral("orvmap");
    return d;
}
} // namespace

void TControlMapForm::saveClicked()
{
    QString filter;
    const auto path = Dialogs().saveFile(this, MapFileDialog("SaveDialogControlMap"), &filter);
    if (!path)
        return;
    QString error;
    if (!WriteWholeFile(*path, TheControlMap().save(), &error))
        LabelStatus->setText(tr("Карта не записана: %1").arg(error));
    else {
        LabelStatus->setText(tr("Карта записана: %1").arg(*path));
        // The path is remembered only after a successful write, so a failed save leaves the next
        // session with the earlier file. openClicked does the same.
        AppSettings().setValue(MapFileKey, *path);
    }
}

void TControlMapForm::openClicked()
{
    const auto path = Dialogs().openFile(this, MapFileDialog("OpenDialogControlMap"));
    if (!path)
        return;
    QString why;
    if (!ReadMapFile(*path, &why)) {
        LabelStatus->setText(tr("Карта не прочитана: %1").arg(why));
    } else {
        LabelStatus->setText(tr("Карта прочитана: %1").arg(*path));
        AppSettings().setValue(MapFileKey, *path);
    }
}

void TControlMapForm::dmxToggled(bool on)
{
    if (!on) {
        TheControlInputs().dmxReceiver().stop();
        LabelStatus->clear();
        return;
    }
    DmxReceiverSettings s;
    s.address = EditDmxAddress->text().trimmed();
    // Stored before the start is tried, so the address is remembered even if listening fails.
    AppSettings().setValue(AddressKey, s.address);
    // sACN comes to a multicast group per universe: the fixture's and the mapped ones.
    if (CheckFixture->isChecked())
        s.sacnUniverses.push_back(SpinUniverse->value());
    for (const ControlMapping& m : TheControlMap().mappings())
        if (m.input.source == ControlSource::Dmx && s.sacnUniverses.size() < 32)
            s.sacnUniverses.push_back(m.input.channel);
    QString why;
    if (!TheControlInputs().startDmx(s, &why)) {
        // Unticking in code does not emit clicked, so the switch-off branch, which clears the
        // status, does not run and the reason stays visible.
        CheckDmx->setChecked(false);
        LabelStatus->setText(why);
    }
}

void TControlMapForm::midiToggled(bool on)
{
    if (!on) {
        TheControlInputs().closeMidi();
        return;
    }
    QString why;
    if (!TheControlInputs().openMidi(QString(), &why)) {
        CheckMidi->setChecked(false);
        LabelStatus->setText(why);
    }
}

// Applies the patch to the live fixture at once and saves it. editingFinished also comes when a
// field merely loses focus, so this may run with nothing changed. forget() follows the new values
// here just as in restoreSettings.
void TControlMapForm::fixtureChanged()
{
    DmxFixture& fixture = TheControlInputs().fixture();
    fixture.enabled = CheckFixture->isChecked();
    fixture.universe = SpinUniverse->value();
    fixture.start = SpinStart->value();
    fixture.forget();
    AppSettings().setValue(FixtureKey, fixture.enabled);
    AppSettings().setValue(UniverseKey, fixture.universe);
    AppSettings().setValue(StartKey, fixture.start);
}

// The parent counts only on the first call; later calls show the same window again. Raising and
// activating bring it forward if it is already open behind others.
void ShowControlMapWindow(QWidget* parent)
{
    if (!theWindow)
        theWindow = new TControlMapForm(parent);
    theWindow->show();
    theWindow->raise();
    theWindow->activateWindow();
}
