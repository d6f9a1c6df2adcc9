// Nothing is lost without asking: the modified state of the show, the question
// before New, Open and closing, Save under the known name, and the recovery copy
// that a quit signal leaves for the next start.
#include "core/safe_file.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "document/show_files.h"
#include "edit/undo_history.h"
#include "live/cue_file.h"
#include "live/cue_grid.h"
#include "timeline/project_file.h"
#include "timeline/timeline_model.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/files_area.h"
#include "ui/main_window/recovery_copy.h"
#include "ui/main_window/tape_formats.h"
#include "ui/windows/laser_output_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

bool TBaseForm::ShowModified() const
{
    return Document().modified();
}

void TBaseForm::MarkShowSaved()
{
    Document().markSaved();
}

namespace {

// Every command runs on a key, a click or a wheel turn: once one has been
// handled, the title's mark follows the show (a digest of a whole 1000-frame
// show takes about a millisecond). A command that goes on after a dialog of
// its own notes what it changed, and the change asks for the mark too.
class InputWatch final : public QObject {
public:
    InputWatch(QObject* parent, QTimer* check) : QObject(parent), check_(check) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::Drop:
            if (!check_->isActive())
                check_->start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer* check_;
};

} // namespace

void TBaseForm::requestModifiedMark()
{
    if (!modifiedCheck_) {
        modifiedCheck_ = new QTimer(this);
        modifiedCheck_->setSingleShot(true);
        modifiedCheck_->setInterval(0);
        connect(modifiedCheck_, &QTimer::timeout, this, [this] {
            ++modifiedMarkChecks_;
            setWindowModified(ShowModified());
        });
        qApp->installEventFilter(new InputWatch(this, modifiedCheck_));
        // A change without an input (a command run by id, a file command after
        // its dialog) asks for the mark as well.
        // While the mark shows, a change can only take it off by bringing back
        // the saved bytes: that is looked at within a second, so that a stream
        // of changes (the animated figure's ticks) costs one digest a second.
        // A step of the history (a timeline or cue grid edit among them, which
        // change no frame) asks for it as well.
        connect(&Document(), &ShowDocument::changed, this, [this](const ShowChanges& what) {
            if (!what.has(ShowPart::Frames) && !what.has(ShowPart::Settings) && !what.has(ShowPart::History))
                return;
            if (!isWindowModified())
                requestModifiedMark();
            else if (!modifiedCheck_->isActive())
                modifiedCheck_->start(1000);
        });
    }
    if (!modifiedCheck_->isActive() || modifiedCheck_->interval() != 0)
        modifiedCheck_->start(0);
}

void TBaseForm::ShowTitle(bool bracketed)
{
    if (!modifiedCheck_)
        requestModifiedMark();
    QString name = TitleFileName;
    name.replace(QLatin1String("[*]"), QLatin1String("[*][*]")); // a name's own "[*]" is no mark
    setWindowTitle(TitlePrefix + (bracketed ? QLatin1Char('[') + name + QLatin1Char(']') : name)
                   + QLatin1String("[*]"));
    setWindowModified(ShowModified());
}

bool TBaseForm::AskToSaveChanges()
{
    return MayDropChanges(); // a failed or cancelled save keeps the show and the window
}

void TBaseForm::SpeedButtonSaveTapeClick()
{
    SaveTape();
}

bool TBaseForm::SaveTape()
{
    return Commands().run(QStringLiteral("show.save"));
}

// The title, the save dialog's name and filter and the recent files follow the
// document's file; the mark follows its modified state.
// After New, Open, a save or a recovered show (the notes FileName and
// Modified): the name stands in the title without brackets once it is known.
void TBaseForm::ShowFileState()
{
    const QString& name = Document().fileName();
    TitleFileName = name.isEmpty() ? NoFileName : name;
    files_->followShowFile(name, Document().ildaFormat(), ShowTimeline().projectPath);
    if (MenuRecentFiles)
        fillRecentFiles();
    ShowTitle(name.isEmpty());
}

QString TBaseForm::RecoveryCopyPath()
{
    return OwnRecoveryCopyPath();
}

namespace {

// Where a copy's project text is relative to when the show has no project file yet.
const QString UnnamedProjectBase = QStringLiteral("/unnamed.orvproj");

// The project's part of a recovery copy: the timeline and the cue grid as a
// project file holds them; nothing while there is neither.
QByteArray ProjectOfCopy()
{
    const QString& projectPath = ShowTimeline().projectPath;
    if (projectPath.isEmpty() && ShowTimeline().timeline() == Timeline{} && Cues().sheet() == CueSheet{})
        return {};
    ShowProject project;
    project.showPath = Document().fileName();
    project.timeline = ShowTimeline().timeline();
    project.cues = CueSheetJson(Cues().sheet());
    return WriteProject(project, projectPath.isEmpty() ? UnnamedProjectBase : projectPath);
}

// The project a copy kept back into the timeline and the cue grid (inside the copy's step of the history).
void RestoreProjectOfCopy(const HeldRecoveryCopy& copy, UndoStep& step)
{
    step.value(ShowTimeline().edit(), [] { ShowTimeline().noteChanged(); });
    Timeline timeline;
    QString projectPath;
    CueSheet sheet;
    if (!copy.project().isEmpty()) {
        projectPath = PathFromBytes(copy.projectPath());
        const ProjectRead read = ReadProject(copy.project(), projectPath.isEmpty() ? UnnamedProjectBase : projectPath);
        if (read.ok) {
            timeline = read.project.timeline;
            QString why;
            if (!ReadCueSheetJson(read.project.cues, &sheet, &why))
                sheet = CueSheet{};
        } else {
            projectPath.clear();
        }
    }
    ShowTimeline().edit() = timeline;
    ShowTimeline().projectPath = projectPath;
    ShowTimeline().cues = QJsonValue(QJsonValue::Undefined);
    ShowTimeline().noteChanged();
    if (sheet != Cues().sheet())
        Cues().setSheet(sheet, QT_TRANSLATE_NOOP("CueGrid", "Открыть файл пульта"));
}

} // namespace

bool TBaseForm::WriteRecoveryCopy()
{
    QString error;
    if (!WriteOwnRecoveryCopy(PathBytes(Document().fileName()), Document().ildaFormat(), &error,
                              PathBytes(ShowTimeline().projectPath), ProjectOfCopy())) {
        qWarning("%s", qPrintable(error)); // no one is left to read a message box
        return false;
    }
    return true;
}

void TBaseForm::CloseBySignal()
{
    if (LaserOutputForm)
        LaserOutputForm->StopOutput(); // blanked points and the close message before anything else
    if (closingBySignal_)
        return; // a second signal while the first one closes
    closingBySignal_ = true;
    if (ShowModified())
        WriteRecoveryCopy();
    // A close already under way (its question open) makes this one return at
    // once: the settings file is then written here, as a close writes it.
    if (!close())
        FormClose();
    // Also ends the event loops of a modal box or dialog that is open.
    QCoreApplication::quit();
}

// Each copy in turn, oldest first. Open takes the copy into the window (asking
// first about a show already recovered from another one), "discard" removes it,
// and every other answer keeps it for the next start.
void TBaseForm::OfferRecoveryCopy()
{
    for (const QString& path : RecoveryCopies()) {
        HeldRecoveryCopy copy(path);
        if (!copy.held())
            continue; // another editor has it
        QString error;
        if (!copy.read(&error)) {
            if (ShowMessage(this, MessageKind::Error, error + QLatin1Char('\n') + tr("Удалить его?"),
                            {MessageButton::Discard, MessageButton::Cancel})
                == MessageButton::Discard)
                copy.remove();
            continue;
        }
        const QString name = PathFromBytes(copy.fileName());
        const QString text =
            tr("Программа была завершена, когда фильм%1 был изменён и не сохранён. Его копия сохранена в файле "
               "%2.\nОткрыть её? Отмена оставит копию до следующего запуска.")
                .arg(name.isEmpty() ? QString() : QStringLiteral(" ") + QDir::toNativeSeparators(name),
                     QDir::toNativeSeparators(path));
        switch (ShowMessage(this, MessageKind::Confirmation, text,
                            {MessageButton::Yes, MessageButton::Discard, MessageButton::Cancel})) {
        case MessageButton::Yes:
            if (AskToSaveChanges())
                OpenRecoveryCopy(copy);
            break;
        case MessageButton::Discard:
            copy.remove();
            break;
        default:
            break;
        }
    }
}

void TBaseForm::OpenRecoveryCopy(HeldRecoveryCopy& copy)
{
    UndoStep step(QT_TR_NOOP("Открыть фильм"));
    step.kadrs(0, MaxKadrIndex).spare().settings();
    copy.load();
    RestoreProjectOfCopy(copy, step);
    copy.remove();
    // Save writes the recovered show where it came from, in the format it had there.
    Document().setIldaFormat(copy.format());
    Document().setFileName(PathFromBytes(copy.fileName()));
    CurrentKadr = 0;
    TapeToMade(CurrentKadr);
    ReturnAllScroll();
    FullCinema();
    Document().markUnsaved(); // the show is on no disk but in the copy just removed
    if (copy.project().isEmpty())
        Document().markPartsSaved(); // no timeline or cue grid came with it: nothing of them to lose
    ShowTitle(true);
}
