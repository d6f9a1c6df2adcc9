#include "document/show_files.h"

#include "core/ini_file.h"
#include "core/safe_file.h"
#include "core/show_file.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/recent_shows.h"
#include "document/show_document.h"
#include "document/show_formats.h"
#include "interchange/ilda_names.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString IniPath()
{
    return WorkingFolderFile(QString::fromLatin1(IniFileName));
}

bool Written(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (!WriteWholeFile(path, bytes, &error)) {
        Commands().host().tell(HostMessage::Error, error);
        return false;
    }
    Document().markStoreSaved(); // the timeline and the cue grid go to a project, not here
    NoteRecentShow(path);
    Document().note(ShowPart::FileName); // the title and the recent shows follow
    return true;
}

} // namespace

bool IsShowProjectPath(const QString& path)
{
    return path.endsWith(QLatin1String(".orvproj"), Qt::CaseInsensitive);
}

bool MayDropChanges(const CommandArgs& args)
{
    if (!Document().modified() || args.contains(QVariant(ArgDiscard)))
        return true;
    switch (Commands().host().askSaveChanges()) {
    case SaveAnswer::Save:
        // As the Save command does (with the project that follows it); a failed or cancelled save keeps the show.
        return Commands().run(QStringLiteral("show.save"));
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

// A show opened from or last saved as ILDA is written as ILDA. The .alz file
// keeps no colours: a show that would come back from it in other colours asks
// first, and on No nothing is written.
bool SaveShowTo(const QString& path, std::optional<IldaFormat> format)
{
    CommandHost& host = Commands().host();
    // The bytes are always of the format the name says, whatever led here.
    if (format ? IsAlzPath(path) : IsIldaPath(path)) {
        host.tell(HostMessage::Error, QCoreApplication::translate("TBaseForm", "Файл %1 не записан: его имя не подходит к формату «%2».")
                                          .arg(QDir::toNativeSeparators(path), SaveFilterOf(format)));
        return false;
    }
    if (format)
        return Written(path, WriteIlda(StoreToIlda(Tape, TapeAttr, LastKadr, ShowIldaNames()), *format,
                                       QFileInfo(path).completeBaseName()));
    if (const QString question = AlzSaveQuestion(LastKadr); !question.isEmpty() && !host.ask(question))
        return false;
    return Written(path, EncodeShow(Tape, LastKadr));
}

bool SaveShow()
{
    if (Document().fileName().isEmpty())
        return Commands().run(QStringLiteral("show.saveAs"));
    return SaveShowTo(Document().fileName(), Document().ildaFormat());
}

void LoadSettingsFile()
{
    CommandHost& host = Commands().host();
    host.status(QCoreApplication::translate("TBaseForm", "Считывание параметров инициализации"));
    QString error;
    switch (LoadIniFile(IniPath(), SettingsBlock, &error)) {
    case IniLoad::Loaded:
        break;
    case IniLoad::Missing:
        host.status(QCoreApplication::translate("TBaseForm", "ERROR: Нет файла инициализации!"));
        break;
    case IniLoad::ReadError:
        host.tell(HostMessage::Error, error);
        break;
    }
    Document().note(ShowPart::Settings);
}

void SaveSettingsFile()
{
    CommandHost& host = Commands().host();
    host.status(QCoreApplication::translate("TBaseForm", "Запись параметров инициализации"));
    QString error;
    if (!SaveIniFile(IniPath(), SettingsBlock, &error))
        host.tell(HostMessage::Error, error);
}
