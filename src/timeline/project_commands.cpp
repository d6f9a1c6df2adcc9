#include "timeline/project_commands.h"

#include "document/command_host.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "timeline/project_file.h"
#include "timeline/timeline_ilda.h"
#include "timeline/timeline_model.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QVariantMap>

namespace {

QVariantMap MapArg(const CommandArgs& args)
{
    return args.size() == 1 && args.front().typeId() == QMetaType::QVariantMap ? args.front().toMap() : QVariantMap{};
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
    step.value(ShowTimeline().edit(), [] { ShowTimeline().noteChanged(); });
    if (!read.project.showPath.isEmpty()) {
        CommandArgs open{read.project.showPath};
        if (a.value(QStringLiteral("discard")).toBool())
            open << QStringLiteral("discard");
        if (!Commands().run(QStringLiteral("show.open"), open))
            return false; // the show said why (or the user kept the changes)
    }
    ShowTimeline().edit() = read.project.timeline;
    ShowTimeline().projectPath = path;
    ShowTimeline().cues = read.project.cues;
    ShowTimeline().noteChanged();
    if (read.songMissing)
        host.tell(HostMessage::Warning,
                  QCoreApplication::translate("ShowProject", "Песня не найдена: %1. Таймлайн открыт; укажите песню заново.")
                      .arg(read.project.timeline.songPath));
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
    project.cues = ShowTimeline().cues;
    QString error;
    if (!SaveProjectFile(project, path, &error)) {
        host.tell(HostMessage::Error, error);
        return false;
    }
    ShowTimeline().projectPath = path;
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


} // namespace

void RegisterProjectCommands(CommandTable& table)
{
    table.add("timeline.project.open", QT_TRANSLATE_NOOP("TBaseForm", "Открыть проект"), OpenProject);
    table.add("timeline.project.save", QT_TRANSLATE_NOOP("TBaseForm", "Сохранить проект"), SaveProject);
    table.add("timeline.export.ilda", QT_TRANSLATE_NOOP("TBaseForm", "Вывести таймлайн в ILDA"), ExportIlda);
}
