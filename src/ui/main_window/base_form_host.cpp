// The window's answers to the questions commands ask: its file dialogs, the
// question before changes would be lost, and its message boxes.
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/files_area.h"
#include "ui/main_window/strip_area.h"

#include <QDir>

#include <algorithm>

namespace {

// Answers the questions that commands put to the window, by way of a form, its file dialogs and
// its effects timer. Each question is shown as a modal dialog or message box, and the result comes
// back as a path, an enum or a bool. The other calls go the opposite way and let a command change
// the window: status text, effect ticks, PLAY and the strip's bar. buildHost creates the one
// instance and registers it with Commands(), and the destructor withdraws it.
class WindowCommandHost final : public CommandHost {
public:
    WindowCommandHost(TBaseForm* form, TFilesArea& files, QTimer& effectTicks)
        : form_(form), files_(files), effectTicks_(effectTicks)
    {
    }
    ~WindowCommandHost() override
    {
        // Clears the registration only while it still points here, so a host set in the meantime
        // stays in place.
        if (&Commands().host() == this)
            Commands().setHost(nullptr);
    }

    QString askOpenPath(const QString& dialog) override
    {
        // A name with no dialog and a dialog that was not accepted both give an empty string, so
        // the caller sees one kind of refusal.
        FileDialog* d = fileDialog(dialog);
        return d && ExecuteOpen(form_, *d) ? d->fileName : QString();
    }
    QString askSavePath(const QString& dialog) override
    {
        FileDialog* d = fileDialog(dialog);
        return d && ExecuteSave(form_, *d) ? d->fileName : QString();
    }
    // The dialog keeps its own chosen filter between uses (the window sets it
    // after New, Open and a recovered show).
    QString askSavePathAndFilter(const QString& dialog, QString* filter) override
    {
        FileDialog* d = fileDialog(dialog);
        if (!d || !ExecuteSave(form_, *d))
            return {};
        // Written only after acceptance: on a refusal the caller's string keeps its old value, and
        // a null filter is allowed.
        if (filter)
            *filter = d->selectedFilter;
        return d->fileName;
    }
    SaveAnswer askSaveChanges() override
    {
        const QString name = Document().fileName();
        const QString text = !name.isEmpty()
                                 ? TBaseForm::tr("Фильм %1 изменён. Сохранить изменения?").arg(QDir::toNativeSeparators(name))
                                 : TBaseForm::tr("Фильм изменён. Сохранить изменения?");
        switch (ShowMessage(form_, MessageKind::Confirmation, text,
                            {MessageButton::Save, MessageButton::Discard, MessageButton::Cancel})) {
        case MessageButton::Save:
            return SaveAnswer::Save;
        case MessageButton::Discard:
            return SaveAnswer::Discard;
        // Any answer other than Save or Discard counts as Cancel, so nothing is dropped without an
        // explicit choice.
        default:
            return SaveAnswer::Cancel;
        }
    }
    bool ask(const QString& text) override
    {
        return ShowMessage(form_, MessageKind::Warning, text, {MessageButton::Yes, MessageButton::No})
               == MessageButton::Yes;
    }
    void tell(HostMessage kind, const QString& text) override
    {
        ShowMessage(form_,
                    kind == HostMessage::Error     ? MessageKind::Error
                    : kind == HostMessage::Warning ? MessageKind::Warning
                                                   : MessageKind::Information,
                    text);
    }
    void status(const QString& text) override { form_->info(text); }
    void holdTicks(bool held) override
    {
        // Holds are not counted: one call with false restarts the timer after any number of holds.
        if (held)
            effectTicks_.stop();
        else
            effectTicks_.start();
    }
    void releasePlay() override { form_->ReleasePlay(); }
    void kadrFileRead(const QString& path) override
    {
        // With LastKadr at 49 the bar's maximum becomes 149, unless MaxKadrIndex is lower.
        files_.followKadrFile(path);
        // A hundred frames past the show's end, but no position past the last frame of the store.
        form_->stripArea().bar()->setMaximum(std::min(LastKadr + 100, MaxKadrIndex));
    }
    void stripFollows() override { form_->stripArea().bar()->setPosition(CurrentKadr); }

private:
    FileDialog* fileDialog(const QString& name) { return files_.commandDialog(name); }

    TBaseForm* form_;
    TFilesArea& files_;
    QTimer& effectTicks_; // TimerEffects
};

} // namespace

void TBaseForm::buildHost()
{
    // files_ and TimerEffects are dereferenced here, so both must exist before this call.
    host_ = std::make_unique<WindowCommandHost>(this, *files_, *TimerEffects);
    Commands().setHost(host_.get());
}
