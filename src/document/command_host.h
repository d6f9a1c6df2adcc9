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
    // A save dialog's file with the filter chosen in it (a show's format);
    // the filter stays as it was where the host has none to offer.
    virtual QString askSavePathAndFilter(const QString& dialog, QString* filter)
    {
        (void)filter;
        return askSavePath(dialog);
    }
    // Before a command would lose changes: save them, drop them or stop.
    virtual SaveAnswer askSaveChanges() { return SaveAnswer::Cancel; }
    // A yes/no question (true: yes).
    virtual bool ask(const QString& text) { (void)text; return false; }
    // Around reading a file into the store the window holds its effects'
    // ticks, and a new or opened show releases its playback.
    virtual void holdTicks(bool held) { (void)held; }
    virtual void releasePlay() {}
    // A frame was read from path: the window's strip reaches a hundred frames
    // past the show's end and the next frame save offers the name; then the
    // strip's bar stands at the current frame.
    virtual void kadrFileRead(const QString& path) { (void)path; }
    virtual void stripFollows() {}
    // A message for the user; the status line's short texts go to status.
    virtual void tell(HostMessage kind, const QString& text) { (void)kind; messages.append(text); }
    virtual void status(const QString& text) { (void)text; }

    // What the headless host was told, in order (a test reads it).
    QStringList messages;
};
