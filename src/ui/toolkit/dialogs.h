#pragma once
// Every file dialog and message box of the program goes through this interface,
// so tests can answer them from a script.
#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

enum class MessageKind { Error, Warning, Information, Confirmation };
// Save, Discard and Cancel form the question before changes would be lost.
enum class MessageButton { Ok, Yes, No, Cancel, Save, Discard };

// A file dialog that keeps its file name between uses, as the editor's dialogs do.
struct FileDialog {
    QString name;        // OpenDialogTape, SaveDialogTape, ...
    QString filter;      // "Лазерные шоу (*.alz)|*.alz"
    QString defaultExt;  // "alz"
    QString fileName;    // proposed next time; the chosen path after a confirm
    QString selectedFilter = {}; // a save dialog's chosen filter ("Лазерные шоу (*.alz)"); empty: the first
};

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual std::optional<QString> openFile(QWidget* parent, const FileDialog& dialog) = 0;
    // *selectedFilter: the filter to show first, then the one chosen.
    virtual std::optional<QString> saveFile(QWidget* parent, const FileDialog& dialog, QString* selectedFilter) = 0;
    virtual MessageButton message(QWidget* parent, MessageKind kind, const QString& text,
                                  const QList<MessageButton>& buttons) = 0;
    // Shows a modal window (the About window) until it closes.
    virtual void runModal(QDialog* dialog) = 0;
    // Qt's colour dialog, starting at initial: the chosen colour, or nullopt when cancelled.
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial, const QString& title) = 0;
};

// The service in use: Qt's dialogs unless a test installed its own.
DialogService& Dialogs();
void SetDialogService(DialogService* service); // nullptr brings back Qt's dialogs

// Shows the dialog; on a confirmed path (with the default extension added when
// the name has none: a save dialog's is its chosen filter's) stores it in
// fileName, a save dialog's chosen filter in selectedFilter, and returns true.
bool ExecuteOpen(QWidget* parent, FileDialog& dialog);
// Answers the next open dialog named dialogName with path, without showing it,
// while this object lives: the command line, drops and the recent files open a
// file through the very command a user runs from the dialog.
class PresetOpenAnswer {
public:
    PresetOpenAnswer(const QString& dialogName, const QString& path);
    ~PresetOpenAnswer();
    PresetOpenAnswer(const PresetOpenAnswer&) = delete;
    PresetOpenAnswer& operator=(const PresetOpenAnswer&) = delete;
};
bool ExecuteSave(QWidget* parent, FileDialog& dialog);
void RunModal(QDialog* dialog);
// The filter as Qt's file dialogs take it, "Все файлы (*)" after the dialog's own:
// "Лазерные шоу (*.alz)|*.alz" -> "Лазерные шоу (*.alz);;Все файлы (*)";
// "Лазерные фигуры|*.ilz" -> "Лазерные фигуры (*.ilz);;Все файлы (*)".
QString QtFilter(const QString& filter);
QString AllFilesFilter(); // "Все файлы (*)"
// Where a file dialog starts for its file name: the folder of a pattern such as
// ".\*.alz", else the proposed file (".\anima001.alz" in the working directory).
QString DialogStartPath(const QString& fileName);
// The colour dialog: the chosen colour, or nullopt when cancelled.
std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial, const QString& title);
MessageButton ShowMessage(QWidget* parent, MessageKind kind, const QString& text,
                          const QList<MessageButton>& buttons = {MessageButton::Ok});
