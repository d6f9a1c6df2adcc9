/*
 * Reads a song, finds its beats and edits the tempo for the timeline. Reading and beat detection
 * run as jobs; each reports its end through a queued call to jobFinished, which takes the result
 * on the widget's side. Results and field edits go out as commands, and the model's changed signal
 * brings them back to follow, which refreshes the fields and reads another song if the path is
 * new. The paths for loaded, loading, missing and unreadable songs keep that circle from reading
 * one file again and again.
 */
#include "ui/windows/timeline_song_bar.h"

#include "document/command_host.h"
#include "document/command_table.h"
#include "timeline/timeline_model.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVariantMap>

#include <cmath>

namespace {
// How often the progress bar looks at a running job.
constexpr int ProgressPeriodMs = 50;

QVariantMap Named(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap map;
    for (const auto& [name, value] : values)
        map.insert(name, value);
    return map;
}
} // namespace

TTimelineSongBar::TTimelineSongBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimelineSongBar"));
    // The song and its analysis in a row, the tempo's fields and buttons below it.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    // Takes row by reference, so once row points to the second layout below, the same helper fills
    // the second row.
    const auto button = [&](QPushButton*& b, const char* name, const QString& text, void (TTimelineSongBar::*slot)()) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    button(ButtonSong, "ButtonTimelineSong", tr("Песня…"), &TTimelineSongBar::pickSong);
    LabelSong = new QLabel(this);
    LabelSong->setObjectName(QStringLiteral("LabelTimelineSong"));
    LabelSong->setMinimumWidth(120);
    row->addWidget(LabelSong, 1);
    // Opens the same dialog as the song button, and is shown only while the timeline's song file
    // cannot be found.
    button(ButtonRelocateSong, "ButtonRelocateSong", tr("Указать песню заново…"), &TTimelineSongBar::pickSong);
    ButtonRelocateSong->hide();
    button(ButtonDetectBeats, "ButtonDetectBeats", tr("Найти доли"), &TTimelineSongBar::detectBeats);
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("ProgressTimelineAudio"));
    Progress->setRange(0, 1000);
    Progress->setTextVisible(false);
    Progress->setMaximumWidth(120);
    Progress->hide();
    row->addWidget(Progress);
    button(ButtonCancel, "ButtonCancelAudio", tr("Отменить"), &TTimelineSongBar::cancelJob);
    ButtonCancel->hide();

    row = new QHBoxLayout;
    rows->addLayout(row);
    const auto field = [&](QDoubleSpinBox*& spin, const char* name, const QString& caption, double lo, double hi,
                           int decimals, const QString& suffix) {
        auto* label = new QLabel(caption, this);
        row->addWidget(label);
        spin = new QDoubleSpinBox(this);
        spin->setObjectName(QString::fromLatin1(name));
        spin->setRange(lo, hi);
        spin->setDecimals(decimals);
        spin->setSuffix(suffix);
        // The value goes on at Enter, when the field is left or by its arrows, never half typed.
        spin->setKeyboardTracking(false);
        label->setBuddy(spin);
        row->addWidget(spin);
    };
    field(SpinBpm, "SpinTimelineBpm", tr("Темп"), BeatGrid::kSlowestBpm, BeatGrid::kFastestBpm, 2, QString());
    field(SpinFirstBeat, "SpinTimelineFirstBeat", tr("Первая доля"), 0, Timeline::MaxSeconds, 3, tr(" с"));
    // Compared with the model first, so a value the timeline already has does not run a command.
    // The first beat below works the same way.
    connect(SpinBpm, &QDoubleSpinBox::valueChanged, this, [](double bpm) {
        if (bpm != ShowTimeline().timeline().grid.bpm)
            Commands().run(QStringLiteral("timeline.grid"), {Named({{QStringLiteral("bpm"), bpm}})});
    });
    connect(SpinFirstBeat, &QDoubleSpinBox::valueChanged, this, [](double seconds) {
        if (seconds != ShowTimeline().timeline().grid.firstBeatSeconds)
            Commands().run(QStringLiteral("timeline.grid"), {Named({{QStringLiteral("firstBeat"), seconds}})});
    });
    button(ButtonTap, "ButtonTapTempo", tr("Тап"), &TTimelineSongBar::tap);
    ButtonTap->setToolTip(tr("Нажимайте в такт (клавиша T): темп по нажатиям"));
    button(ButtonAddTrack, "ButtonAddTrack", tr("Добавить дорожку"), &TTimelineSongBar::addTrack);
    row->addStretch(1);

    QStringList patterns = AudioFilePatterns();
    // The part before the bar is the caption, with patterns parted by spaces; the part after it is
    // the filter itself, parted by semicolons.
    OpenDialogSong = FileDialog{QStringLiteral("OpenDialogSong"),
                                tr("Песни (%1)|%2").arg(patterns.join(QLatin1Char(' ')), patterns.join(QLatin1Char(';'))),
                                QString(), {}};

    // Started before tapClock can read it; taps are timed in seconds since the bar was built.
    tapTimer_.start();
    tapClock = [this] { return tapTimer_.nsecsElapsed() / 1e9; };
    progressTimer_.setInterval(ProgressPeriodMs);
    connect(&progressTimer_, &QTimer::timeout, this, &TTimelineSongBar::showJob);
    connect(&ShowTimeline(), &TimelineModel::changed, this, &TTimelineSongBar::follow);
    // The signal tells only of later changes, so the present state is fetched once by hand.
    follow();
}

TTimelineSongBar::~TTimelineSongBar() = default; // the jobs cancel and wait

void TTimelineSongBar::say(const QString& text, bool trouble)
{
    LabelSong->setText(text);
    LabelSong->setToolTip(text);
    // An empty style takes the red of an earlier trouble away again.
    LabelSong->setStyleSheet(trouble ? QStringLiteral("color: #b00000") : QString());
}

void TTimelineSongBar::forgetSong()
{
    // Ends a detection still running on the old song, so its beats cannot reach the timeline under
    // the next one. The null waveform afterwards tells listeners that there is none to draw.
    detect_.reset();
    audio_.reset();
    loadedPath_.clear();
    Q_EMIT waveformChanged(nullptr);
}

// The fields and the song follow the timeline (a command, an undo, an Open).
void TTimelineSongBar::follow()
{
    const Timeline& t = ShowTimeline().timeline();
    const auto show = [](QDoubleSpinBox* spin, double value) {
        if (spin->value() == value || (spin->hasFocus() && spin->cleanText() != spin->textFromValue(spin->value())))
            return; // the same, or the user is typing there
        // Without this, setting the field would emit valueChanged and answer a change of the
        // timeline with another command.
        const QSignalBlocker quiet(spin);
        spin->setValue(value);
    };
    show(SpinBpm, t.grid.bpm);
    show(SpinFirstBeat, t.grid.firstBeatSeconds);

    const QString& path = t.songPath;
    // Once read, being read, or tried and not readable (picked again by hand).
    if (path == loadedPath_ || (load_ && path == loadingPath_) || (!path.isEmpty() && path == unreadPath_)) {
        ButtonDetectBeats->setEnabled(audio_ && !busy());
        return;
    }
    forgetSong();
    load_.reset();
    missingPath_.clear();
    unreadPath_.clear();
    ButtonRelocateSong->hide();
    if (path.isEmpty()) {
        say(tr("Песни нет"));
    } else if (!QFileInfo::exists(path)) {
        missingPath_ = path;
        say(tr("Песня не найдена: %1").arg(QDir::toNativeSeparators(path)), true);
        ButtonRelocateSong->show();
    } else {
        // The timeline already names this song, so no command is to follow the reading.
        startLoad(path, false);
    }
    showJob();
}

void TTimelineSongBar::pickSong()
{
    // Offers the lost file's place only while the dialog has no file of its own yet.
    if (!missingPath_.isEmpty() && OpenDialogSong.fileName.isEmpty())
        OpenDialogSong.fileName = missingPath_;
    if (!ExecuteOpen(window(), OpenDialogSong))
        return;
    startLoad(OpenDialogSong.fileName, true);
}

// Replaces any job under way. With setSong, the path goes into the timeline only once the file has
// been read; until then audio_ and loadedPath_ keep the former song, which therefore survives a
// failed or cancelled pick.
void TTimelineSongBar::startLoad(const QString& path, bool setSong)
{
    detect_.reset();
    load_.reset();
    loadingPath_ = path;
    setSongAfterLoad_ = setSong;
    say(tr("Чтение песни %1…").arg(QFileInfo(path).fileName()));
    // The queued call lets the job's callback return first: jobFinished destroys the job and
    // touches widgets, neither of which may happen inside that callback.
    load_ = std::make_unique<AudioJob<LoadedAudio>>(
        [path](const AudioProgress& p) { return LoadAudioFile(path, p); },
        [this] { QMetaObject::invokeMethod(this, &TTimelineSongBar::jobFinished, Qt::QueuedConnection); });
    showJob();
}

void TTimelineSongBar::detectBeats()
{
    if (!audio_ || busy())
        return;
    say(tr("Поиск долей…"));
    // The job holds its own share of the audio, so the samples live on even if the bar lets go of
    // them meanwhile.
    detect_ = std::make_unique<AudioJob<DetectedBeats>>(
        [audio = audio_](const AudioProgress& p) { return DetectBeats(*audio, p); },
        [this] { QMetaObject::invokeMethod(this, &TTimelineSongBar::jobFinished, Qt::QueuedConnection); });
    showJob();
}

// Only asks the job to stop. It is still put away by jobFinished, where its outcome is reported as
// cancelled.
void TTimelineSongBar::cancelJob()
{
    if (load_)
        load_->cancel();
    if (detect_)
        detect_->cancel();
}

// A job said it ended (a queued call: the job may have been replaced since).
void TTimelineSongBar::jobFinished()
{
    // The check of finished() keeps a late call from a replaced job from taking the result of one
    // still running.
    if (load_ && load_->finished())
        loadFinished();
    if (detect_ && detect_->finished())
        detectFinished();
    showJob();
}

void TTimelineSongBar::loadFinished()
{
    LoadedAudio loaded = load_->take();
    load_.reset();
    const QString path = loadingPath_;
    const QString name = QFileInfo(path).fileName();
    // Remembered for cancelled and failed readings alike, so that follow does not start the same
    // file again at the next change.
    if (loaded.outcome != AudioOutcome::Done)
        unreadPath_ = path;
    if (loaded.outcome == AudioOutcome::Cancelled) {
        say(tr("Чтение песни %1 отменено").arg(name));
        return;
    }
    if (loaded.outcome == AudioOutcome::Failed) {
        say(loaded.message, true);
        // Only a song picked by hand raises a message; one read because the timeline names it just
        // shows the trouble in the label.
        if (setSongAfterLoad_)
            Commands().host().tell(HostMessage::Error, loaded.message);
        return;
    }
    // Read before the audio is moved away on the next line.
    const double seconds = loaded.audio.seconds();
    audio_ = std::make_shared<const DecodedAudio>(std::move(loaded.audio));
    // Set before the command below runs: the command changes the timeline, and follow then finds
    // its path already loaded instead of reading it a second time.
    loadedPath_ = path;
    missingPath_.clear();
    unreadPath_.clear();
    ButtonRelocateSong->hide();
    say(tr("%1, %2 с").arg(name).arg(seconds, 0, 'f', 1));
    Q_EMIT waveformChanged(std::make_shared<const WaveformSummary>(std::move(loaded.waveform)));
    if (setSongAfterLoad_)
        Commands().run(QStringLiteral("timeline.song"),
                       {Named({{QStringLiteral("path"), path}, {QStringLiteral("seconds"), seconds}})});
}

void TTimelineSongBar::detectFinished()
{
    DetectedBeats found = detect_->take();
    detect_.reset();
    if (found.outcome == AudioOutcome::Cancelled) {
        say(tr("Поиск долей отменён"));
        return;
    }
    // A detection that ran through but found no beats counts as a failure, so the timeline's
    // present beats are not replaced by an empty list.
    if (found.outcome == AudioOutcome::Failed || found.analysis.beats.empty()) {
        say(found.message.isEmpty() ? tr("Доли не найдены") : found.message, true);
        return;
    }
    QVariantList beats;
    beats.reserve(qsizetype(found.analysis.beats.size()));
    for (double beat : found.analysis.beats)
        beats.append(beat);
    // Tempo and beats travel in one command, so they are handed over together.
    Commands().run(QStringLiteral("timeline.beats"),
                   {Named({{QStringLiteral("bpm"), found.analysis.bpm}, {QStringLiteral("beats"), beats}})});
    say(tr("Найдено долей: %1, темп %2").arg(found.analysis.beats.size()).arg(found.analysis.bpm, 0, 'f', 2));
}

// The progress bar and the cancel while a job runs; the buttons that start one while none does.
void TTimelineSongBar::showJob()
{
    const bool running = busy();
    Progress->setVisible(running);
    ButtonCancel->setVisible(running);
    ButtonDetectBeats->setEnabled(audio_ && !running);
    ButtonSong->setEnabled(!running);
    ButtonRelocateSong->setEnabled(!running);
    if (running) {
        const double share = load_ ? load_->progress() : detect_->progress();
        // The bar counts in thousandths: a share of 0.425 shows as 425.
        Progress->setValue(int(std::lround(std::clamp(share, 0.0, 1.0) * 1000)));
        if (!progressTimer_.isActive())
            progressTimer_.start();
    } else {
        progressTimer_.stop();
        Progress->setValue(0);
    }
}

void TTimelineSongBar::addTrack()
{
    Commands().run(QStringLiteral("timeline.track.add"), {QVariantMap{}});
}

void TTimelineSongBar::tap()
{
    tapTempo_.tap(tapClock());
    const double bpm = tapTempo_.bpm();
    // A tempo outside the limits is dropped without a command. Others are rounded to the two
    // decimals that the tempo field shows, so 127.956 becomes 127.96.
    if (bpm >= BeatGrid::kSlowestBpm && bpm <= BeatGrid::kFastestBpm)
        Commands().run(QStringLiteral("timeline.grid"),
                       {Named({{QStringLiteral("bpm"), std::round(bpm * 100) / 100}, {QStringLiteral("tapped"), true}})});
}
