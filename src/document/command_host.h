#pragma once
// The questions a command may ask while it runs. The editor's window answers
// with its dialogs; without a window (the batch tool, a test, OSC) the
// headless host answers from the command's arguments and never waits.
#include <QString>
#include <QStringList>

enum class SaveAnswer { Save, Discard, Cancel };
enum class HostMessage { Information, Warning, Error };

class CommandHost {
public:
    virtual ~CommandHost() = default;
    // A file to read or write, of the kind the dialog's name says
    // ("OpenDialogTape", "SaveDialogPic", ...); empty when the user cancelled.
    virtual QString askOpenPath(const QString& dialog) { (void)dialog; return {}; }
    virtual QString askSavePath(const QString& dialog) { (void)dialog; return {}; }
    // Before a command would lose changes: save them, drop them or stop.
    virtual SaveAnswer askSaveChanges() { return SaveAnswer::Cancel; }
    // A yes/no question (true: yes).
    virtual bool ask(const QString& text) { (void)text; return false; }
    // A message for the user; the status line's short texts go to status.
    virtual void tell(HostMessage kind, const QString& text) { (void)kind; messages.append(text); }
    virtual void status(const QString& text) { (void)text; }

    // What the headless host was told, in order (a test reads it).
    QStringList messages;
};
