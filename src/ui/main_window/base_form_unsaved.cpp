// Nothing is lost without asking: the modified state of the show, the question
// before New, Open and closing, Save under the known name, and the recovery copy
// that a quit signal leaves for the next start.
#include "core/safe_file.h"
#include "core/show_digest.h"
#include "core/store.h"
#include "edit/undo_history.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/recovery_copy.h"
#include "ui/main_window/tape_formats.h"
#include "ui/windows/laser_output_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

bool TBaseForm::ShowModified() const
{
    return !savedDigest_ || *savedDigest_ != ShowDigest();
}

void TBaseForm::MarkShowSaved()
{
    savedDigest_ = ShowDigest();
    setWindowModified(false);
}

namespace {

// Every command runs on a key, a click or a wheel turn: once one has been
// handled, the title's mark follows the show. A command that goes on after a
// dialog of its own, and the animated figure, are caught by a check once a
// second (a digest of a whole 1000-frame show takes about a millisecond).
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

void TBaseForm::ShowTitle(bool bracketed)
{
    if (!modifiedCheck_) {
        modifiedCheck_ = new QTimer(this);
        modifiedCheck_->setSingleShot(true);
        modifiedCheck_->setInterval(0);
        connect(modifiedCheck_, &QTimer::timeout, this, [this] { setWindowModified(ShowModified()); });
        qApp->installEventFilter(new InputWatch(this, modifiedCheck_));
        auto* everySecond = new QTimer(this);
        connect(everySecond, &QTimer::timeout, modifiedCheck_, qOverload<>(&QTimer::start));
        everySecond->start(1000);
    }
    QString name = TitleFileName;
    name.replace(QLatin1String("[*]"), QLatin1String("[*][*]")); // a name's own "[*]" is no mark
    setWindowTitle(TitlePrefix + (bracketed ? QLatin1Char('[') + name + QLatin1Char(']') : name)
                   + QLatin1String("[*]"));
    setWindowModified(ShowModified());
}

bool TBaseForm::AskToSaveChanges()
{
    if (!ShowModified())
        return true;
    const QString text = ShowFileNameKnown()
                             ? tr("Фильм %1 изменён. Сохранить изменения?")
                                   .arg(QDir::toNativeSeparators(TitleFileName))
                             : tr("Фильм изменён. Сохранить изменения?");
    switch (ShowMessage(this, MessageKind::Confirmation, text,
                        {MessageButton::Save, MessageButton::Discard, MessageButton::Cancel})) {
    case MessageButton::Save:
        return SaveTape(); // a failed or cancelled save keeps the show and the window
    case MessageButton::Discard:
        return true;
    default:
        return false;
    }
}

void TBaseForm::SpeedButtonSaveTapeClick()
{
    SaveTape();
}

bool TBaseForm::SaveTape()
{
    if (!ShowFileNameKnown())
        return SaveTapeAs();
    if (!SaveShowTo(TitleFileName))
        return false;
    ShowTitle(false);
    return true;
}

QString TBaseForm::RecoveryCopyPath()
{
    return OwnRecoveryCopyPath();
}

bool TBaseForm::WriteRecoveryCopy()
{
    QString error;
    if (!WriteOwnRecoveryCopy(ShowFileNameKnown() ? PathBytes(TitleFileName) : QByteArray(), TapeIldaFormat, &error)) {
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
    copy.remove();
    // Save writes the recovered show where it came from, in the format it had there.
    TapeIldaFormat = copy.format();
    SaveDialogTape.selectedFilter = SaveFilterOf(TapeIldaFormat);
    if (copy.fileName().isEmpty()) {
        TitleFileName = NoFileName;
    } else {
        TitleFileName = PathFromBytes(copy.fileName());
        SaveDialogTape.fileName = TitleFileName;
    }
    CurrentKadr = 0;
    TapeToMade(CurrentKadr);
    ReturnAllScroll();
    FullCinema();
    savedDigest_.reset(); // the show is on no disk but in the copy just removed
    ShowTitle(true);
}
