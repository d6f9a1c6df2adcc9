/*
 * Routes requests for file names, messages, colours and modal windows to one replaceable service,
 * Qt's own dialogs by default. ExecuteOpen and ExecuteSave sit on top of it: a path from the
 * service gets a missing extension and goes into the caller's FileDialog, while nullopt leaves
 * that FileDialog untouched. A preset answer is tried before the service, so an installed service
 * never sees a request answered that way. The service pointer and the preset are file-wide state
 * without a lock, to be used like the widgets from the GUI thread.
 */
#include "ui/toolkit/dialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

QString AllFilesFilter()
{
    return QCoreApplication::translate("Dialogs", "Все файлы (*)");
}

QString QtFilter(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Descriptions and patterns alternate, hence the step of two. A last description without
    // patterns is dropped, and an empty filter yields no pair, which leaves just the all-files
    // entry.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Qt separates patterns by spaces: "A|*.x;*.y" becomes "A (*.x *.y)". A description that
        // already has a parenthesis stays as it is, and the patterns after its bar are not used.
        const QString patterns = parts[i + 1].replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (%1)").arg(patterns);
        out << description;
    }
    if (!out.contains(AllFilesFilter()))
        out << AllFilesFilter();
    return out.join(QStringLiteral(";;"));
}

QString DialogStartPath(const QString& fileName)
{
    QString path = QDir::fromNativeSeparators(fileName);
    // The default names are written ".\name" relative to the working directory;
    // where '\' is no separator the name alone is meant, not a file ".\name".
    if (path.startsWith(QLatin1String(".\\")))
        path.replace(0, 2, QStringLiteral("./"));
    if (path.contains(QLatin1Char('*')))
        return QFileInfo(path).absolutePath();
    return QFileInfo(path).absoluteFilePath();
}

namespace {

class QtDialogs final : public DialogService {
public:
    std::optional<QString> openFile(QWidget* parent, const FileDialog& d) override
    {
        const QString path = QFileDialog::getOpenFileName(parent, QString(), DialogStartPath(d.fileName), QtFilter(d.filter));
        return path.isEmpty() ? std::nullopt : std::optional(path);
    }
    std::optional<QString> saveFile(QWidget* parent, const FileDialog& d, QString* selectedFilter) override
    {
        // Qt's overwrite question is switched off here. The final name is known only after
        // ExecuteSave has added the extension, so the returned path may name an existing file.
        const QString path = QFileDialog::getSaveFileName(parent, QString(), DialogStartPath(d.fileName), QtFilter(d.filter),
                                                          selectedFilter, QFileDialog::DontConfirmOverwrite);
        return path.isEmpty() ? std::nullopt : std::optional(path);
    }
    MessageButton message(QWidget* parent, MessageKind kind, const QString& text,
                          const QList<MessageButton>& buttons) override
    {
        QMessageBox box(parent);
        switch (kind) {
        case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
        case MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
        }
        box.setText(text);
        // The buttons are or-ed into flags, so their order and duplicates in the list have no
        // effect on the box.
        QMessageBox::StandardButtons standard;
        for (MessageButton b : buttons) {
            switch (b) {
            case MessageButton::Ok: standard |= QMessageBox::Ok; break;
            case MessageButton::Yes: standard |= QMessageBox::Yes; break;
            case MessageButton::No: standard |= QMessageBox::No; break;
            case MessageButton::Cancel: standard |= QMessageBox::Cancel; break;
            case MessageButton::Save: standard |= QMessageBox::Save; break;
            case MessageButton::Discard: standard |= QMessageBox::Discard; break;
            }
        }
        box.setStandardButtons(standard);
        if (buttons.contains(MessageButton::Cancel))
            box.setEscapeButton(QMessageBox::Cancel); // Esc and the box's close control keep everything
        switch (box.exec()) {
        case QMessageBox::Yes: return MessageButton::Yes;
        case QMessageBox::No: return MessageButton::No;
        case QMessageBox::Cancel: return MessageButton::Cancel;
        case QMessageBox::Save: return MessageButton::Save;
        case QMessageBox::Discard: return MessageButton::Discard;
        default:
            // A box closed any other way (its loop ended from outside) keeps everything.
            if (buttons.contains(MessageButton::Cancel))
                return MessageButton::Cancel;
            return buttons.contains(MessageButton::Ok) ? MessageButton::Ok : buttons.value(0, MessageButton::Ok);
        }
    }
    void runModal(QDialog* dialog) override { dialog->exec(); }
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial, const QString& title) override
    {
        // A cancelled colour dialog returns an invalid colour, which is its only sign of a cancel.
        const QColor colour = QColorDialog::getColor(initial, parent, title);
        return colour.isValid() ? std::optional(colour) : std::nullopt;
    }
};

QtDialogs qtDialogs;
// Never null, since SetDialogService puts qtDialogs in place of nullptr; Dialogs() can therefore
// dereference it unchecked.
DialogService* current = &qtDialogs;

QString WithDefaultExt(const QString& path, const QString& ext)
{
    // The suffix is whatever follows the last dot: with "alz", "show" becomes "show.alz", but
    // "show.v2" stays, as "v2" counts as its extension.
    if (ext.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + ext;
}

// The extension of a filter such as "Файлы ILDA (*.ild)", else fallback.
QString FilterExt(const QString& filter, const QString& fallback)
{
    // For "Файлы ILDA (*.ild)" star is 11, the extension starts at 14 and the parenthesis is found
    // at 17, giving "ild". Of several patterns the first counts, because a space or semicolon ends
    // it too. "Все файлы (*)" has no "(*." and gives the fallback, as does "(*.*)".
    const qsizetype star = filter.indexOf(QLatin1String("(*."));
    if (star < 0)
        return fallback;
    const qsizetype end = filter.indexOf(QRegularExpression(QStringLiteral("[ ;)]")), star + 3);
    const QString ext = filter.mid(star + 3, end < 0 ? -1 : end - star - 3);
    return ext.isEmpty() || ext.contains(QLatin1Char('*')) ? fallback : ext;
}

} // namespace

DialogService& Dialogs()
{
    return *current;
}

// The pointer is borrowed: the service must live until another one, or nullptr, is set.
void SetDialogService(DialogService* service)
{
    current = service ? service : &qtDialogs;
}

namespace {
struct PresetAnswer {
    QString dialogName;
    QString path;
};
// The single slot shared by all PresetOpenAnswer objects: a newer one overwrites it and the
// destructor of either empties it, so they must not overlap.
std::optional<PresetAnswer> presetOpen;
} // namespace

PresetOpenAnswer::PresetOpenAnswer(const QString& dialogName, const QString& path)
{
    presetOpen = PresetAnswer{dialogName, path};
}

PresetOpenAnswer::~PresetOpenAnswer()
{
    presetOpen.reset();
}

bool ExecuteOpen(QWidget* parent, FileDialog& dialog)
{
    // The answer is used up before returning, so a second request under the same name shows the
    // dialog. A request under another name leaves it waiting. The path is taken as given, without
    // the default extension.
    if (presetOpen && presetOpen->dialogName == dialog.name) {
        dialog.fileName = presetOpen->path;
        presetOpen.reset();
        return true;
    }
    const auto path = Dialogs().openFile(parent, dialog);
    if (!path)
        return false;
    dialog.fileName = WithDefaultExt(*path, dialog.defaultExt);
    return true;
}

bool ExecuteSave(QWidget* parent, FileDialog& dialog)
{
    // The service writes into a copy, so a cancel keeps the old filter. The extension follows the
    // new one: with default "alz", "show" becomes "show.ild" under "(*.ild)" but "show.alz" under
    // all files.
    QString filter = dialog.selectedFilter;
    const auto path = Dialogs().saveFile(parent, dialog, &filter);
    if (!path)
        return false;
    dialog.selectedFilter = filter;
    dialog.fileName = WithDefaultExt(*path, FilterExt(filter, dialog.defaultExt));
    return true;
}

MessageButton ShowMessage(QWidget* parent, MessageKind kind, const QString& text, const QList<MessageButton>& buttons)
{
    return Dialogs().message(parent, kind, text, buttons);
}

std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial, const QString& title)
{
    return Dialogs().chooseColour(parent, initial, title);
}

void RunModal(QDialog* dialog)
{
    Dialogs().runModal(dialog);
}
