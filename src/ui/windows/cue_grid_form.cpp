/*
 * Builds the cue grid window and keeps it in step with the grid. The pads, master and blackout
 * send commands through Commands(), and the grid's signals bring the resulting state back, so a
 * change made elsewhere shows here too. The window's own page_ decides which cue a pad button
 * stands for at the moment. The OSC row calls the server directly instead of going through a
 * command. The constructor gives output.arm and window.cueGrid their actions, and the destructor
 * replaces both.
 */
#include "ui/windows/cue_grid_form.h"

#include "devices/laser_outputs.h"
#include "document/command_table.h"
#include "live/cue_grid.h"
#include "live/cue_remote_arming.h"
#include "live/osc_server.h"
#include "ui/main_window/keyboard_area.h"
#include "ui/windows/cue_arming_box.h"
#include "ui/toolkit/dialogs.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

TCueGridForm* CueGridForm = nullptr;

namespace {
QToolButton* Button(const QString& name, const QString& text, QWidget* parent)
{
    // The parent owns the button, so callers keep plain pointers and never delete it.
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    return b;
}
} // namespace

TCueGridForm::TCueGridForm(LaserOutputs& outputs, QWidget* parent) : QWidget(parent, Qt::Window)
{
    // The output's arm by id, for outside control (which arms only when the
    // user allowed it below) and the pads; "output.stop" is the program's own
    // (RegisterOutsideStop).
    Command arm;
    arm.id = QStringLiteral("output.arm");
    // True only when arm() reports no refusal, so whoever runs the command learns whether the
    // output was armed. The lambda holds outputs by reference, which is why the destructor swaps
    // it for another.
    arm.run = [&outputs](const CommandArgs&) { return outputs.arm() == ArmRefusal::None; };
    Commands().add(arm);

    setObjectName(QStringLiteral("CueGridForm"));
    setWindowTitle(tr("Пульт"));
    auto* layout = new QVBoxLayout(this);

    auto* pages = new QHBoxLayout;
    for (int p = 1; p <= CuePageCount; ++p) {
        QToolButton* b = Button(QStringLiteral("SpeedButtonCuePage%1").arg(p), QString::number(p), this);
        b->setCheckable(true);
        b->setToolTip(tr("Страница %1").arg(p));
        // p is captured by value, as the loop variable is gone by the time a click arrives.
        connect(b, &QToolButton::clicked, this, [this, p] { showPage(p); });
        pages->addWidget(b);
        pageButtons_.push_back(b);
    }
    pages->addStretch();
    layout->addLayout(pages);

    auto* grid = new QGridLayout;
    for (int n = 1; n <= CuePadCount; ++n) {
        QToolButton* b = Button(QStringLiteral("SpeedButtonCuePad%1").arg(n), QString(), this);
        b->setCheckable(true);
        b->setFixedSize(72, 48);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        // page_ is read at the press, not when the window is built, so one button serves its place
        // on every page. Press and release are separate commands because a flash cue plays only
        // while its pad is held.
        connect(b, &QToolButton::pressed, this, [this, n] { Commands().run(QStringLiteral("cue.fire"), {page_, n}); });
        connect(b, &QToolButton::released, this, [this, n] { Commands().run(QStringLiteral("cue.release"), {page_, n}); });
        // A checkable button flips its own mark on a click. clicked comes after that flip and
        // after released, so showPad can set the mark back to whether the cue is really lit.
        connect(b, &QToolButton::clicked, this, [this, n] { showPad(n); });
        connect(b, &QWidget::customContextMenuRequested, this,
                [this, n, b](const QPoint& at) { padMenu(n)->popup(b->mapToGlobal(at)); });
        // Pads fill the rows from the left. With n counted from 1, n = CueColumns takes the last
        // place of row 0 and n = CueColumns + 1 opens row 1.
        grid->addWidget(b, (n - 1) / CueColumns, (n - 1) % CueColumns);
        pads_.push_back(b);
    }
    layout->addLayout(grid);

    auto* output = new QHBoxLayout;
    output->addWidget(new QLabel(tr("Общая яркость"), this));
    master_ = new QSlider(Qt::Horizontal, this);
    master_->setObjectName(QStringLiteral("TrackBarCueMaster"));
    master_->setRange(0, CueMasterMax);
    // Set before the connection below, so taking over the current master does not run cue.master.
    master_->setValue(Cues().master());
    connect(master_, &QSlider::valueChanged, this, [](int v) { Commands().run(QStringLiteral("cue.master"), {v}); });
    output->addWidget(master_);
    masterLabel_ = new QLabel(this);
    masterLabel_->setObjectName(QStringLiteral("LabelCueMaster"));
    output->addWidget(masterLabel_);
    blackout_ = Button(QStringLiteral("SpeedButtonCueBlackout"), tr("Затемнение"), this);
    blackout_->setCheckable(true);
    blackout_->setToolTip(tr("Все точки погашены, пока кнопка нажата"));
    // setChecked does not emit clicked, so the update from blackoutChanged below cannot send the
    // command back to the grid.
    connect(blackout_, &QToolButton::clicked, this,
            [this](bool on) { Commands().run(QStringLiteral("cue.blackout"), {on ? 1 : 0}); });
    output->addWidget(blackout_);
    QToolButton* open = Button(QStringLiteral("SpeedButtonCueOpen"), tr("Открыть пульт"), this);
    connect(open, &QToolButton::clicked, this, [this] {
        FileDialog d{QStringLiteral("OpenDialogCues"), tr("Пульты (*.cues)|*.cues"), QStringLiteral("cues"), QString()};
        // When the dialog returns false no command runs and the grid stays as it is.
        if (ExecuteOpen(this, d))
            Commands().run(QStringLiteral("cue.openFile"), {d.fileName});
    });
    output->addWidget(open);
    QToolButton* save = Button(QStringLiteral("SpeedButtonCueSave"), tr("Сохранить пульт"), this);
    connect(save, &QToolButton::clicked, this, [this] {
        FileDialog d{QStringLiteral("SaveDialogCues"), tr("Пульты (*.cues)|*.cues"), QStringLiteral("cues"), QString()};
        if (ExecuteSave(this, d))
            Commands().run(QStringLiteral("cue.saveFile"), {d.fileName});
    });
    output->addWidget(save);
    layout->addLayout(output);

    auto* osc = new QHBoxLayout;
    oscOn_ = new QCheckBox(tr("OSC"), this);
    oscOn_->setObjectName(QStringLiteral("CheckBoxOscOn"));
    oscOn_->setToolTip(tr("Принимать команды OSC по UDP"));
    osc->addWidget(oscOn_);
    oscAddress_ = new QLineEdit(QStringLiteral("0.0.0.0"), this);
    oscAddress_->setObjectName(QStringLiteral("EditOscAddress"));
    oscAddress_->setToolTip(tr("Адрес, на котором слушать (0.0.0.0: все сети)"));
    osc->addWidget(oscAddress_);
    oscPort_ = new QSpinBox(this);
    oscPort_->setObjectName(QStringLiteral("SpinEditOscPort"));
    oscPort_->setRange(1, 65535);
    oscPort_->setValue(OscDefaultPort);
    oscPort_->setKeyboardTracking(false); // only a finished port counts
    oscPort_->setToolTip(tr("Порт UDP"));
    osc->addWidget(oscPort_);
    oscState_ = new QLabel(this);
    oscState_->setObjectName(QStringLiteral("LabelOscState"));
    osc->addWidget(oscState_, 1);
    armFromOutside_ = new QCheckBox(tr("Разрешить включение извне"), this);
    armFromOutside_->setObjectName(QStringLiteral("CheckBoxArmFromOutside"));
    FollowArmingFromOutside(armFromOutside_);
    osc->addWidget(armFromOutside_);
    layout->addLayout(osc);
    // The switch applies at each change, the port and the address only while it is on. Values
    // typed with the server off wait in their fields until it is switched on.
    connect(oscOn_, &QCheckBox::toggled, this, [this] { applyOsc(); });
    connect(oscPort_, &QSpinBox::valueChanged, this, [this] {
        if (oscOn_->isChecked())
            applyOsc();
    });
    // editingFinished comes on Enter or when the field loses the focus, so a half-typed address is
    // not tried.
    connect(oscAddress_, &QLineEdit::editingFinished, this, [this] {
        if (oscOn_->isChecked())
            applyOsc();
    });
    connect(&Osc(), &OscServer::countersChanged, this, &TCueGridForm::showOscState);

    // The lit flag of the signal is left unused, as showPad asks the grid itself. A pad of another
    // page needs nothing now: showPage redraws all pads when that page is chosen.
    connect(&Cues(), &CueGrid::padLit, this, [this](int p, int n, bool) {
        if (p == page_)
            showPad(n);
    });
    connect(&Cues(), &CueGrid::sheetChanged, this, &TCueGridForm::showPads);
    connect(&Cues(), &CueGrid::masterChanged, this, [this](int m) {
        // Without the blocker setValue would emit valueChanged and run cue.master for a value the
        // grid already has.
        const QSignalBlocker block(master_);
        master_->setValue(m);
        masterLabel_->setText(QStringLiteral("%1 %").arg(m));
    });
    connect(&Cues(), &CueGrid::blackoutChanged, this, [this](bool on) { blackout_->setChecked(on); });
    // The signals above report only later changes, so the label and the blackout button take their
    // first state here.
    masterLabel_->setText(QStringLiteral("%1 %").arg(Cues().master()));
    blackout_->setChecked(Cues().blackout());

    Commands().setRun(QStringLiteral("window.cueGrid"), [this](const CommandArgs&) {
        show();
        raise();
        return true;
    });
    // Needs pageButtons_ and pads_ filled, since it indexes into both.
    showPage(1);
    showOscState();
    adjustSize(); // its controls have their sizes before it is first shown
    // Set last, so code that reaches the window through this pointer finds its controls made.
    CueGridForm = this;
}

TCueGridForm::~TCueGridForm()
{
    // The stored action holds this window's pointer and must not stay behind when the window goes.
    Commands().setRun(QStringLiteral("window.cueGrid"), {});
    const auto refuse = [](const CommandArgs&) { return false; };
    // From here output.arm answers false and no longer touches outputs, which may end before the
    // command table does.
    Commands().setRun(QStringLiteral("output.arm"), refuse);
    // The server and the permission to arm end together with the window whose switches control
    // them.
    Osc().stop();
    AllowArmingFromOutside(false);
    CueGridForm = nullptr;
}

void TCueGridForm::showPage(int page)
{
    // A page out of range is ignored and the window stays on the one it shows.
    if (page < 1 || page > CuePageCount)
        return;
    page_ = page;
    // All marks are set anew, the clicked one included: clicking the current page would otherwise
    // leave its button unmarked.
    for (int p = 1; p <= CuePageCount; ++p)
        pageButtons_[size_t(p - 1)]->setChecked(p == page_);
    showPads();
}

void TCueGridForm::showPads()
{
    for (int n = 1; n <= CuePadCount; ++n)
        showPad(n);
}

// Draws pad n of the current page from the grid's state. n must be 1 .. CuePadCount, because n - 1
// goes straight into pads_ as an index.
void TCueGridForm::showPad(int n)
{
    QToolButton* b = pads_[size_t(n - 1)];
    const Cue& cue = *Cues().sheet().pad(page_, n);
    // The first page is the Keyboard page: its pads show their keys.
    const QString key = page_ == 1 && n <= TKeyboardArea::KeyCount ? TKeyboardArea::Keys().mid(n - 1, 1) : QString();
    const QString caption = CueCaption(cue);
    // The key stands above the name, and either stands alone when the other is empty. Key "Q" with
    // caption "Wave" gives two lines, no key gives "Wave", and an empty caption gives "Q".
    b->setText(key.isEmpty() ? caption : caption.isEmpty() ? key : key + QLatin1Char('\n') + caption);
    // Emits neither pressed nor clicked, so redrawing a pad never fires its cue.
    b->setChecked(Cues().lit(page_, n));
    b->setToolTip(caption);
}

// Rebuilds the menu so that its ticks and enabled entries match the cue at this moment. The window
// owns the result, and the next call deletes it, so callers must not keep the pointer.
QMenu* TCueGridForm::padMenu(int n)
{
    delete menu_;
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupCuePad"));
    // Fixed when the menu is built, so an entry chosen after a page change still acts on the pad
    // that was clicked.
    const int page = page_;
    QAction* load = menu_->addAction(tr("Загрузить файл в кнопку..."));
    load->setObjectName(QStringLiteral("itemCueLoad"));
    connect(load, &QAction::triggered, this, [this, page, n] {
        FileDialog d{QStringLiteral("OpenDialogCueFile"),
                     tr("Фильмы, кадры и эффекты (*.alz *.ild *.ilz *.fls)|*.alz;*.ild;*.ilz;*.fls"),
                     QStringLiteral("alz"), QString()};
        if (ExecuteOpen(this, d))
            Commands().run(QStringLiteral("cue.load"), {page, n, d.fileName});
    });
    QAction* capture = menu_->addAction(tr("Загрузить эффект в кнопку"));
    capture->setObjectName(QStringLiteral("itemCueCapture"));
    connect(capture, &QAction::triggered, this,
            [page, n] { Commands().run(QStringLiteral("cue.capturePreset"), {page, n}); });
    menu_->addSeparator();
    const Cue& cue = *Cues().sheet().pad(page, n);
    // Makes the modes exclude each other. Its parent is the menu, so it is deleted with it.
    auto* modes = new QActionGroup(menu_);
    // The table holds untranslated text, which QT_TR_NOOP marks for the translators and tr()
    // translates in the loop. group is the lowest group a cue may have in that mode.
    const struct {
        const char* name;
        const char* text;
        PadMode mode;
        int group;
    } modeItems[] = {
        {"itemCueFlash", QT_TR_NOOP("Вспышка (пока нажата)"), PadMode::Flash, 0},
        {"itemCueToggle", QT_TR_NOOP("Включить / выключить"), PadMode::Toggle, 0},
        {"itemCueSolo", QT_TR_NOOP("Одна из группы"), PadMode::Solo, 1},
    };
    for (const auto& m : modeItems) {
        QAction* a = menu_->addAction(tr(m.text));
        a->setObjectName(QString::fromLatin1(m.name));
        a->setCheckable(true);
        a->setChecked(cue.mode == m.mode);
        a->setEnabled(!cue.empty());
        modes->addAction(a);
        // Copied out, because m refers to a table that is gone once padMenu returns.
        const PadMode mode = m.mode;
        const int group = m.group;
        connect(a, &QAction::triggered, this, [page, n, mode, group] {
            // Starts from the pad as it is now, not as it was when the menu opened, so its other
            // fields are kept.
            Cue changed = *Cues().sheet().pad(page, n);
            changed.mode = mode;
            // Solo keeps a group the cue already has and otherwise gets 1: max(0, 1) is 1, max(3,
            // 1) stays 3. The other modes put the cue into group 0.
            changed.group = mode == PadMode::Solo ? std::max(changed.group, group) : 0;
            Cues().setCue(page, n, changed, QT_TRANSLATE_NOOP("CueGrid", "Режим кнопки"));
        });
    }
    menu_->addSeparator();
    QAction* clear = menu_->addAction(tr("Очистить кнопку"));
    clear->setObjectName(QStringLiteral("itemCueClear"));
    clear->setEnabled(!cue.empty());
    connect(clear, &QAction::triggered, this, [page, n] { Commands().run(QStringLiteral("cue.clear"), {page, n}); });
    return menu_;
}

void TCueGridForm::applyOsc()
{
    if (!oscOn_->isChecked()) {
        Osc().stop();
    } else if (!Osc().start(uint16_t(oscPort_->value()), oscAddress_->text().trimmed())) {
        // A failed start puts the switch back to off. Unblocked, toggled would call applyOsc again
        // at once, and that call would take the stop() path.
        const QSignalBlocker block(oscOn_);
        oscOn_->setChecked(false);
    }
    showOscState();
}

void TCueGridForm::showOscState()
{
    // A running server comes first, then the error of one that is not running, then the plain
    // "off" text. The rejected number is a sum: 3 bad and 2 refused messages show as 5.
    const OscCounters c = Osc().counters();
    if (Osc().running())
        oscState_->setText(tr("Слушает порт %1: принято %2, отвергнуто %3")
                               .arg(Osc().port())
                               .arg(c.messages)
                               .arg(c.bad + c.refused));
    else if (!Osc().error().isEmpty())
        oscState_->setText(Osc().error());
    else
        oscState_->setText(tr("Выключен (порт по умолчанию %1)").arg(OscDefaultPort));
}
