// The file commands: New, Open, Save and Save as for shows, a frame from and to
// a file, the settings file. Each runs without a window: a path in its
// arguments answers the file dialog, and the host asks for the rest.
#include "core/drawing_colour.h"
#include "core/figure_file.h"
#include "core/safe_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_list.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "document/show_files.h"
#include "document/show_formats.h"
#include "document/recent_shows.h"
#include "document/show_open.h"
#include "edit/frame_ops.h"
#include "edit/undo_history.h"
#include "interchange/ilda_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariantMap>

#include <algorithm>
#include <optional>

namespace {

// The path an argument list starts with; empty when it gives none.
QString ArgPath(const CommandArgs& args)
{
    if (args.isEmpty() || args[0].typeId() != QMetaType::QString || args[0].toString() == ArgDiscard)
        return {};
    return args[0].toString();
}

QString AskedOpenPath(const CommandArgs& args, const QString& dialog)
{
    const QString given = ArgPath(args);
    return given.isEmpty() ? Commands().host().askOpenPath(dialog) : given;
}

void NoteWholeShow()
{
    ShowChanges c = ShowChanges::kadrs(0, MaxKadrIndex);
    c.add(ShowPart::Current).addSlots(0, SettingsSlotCount - 1);
    Document().note(c);
}

bool NewShow(const CommandArgs& args)
{
    if (!MayDropChanges(args))
        return false;
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Новый фильм"));
    step.kadrs(0, MaxKadrIndex).spare().settings();
    ClearFramesForNew();
    ShowIldaNames().clear();
    CurrentKadr = 0;
    LastKadr = 0;
    TapeToMade(CurrentKadr);
    if (SettingsBlock[Slot::LoadIniOnOpen] == 1)
        LoadSettingsFile();
    NoteWholeShow();
    Commands().host().releasePlay();
    // The new show belongs to no file: Save asks for a name, in the program's own format.
    Document().setFileName(QString());
    Document().setIldaFormat(std::nullopt);
    Document().note(ShowPart::FileName);
    Document().markSaved();
    return true;
}

// Reads the show at path into the store; a refusal changes nothing and tells the host.
bool ReadShow(const QString& path)
{
    CommandHost& host = Commands().host();
    host.status(QCoreApplication::translate("TBaseForm", " Загрузка ленты..."));
    const ShowOpenResult opened = OpenShow(path, ShowOpener::Editor);
    if (!opened.loaded) {
        host.tell(HostMessage::Error, opened.reason);
        return false;
    }
    // What the show lost of the file stays on screen until the user has read it.
    if (const QString notice = opened.lossNotice(path); !notice.isEmpty())
        host.tell(HostMessage::Warning, notice);
    Document().setIldaFormat(opened.kind == ShowKind::Ilda ? std::optional(IldaFormat(opened.ildaFormat))
                                                           : std::nullopt);
    return true;
}

bool OpenShowCommand(const CommandArgs& args)
{
    if (!MayDropChanges(args))
        return false;
    CommandHost& host = Commands().host();
    // A refused or cancelled Open leaves a show without changes as it was:
    // without changes, although the reload of the settings file and of the
    // frame bar ran.
    const bool unchanged = !Document().modified();
    std::optional<UndoStep> step(std::in_place, QT_TRANSLATE_NOOP("TBaseForm", "Открыть фильм"));
    step->settings();
    host.holdTicks(true);
    bool loaded = false;
    const QString path = AskedOpenPath(args, QStringLiteral("OpenDialogTape"));
    // A show project opens its show and its timeline, the changes already let go.
    if (IsShowProjectPath(path) && Commands().find(QString::fromLatin1(OpenProjectCommand))) {
        step.reset();
        host.holdTicks(false);
        return Commands().run(QString::fromLatin1(OpenProjectCommand),
                              {QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("discard"), true}}});
    }
    if (!path.isEmpty()) {
        if (PathExists(path)) {
            step->kadrs(0, MaxKadrIndex).spare();
            if (ReadShow(path)) {
                loaded = true;
                Document().setFileName(path);
            } else {
                step->compared(); // a refused file changed nothing
            }
        } else {
            host.tell(HostMessage::Error, QCoreApplication::translate("TBaseForm", "Файл не существует !"));
        }
    }
    host.releasePlay();
    CurrentKadr = 0;
    TapeToMade(CurrentKadr);
    host.holdTicks(false);
    if (SettingsBlock[Slot::LoadIniOnOpen] == 1)
        LoadSettingsFile();
    NoteWholeShow();
    if (loaded) {
        Document().markSaved(); // the show as Open leaves it, its settings file applied
        Document().note(ShowPart::FileName);
        NoteRecentShow(path);
    } else if (unchanged) {
        Document().markSaved();
    }
    return loaded;
}

bool SaveShowCommand(const CommandArgs&)
{
    return SaveShow();
}

// Save as: the path and format from the arguments ([path], or [path, format]
// with format an IldaFormat number, none or any other value for .alz), else
// from the host's dialog, whose chosen filter gives the format.
bool SaveShowAsCommand(const CommandArgs& args)
{
    CommandHost& host = Commands().host();
    QString path = ArgPath(args);
    std::optional<IldaFormat> format;
    if (!path.isEmpty()) {
        if (args.size() > 1) {
            bool number = false;
            const int f = args[1].toInt(&number);
            if (number && SaveFilterOf(IldaFormat(f)) != AlzFilterName())
                format = IldaFormat(f);
        } else if (IsIldaPath(path)) {
            format = Document().ildaFormat() ? Document().ildaFormat() : std::optional(IldaFormat::True2D);
        }
    } else {
        QString filter = SaveFilterOf(Document().ildaFormat());
        path = host.askSavePathAndFilter(QStringLiteral("SaveDialogTape"), &filter);
        if (path.isEmpty())
            return false;
        if (PathExists(path)
            && !host.ask(QCoreApplication::translate("TBaseForm", "Такой файл есть на диске, переписать?")))
            return false;
        // An SD-card export writes a file and leaves the show's own name and format alone.
        if (filter == SdCardFilterName())
            return Commands().run(QStringLiteral("show.saveSdCard"), {path});
        // The chosen filter gives the format, also for later Saves.
        format = IldaFormatOfFilter(filter);
    }
    if (!SaveShowTo(path, format))
        return false;
    Document().setIldaFormat(format);
    Document().setFileName(path);
    return true;
}

bool SaveKadrCommand(const CommandArgs& args)
{
    const QByteArray bytes = EncodeFigure(MadeBuffer);
    QString path = ArgPath(args);
    if (path.isEmpty())
        path = Commands().host().askSavePath(QStringLiteral("SaveDialogPic"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!WriteWholeFile(path, bytes, &error)) {
        Commands().host().tell(HostMessage::Error, error);
        return false;
    }
    return true;
}

// A frame file into the current frame, or, with "+ Кадр при вставке", in
// before it; the current frame then moves on by one (also when no file was chosen).
bool OpenInsertKadrCommand(const CommandArgs& args)
{
    CommandHost& host = Commands().host();
    host.holdTicks(true);
    const bool insert = Document().choice(ShowChoice::InsertKadr);
    const int64_t before = CurrentKadr;
    bool read = false;
    const QString path = AskedOpenPath(args, QStringLiteral("OpenDialogPic"));
    if (!path.isEmpty()) {
        host.status(QCoreApplication::translate("TBaseForm", " Загрузка фигуры..."));
        // Everything is checked before a frame moves: a refused insertion changes
        // neither the tape nor MadeBuffer nor the current frame.
        QString refusal;
        QByteArray bytes;
        if (insert && std::max(LastKadr, CurrentKadr) >= MaxKadrIndex) {
            refusal = QCoreApplication::translate(
                          "TBaseForm", "Лента уже занимает все 1000 кадров: для кадра из файла %1 нет места!")
                          .arg(QDir::toNativeSeparators(path));
        } else if (!ReadWholeFile(path, &bytes, &refusal, FigureFileBytes + 2)) {
            // refusal holds the file and the system's reason
        } else if (!IsFigureFileSize(bytes.size())) {
            refusal = QCoreApplication::translate("TBaseForm", "Файл имеет другой формат!");
        }
        if (!refusal.isEmpty()) {
            host.tell(HostMessage::Error, refusal);
            host.holdTicks(false);
            Document().noteKadrs(CurrentKadr, CurrentKadr);
            return false;
        }

        CurrentKadr = ClampKadr(CurrentKadr);
        UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Фигура из файла"));
        LastKadr = std::max(LastKadr, CurrentKadr);
        step.kadrs(CurrentKadr, insert ? int64_t(LastKadr) + 1 : CurrentKadr);
        if (insert) {
            const int oldLast = LastKadr;
            LastKadr = oldLast + 1;
            MoveKadrsUp(CurrentKadr, oldLast);
        }
        DecodeFigure(bytes, MadeBuffer);
        LightInDrawingColour(MadeAttr, KadrAttrCount); // the file keeps no colours
        MadeToTape();
        Document().noteKadrs(CurrentKadr, insert ? LastKadr : CurrentKadr);
        host.kadrFileRead(path);
        read = true;
    }
    if (insert)
        CurrentKadr = ClampKadr(int64_t(CurrentKadr) + 1);
    if (CurrentKadr != before)
        Document().note(ShowPart::Current);
    host.stripFollows();
    host.holdTicks(false);
    Document().noteKadrs(CurrentKadr, CurrentKadr);
    return read;
}

bool LoadSettingsCommand(const CommandArgs&)
{
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Считать файл инициализации"));
    step.settings();
    LoadSettingsFile();
    return true;
}

bool SaveSettingsCommand(const CommandArgs&)
{
    SaveSettingsFile();
    return true;
}

} // namespace

void RegisterFileCommands(CommandTable& table)
{
    table.setRun(QStringLiteral("show.new"), NewShow);
    table.setRun(QStringLiteral("show.open"), OpenShowCommand);
    table.setRun(QStringLiteral("show.save"), SaveShowCommand);
    table.setRun(QStringLiteral("show.saveAs"), SaveShowAsCommand);
    table.setRun(QStringLiteral("frame.openInsert"), OpenInsertKadrCommand);
    table.setRun(QStringLiteral("frame.save"), SaveKadrCommand);

    Command load;
    load.id = QStringLiteral("settings.load");
    load.text = QT_TRANSLATE_NOOP("TBaseForm", "Считать файл инициализации");
    load.controls = {QStringLiteral("SpeedButtonLoadInitFile")};
    load.run = LoadSettingsCommand;
    table.add(std::move(load));
    Command save;
    save.id = QStringLiteral("settings.save");
    save.text = QT_TRANSLATE_NOOP("TBaseForm", "Записать файл инициализации ");
    save.controls = {QStringLiteral("SpeedButtonSaveIniFile")};
    save.run = SaveSettingsCommand;
    table.add(std::move(save));
}
