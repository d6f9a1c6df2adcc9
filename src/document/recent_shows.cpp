#include "document/recent_shows.h"

#include "core/app_settings.h"
#include "core/safe_file.h"

#include <QDir>
#include <QVariant>

namespace {

const QString RecentFilesKey = QStringLiteral("RecentFiles/Shows");

// A name that is not valid UTF-8 is kept as its bytes: the settings file would
// turn its stray bytes into replacement characters.
QVariant RecentEntry(const QString& path)
{
    const QByteArray bytes = PathBytes(path);
    if (QString::fromUtf8(bytes) == path)
        return path;
    return bytes;
}

} // namespace

QStringList RecentShows()
{
    QStringList files;
    for (const QVariant& entry : AppSettings().value(RecentFilesKey).toList())
        files << (entry.typeId() == QMetaType::QByteArray ? PathFromBytes(entry.toByteArray()) : entry.toString());
    return files.mid(0, RecentShowCount);
}

void StoreRecentShows(const QStringList& files)
{
    QVariantList entries;
    for (const QString& file : files)
        entries << RecentEntry(file);
    AppSettings().setValue(RecentFilesKey, entries);
}

void NoteRecentShow(const QString& path)
{
    const QString absolute = QDir::cleanPath(path.startsWith(QLatin1Char('/')) ? path : WorkingFolderFile(path));
    QStringList files = RecentShows();
    files.removeAll(absolute);
    files.prepend(absolute);
    StoreRecentShows(files.mid(0, RecentShowCount));
}
