#include "timeline/project_commands.h"

#include "document/command_host.h"
#include "document/command_table.h"
#include "document/recent_shows.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "timeline/project_file.h"
#include "timeline/timeline_ilda.h"
#include "timeline/timeline_model.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QVariantMap>

namespace {

ProjectCuesPart& CuesPart()
{
    static ProjectCuesPart part;
    return part;
}

// Set while a project opens its show: that Open keeps the project.
bool OpeningProject = false;
// The saves running: only the outermost one saves the project.
int SavesRunning = 0;
// Projects opened so far: an Open that opened a project (its file named one) keeps it.
int ProjectsOpened = 0;
// An Open or New of the show running, and the projects opened when it began.
int ReplacesRunning = 0;
int ProjectsOpenedAtReplace = 0;

QVariantMap MapArg(const CommandArgs& args)
{
    return args.size() == 1 && args.front().typeId() == QMetaType::QVariantMap ? args.front().toMap() : QVariantMap{};
}

// The timeline and the project it belongs to, in the step of an Open or New.
void CoverTimeline(UndoStep& step)
{
    step.value(ShowTimeline().edit(), [] { ShowTimeline().noteChanged(); });
    step.value(ShowTimeline().projectPath, [] { Document().note(ShowPart::FileName); });
}

bool OpenProject(const CommandArgs& args)
{
    const QVariantMap a = MapArg(args);
    CommandHost& host = Commands().host();
    QString path = a.value(QStringLiteral("path")).toString();
    if (path.isEmpty())
        path = host.askOpenPath(QStringLiteral("OpenDialogProject"));
    if (path.isEmpty())
        return false;
    const ProjectRead read = ReadProjectFile(path);
    if (!read.ok) {
        host.tell(HostMessage::Error, read.error);
        return false;
    }
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Открыть проект"));
    CoverTimeline(step);
    if (!read.project.showPath.isEmpty()) {
        CommandArgs open{read.project.showPath};
        if (a.value(QStringLiteral("discard")).toBool())
            open << QStringLiteral("discard");
        OpeningProject = true;
        const bool opened = Commands().run(QStringLiteral("show.open"), open);
        OpeningProject = false;
        if (!opened)
            return false; // the show said why (or the user kept the changes)
    }
    ShowTimeline().edit() = read.project.timeline;
    ShowTimeline().projectPath = path;
    ShowTimeline().cues = read.project.cues;
    if (CuesPart().read) {
        QString why;
        if (!CuesPart().read(read.project.cues, &why))
            host.tell(HostMessage::Warning, QCoreApplication::translate("ShowProject", "Пульт проекта не прочитан: %1").arg(why));
        ShowTimeline().cues = QJsonValue(QJsonValue::Undefined); // the grid holds it now
    }
    ShowTimeline().noteChanged();
    Document().markPartsSaved();
    NoteRecentShow(path);
    Document().note(ShowPart::FileName); // the recent files follow
    ++ProjectsOpened;
    if (read.songMissing) {
        host.tell(HostMessage::Warning,
                  QCoreApplication::translate("ShowProject", "Песня не найдена: %1. Таймлайн открыт; укажите песню заново.")
                      .arg(read.project.timeline.songPath));
        // Where the song is now: the project then differs from its file until it is saved.
        if (host.ask(QCoreApplication::translate("ShowProject", "Указать, где песня теперь?"))) {
            const QString song = host.askOpenPath(QStringLiteral("OpenDialogSong"));
            if (!song.isEmpty()) {
                ShowTimeline().edit().songPath = song;
                ShowTimeline().noteChanged();
            }
        }
    }
    return true;
}

bool SaveProject(const CommandArgs& args)
{
    const QVariantMap a = MapArg(args);
    CommandHost& host = Commands().host();
    QString path = a.value(QStringLiteral("path")).toString();
    if (path.isEmpty())
        path = ShowTimeline().projectPath;
    if (path.isEmpty())
        path = host.askSavePath(QStringLiteral("SaveDialogProject"));
    if (path.isEmpty())
        return false;
    ShowProject project;
    project.showPath = Document().fileName();
    project.timeline = ShowTimeline().timeline();
    project.cues = CuesPart().write ? CuesPart().write() : ShowTimeline().cues;
    QString error;
    if (!SaveProjectFile(project, path, &error)) {
        host.tell(HostMessage::Error, error);
        return false;
    }
    ShowTimeline().projectPath = path;
    Document().markPartsSaved();
    NoteRecentShow(path);
    Document().note(ShowPart::FileName);
    return true;
}

bool ExportIlda(const CommandArgs& args)
{
    const QVariantMap a = MapArg(args);
    CommandHost& host = Commands().host();
    const QString path = a.value(QStringLiteral("path")).toString();
    bool ok = false;
    TimelineIldaOptions options;
    options.framesPerSecond = a.value(QStringLiteral("fps")).toDouble(&ok);
    const int format = a.contains(QStringLiteral("format")) ? a.value(QStringLiteral("format")).toInt() : 5;
    if (path.isEmpty() || !ok || format < 0 || format > 5)
        return false;
    options.format = IldaFormat(format);
    options.effects = a.value(QStringLiteral("effects"), true).toBool();
    QString error;
    const QByteArray bytes = ExportTimelineIlda(ShowTimeline().timeline(), options, &error);
    if (bytes.isEmpty()) {
        host.tell(HostMessage::Error, error);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        host.tell(HostMessage::Error, QCoreApplication::translate("ShowProject", "Не записать файл %1: %2")
                                          .arg(path, file.errorString()));
        return false;
    }
    return true;
}

// After the show was saved: the open project too, or, with none open, a
// timeline that holds something not kept anywhere yet, when the user wants it.
bool SaveProjectWithShow()
{
    if (!ShowTimeline().projectPath.isEmpty())
        return SaveProject({});
    if (ShowTimeline().timeline().empty() || !Document().partsModified())
        return true;
    if (!Commands().host().ask(QCoreApplication::translate(
            "ShowProject", "Таймлайн хранится в файле проекта, а не в файле фильма. Сохранить его как проект?")))
        return true;
    return SaveProject({});
}

void FollowShowSave(CommandTable& table, const QString& id)
{
    const Command* c = table.find(id);
    if (!c || !c->run)
        return;
    auto run = c->run;
    table.setRun(id, [run](const CommandArgs& args) {
        ++SavesRunning;
        bool saved = run(args);
        if (saved && SavesRunning == 1)
            saved = SaveProjectWithShow();
        --SavesRunning;
        return saved;
    }, c->enabled);
}

// A show opened (or a new one) replaces the open project: its timeline goes
// in the same step of the history as the show's frames.
void FollowShowReplace(CommandTable& table, const QString& id, const char* stepName)
{
    const Command* c = table.find(id);
    if (!c || !c->run)
        return;
    auto run = c->run;
    table.setRun(id, [run, stepName](const CommandArgs& args) {
        if (OpeningProject)
            return run(args);
        UndoStep step(stepName);
        CoverTimeline(step);
        const int opened = ProjectsOpened;
        if (ReplacesRunning++ == 0)
            ProjectsOpenedAtReplace = opened;
        const bool done = run(args);
        --ReplacesRunning;
        if (!done)
            return false;
        if (opened == ProjectsOpened && !ShowTimeline().projectPath.isEmpty()) {
            ShowTimeline().edit() = Timeline{};
            ShowTimeline().projectPath.clear();
            ShowTimeline().cues = QJsonValue(QJsonValue::Undefined);
            ShowTimeline().noteChanged();
            Document().markPartsSaved();
        }
        return true;
    }, c->enabled);
}

} // namespace

bool ProjectHoldsCues()
{
    if (OpeningProject)
        return true;
    if (ShowTimeline().projectPath.isEmpty())
        return false;
    return ReplacesRunning == 0 || ProjectsOpened != ProjectsOpenedAtReplace;
}

void SetProjectCuesPart(ProjectCuesPart part)
{
    CuesPart() = std::move(part);
}

void RegisterProjectCommands(CommandTable& table)
{
    if (table.find(QStringLiteral("timeline.project.open")))
        return; // once: the show's commands are followed once
    FollowShowSave(table, QStringLiteral("show.save"));
    FollowShowSave(table, QStringLiteral("show.saveAs"));
    FollowShowReplace(table, QStringLiteral("show.open"), QT_TRANSLATE_NOOP("TBaseForm", "Открыть фильм"));
    FollowShowReplace(table, QStringLiteral("show.new"), QT_TRANSLATE_NOOP("TBaseForm", "Новый фильм"));
    table.add("timeline.project.open", QT_TRANSLATE_NOOP("TBaseForm", "Открыть проект"), OpenProject);
    table.add("timeline.project.save", QT_TRANSLATE_NOOP("TBaseForm", "Сохранить проект"), SaveProject);
    table.add("timeline.export.ilda", QT_TRANSLATE_NOOP("TBaseForm", "Вывести таймлайн в ILDA"), ExportIlda);
}
