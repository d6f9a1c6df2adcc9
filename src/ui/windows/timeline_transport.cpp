/*
 * Turns clicks and typed values into player commands, and fills the whole bar from the player's
 * state. No handler changes the player directly: those that run a command call showState
 * afterwards, so the bar shows what the player took on rather than what was asked for. The
 * player's signals lead to showState as well, and so does a timer that ticks only while the player
 * plays and the bar is visible. showing_ is raised while the widgets are being filled, so that the
 * loop and offset handlers can tell this from the user's input.
 */
#include "ui/windows/timeline_transport.h"

#include "audio/jack_client.h"
#include "audio/show_clock.h"
#include "document/command_table.h"
#include "timeline/show_player.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVariantMap>

#include <cmath>

namespace {
// The position readout is redrawn this often while the player plays.
constexpr int PositionPeriodMs = 40;

// Index i here is row i of ComboClockSource, both when the source is shown and when one is picked,
// so the rows added in the constructor must keep this order: row 2, for example, is Ltc and reads
// LTC.
constexpr ClockSource SourceOrder[] = {ClockSource::System, ClockSource::Song, ClockSource::Ltc, ClockSource::Mtc,
                                       ClockSource::MidiClock};

// Both ends of the loop are made here, so they share one precision (milliseconds) and one range.
// The spin box clamps what is typed, which leaves loopTaken only the order of the two values to
// check.
QDoubleSpinBox* SecondsField(const char* name, QWidget* parent)
{
    auto* f = new QDoubleSpinBox(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setDecimals(3);
    f->setRange(0.0, Timeline::MaxSeconds);
    f->setKeyboardTracking(false); // typing alone changes nothing
    return f;
}

// With no arguments the command gets default CommandArgs instead of ones holding an empty map. The
// result tells whether the command ran; the handlers below ignore it and read the player again.
bool Run(const char* id, const QVariantMap& args = {})
{
    return Commands().run(QString::fromLatin1(id), args.isEmpty() ? CommandArgs{} : CommandArgs{args});
}
} // namespace

TTimelineTransport::TTimelineTransport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimelineTransport"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    ButtonTransportPlay = new QPushButton(tr("Пуск"), this);
    ButtonTransportPlay->setObjectName(QStringLiteral("ButtonTransportPlay"));
    ButtonTransportPlay->setCheckable(true);
    connect(ButtonTransportPlay, &QPushButton::clicked, this, &TTimelineTransport::playClicked);
    row->addWidget(ButtonTransportPlay);
    LabelTransportPosition = new QLabel(PositionText(0), this);
    LabelTransportPosition->setObjectName(QStringLiteral("LabelTransportPosition"));
    row->addWidget(LabelTransportPosition);

    CheckBoxTransportLoop = new QCheckBox(tr("Повтор с"), this);
    CheckBoxTransportLoop->setObjectName(QStringLiteral("CheckBoxTransportLoop"));
    connect(CheckBoxTransportLoop, &QCheckBox::clicked, this, &TTimelineTransport::loopTaken);
    row->addWidget(CheckBoxTransportLoop);
    EditLoopFrom = SecondsField("EditLoopFrom", this);
    row->addWidget(EditLoopFrom);
    row->addWidget(new QLabel(tr("по"), this));
    EditLoopTo = SecondsField("EditLoopTo", this);
    row->addWidget(EditLoopTo);
    for (QDoubleSpinBox* f : {EditLoopFrom, EditLoopTo})
        connect(f, &QDoubleSpinBox::editingFinished, this, &TTimelineTransport::loopTaken);

    row->addWidget(new QLabel(tr("Часы:"), this));
    ComboClockSource = new QComboBox(this);
    ComboClockSource->setObjectName(QStringLiteral("ComboClockSource"));
    ComboClockSource->addItems({tr("Системные"), tr("Песня (JACK)"), QStringLiteral("LTC"), QStringLiteral("MTC"),
                                QStringLiteral("MIDI clock")});
    // activated comes only from the user's choice, unlike currentIndexChanged, so showState can
    // set the index without starting a command. The same holds for the other combo boxes here.
    connect(ComboClockSource, &QComboBox::activated, this, &TTimelineTransport::sourceChosen);
    row->addWidget(ComboClockSource);
    ComboClockPort = new QComboBox(this);
    ComboClockPort->setObjectName(QStringLiteral("ComboClockPort"));
    ComboClockPort->setMinimumContentsLength(16);
    ComboClockPort->setToolTip(tr("Порт JACK, с которого приходит тайм-код"));
    connect(ComboClockPort, &QComboBox::activated, this, &TTimelineTransport::portChosen);
    row->addWidget(ComboClockPort);
    row->addWidget(new QLabel(tr("Сдвиг"), this));
    EditClockOffset = new QDoubleSpinBox(this);
    EditClockOffset->setObjectName(QStringLiteral("EditClockOffset"));
    EditClockOffset->setDecimals(3);
    // The one field holds seconds or frames, so its range has to fit the larger number: a day
    // either way, counted in frames.
    EditClockOffset->setRange(-24.0 * 3600.0 * OffsetFramesPerSecond, 24.0 * 3600.0 * OffsetFramesPerSecond);
    EditClockOffset->setKeyboardTracking(false);
    connect(EditClockOffset, &QDoubleSpinBox::editingFinished, this, &TTimelineTransport::offsetTaken);
    row->addWidget(EditClockOffset);
    ComboOffsetUnit = new QComboBox(this);
    ComboOffsetUnit->setObjectName(QStringLiteral("ComboOffsetUnit"));
    ComboOffsetUnit->addItems({tr("с"), tr("кадров")});
    connect(ComboOffsetUnit, &QComboBox::activated, this, [this] {
        // The offset stays as it is; the field shows it in the new unit.
        showState();
    });
    row->addWidget(ComboOffsetUnit);
    LabelClockState = new QLabel(this);
    LabelClockState->setObjectName(QStringLiteral("LabelClockState"));
    row->addWidget(LabelClockState, 1);

    position_ = new QTimer(this);
    position_->setInterval(PositionPeriodMs);
    connect(position_, &QTimer::timeout, this, &TTimelineTransport::showState);
    connect(&Player(), &ShowPlayer::playingChanged, this, &TTimelineTransport::showPlaying);
    connect(&Player(), &ShowPlayer::clockChanged, this, &TTimelineTransport::showState);
    // The bar is not visible yet, so this fills the widgets but leaves the timer stopped;
    // showEvent starts it if the player is playing.
    showPlaying(Player().playing());
}

QString TTimelineTransport::PositionText(double seconds)
{
    // Rounding to whole milliseconds happens once, before the split, so a carry reaches every
    // part: 59.9996 s becomes 60000 ms and reads 01:00.000. 83.4567 s becomes 83457 ms and reads
    // 01:23.457. Negative positions read as zero, and minutes simply grow past 59, as there is no
    // hours part.
    const long long ms = std::llround(std::max(0.0, seconds) * 1000.0);
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

void TTimelineTransport::showPlaying(bool playing)
{
    playing && isVisible() ? position_->start() : position_->stop();
    showState();
}

void TTimelineTransport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Playing may have begun while the bar was hidden, when showPlaying left the timer stopped, so
    // the player is asked again.
    showPlaying(Player().playing());
}

void TTimelineTransport::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    position_->stop();
}

void TTimelineTransport::showState()
{
    const ShowPlayer& player = Player();
    showing_ = true;
    {
        // A checkable button flips itself when clicked; this sets it back to what the player does,
        // for instance when a start did not take effect.
        const QSignalBlocker b(ButtonTransportPlay);
        ButtonTransportPlay->setChecked(player.playing());
        ButtonTransportPlay->setText(player.playing() ? tr("Стоп") : tr("Пуск"));
    }
    LabelTransportPosition->setText(PositionText(Player().clock().positionSeconds()));
    CheckBoxTransportLoop->setChecked(player.loopOn());
    // A field being typed in keeps what is typed.
    if (!EditLoopFrom->hasFocus() && player.loop().active())
        EditLoopFrom->setValue(player.loop().from);
    // An inactive loop is not copied into either field, so bounds entered before the loop is
    // switched on stay there.
    if (!EditLoopTo->hasFocus() && player.loop().active())
        EditLoopTo->setValue(player.loop().to);
    const ClockChoice& c = player.clockChoice();
    for (int i = 0; i < int(std::size(SourceOrder)); ++i)
        if (SourceOrder[i] == c.source)
            ComboClockSource->setCurrentIndex(i);
    const bool chases = ChasesTimecode(c.source);
    ComboClockPort->setEnabled(chases);
    EditClockOffset->setEnabled(chases);
    ComboOffsetUnit->setEnabled(chases);
    // The chosen port may be absent from the list, for example when its device is not connected.
    // It is added so that the choice can still be shown; an empty port shows as no selection.
    if (!c.port.isEmpty() && ComboClockPort->findText(c.port) < 0)
        ComboClockPort->addItem(c.port);
    ComboClockPort->setCurrentIndex(c.port.isEmpty() ? -1 : ComboClockPort->findText(c.port));
    if (!EditClockOffset->hasFocus()) {
        const bool frames = ComboOffsetUnit->currentIndex() == 1;
        // Decimals come before the value, because the spin box rounds a value to the decimals in
        // force when it is set.
        EditClockOffset->setDecimals(frames ? 0 : 3);
        EditClockOffset->setValue(frames ? std::round(c.offsetSeconds * OffsetFramesPerSecond) : c.offsetSeconds);
    }
    LabelClockState->setText(player.clockState());
    showing_ = false;
}

void TTimelineTransport::listPorts()
{
    const ClockChoice& c = Player().clockChoice();
    // Clearing and refilling moves the current index, so signals are held back until the chosen
    // port is selected again. The list stays empty for a clock that chases no timecode, and the
    // flag passed is false only for LTC.
    const QSignalBlocker b(ComboClockPort);
    ComboClockPort->clear();
    if (ChasesTimecode(c.source))
        for (const std::string& p : JackSourcePorts(Player().jackServer().toStdString(), c.source != ClockSource::Ltc))
            ComboClockPort->addItem(QString::fromStdString(p));
    ComboClockPort->setCurrentIndex(c.port.isEmpty() ? -1 : ComboClockPort->findText(c.port));
}

void TTimelineTransport::playClicked()
{
    // The player decides between start and stop, not the button's checked state, which the click
    // has already flipped.
    Run(Player().playing() ? "playback.stop" : "playback.start");
    showState();
}

void TTimelineTransport::loopTaken()
{
    if (showing_)
        return;
    const bool on = CheckBoxTransportLoop->isChecked();
    const double from = EditLoopFrom->value(), to = EditLoopTo->value();
    // A region that is no region yet (to before from) is kept in the fields until it is one.
    if (on && to <= from) {
        // If the loop was off, the tick is taken back, since nothing was switched on. If it was
        // on, the player keeps looping over its old region while the fields hold the unfinished
        // one.
        if (!Player().loopOn())
            CheckBoxTransportLoop->setChecked(false);
        return;
    }
    const ClockLoop& now = Player().loop();
    if (on == Player().loopOn() && from == now.from && to == now.to)
        return; // the field was left as it was
    // Switching the loop off skips the order check above, so the end is raised to the start if
    // needed: from 8 to 5 is sent as from 8 to 8.
    Run("timeline.loop", {{QStringLiteral("from"), from}, {QStringLiteral("to"), std::max(to, from)},
                          {QStringLiteral("on"), on}});
    showState();
}

void TTimelineTransport::sourceChosen()
{
    const int i = ComboClockSource->currentIndex();
    if (i < 0 || i >= int(std::size(SourceOrder)))
        return;
    const ClockSource source = SourceOrder[i];
    // Picking the current source again sends no port, which leaves the port out of the change. The
    // comparison has to come before Run, while the player still reports the old source.
    QVariantMap args{{QStringLiteral("source"), ClockSourceName(source)}};
    if (source != Player().clockChoice().source)
        args.insert(QStringLiteral("port"), QString()); // a port of one kind is no port of another
    Run("timeline.clock", args);
    // The ports depend on the source just set, so they are listed after the command; showState
    // then adds the chosen port if the list lacks it.
    listPorts();
    showState();
}

void TTimelineTransport::portChosen()
{
    Run("timeline.clock", {{QStringLiteral("port"), ComboClockPort->currentText()}});
    showState();
}

void TTimelineTransport::offsetTaken()
{
    if (showing_)
        return;
    const bool frames = ComboOffsetUnit->currentIndex() == 1;
    const double v = EditClockOffset->value();
    // Both units are brought to seconds to compare with the player's offset. The tolerance below
    // absorbs the rounding error of the division by OffsetFramesPerSecond.
    const double seconds = frames ? std::round(v) / OffsetFramesPerSecond : v;
    if (std::fabs(seconds - Player().clockChoice().offsetSeconds) < 1e-9)
        return; // the field was left as it was
    // Frames are sent as a whole number under their own argument, so the command receives the
    // count that was typed and not a quotient.
    if (frames)
        Run("timeline.clock", {{QStringLiteral("offsetFrames"), std::round(v)}});
    else
        Run("timeline.clock", {{QStringLiteral("offset"), v}});
    showState();
}
