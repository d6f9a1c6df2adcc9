// Files that reach the editor from outside its dialogs: the command line, a drop
// on the window and the recent-files menu. Each goes through the command a user
// would run, its dialog answered with the file.
#include "core/safe_file.h"
#include "document/recent_shows.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/strip_area.h"
#include "ui/views/film_strip.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

namespace {

enum class DroppedKind { None, Show, Frame, Effect };

DroppedKind KindOfFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("alz") || suffix == QLatin1String("ild") || suffix == QLatin1String("orvproj"))
        return DroppedKind::Show; // a show project opens as Open opens it
    if (suffix == QLatin1String("ilz"))
        return DroppedKind::Frame;
    if (suffix == QLatin1String("fls"))
        return DroppedKind::Effect;
    return DroppedKind::None;
}

// The one local file a drag carries, or nothing.
QString DraggedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return QString();
    const QUrl url = data->urls().first();
    if (!url.host().isEmpty())
        return url.toLocalFile();
    // The path's own bytes: toLocalFile() would read them as UTF-8 and lose any other.
    return PathFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

// What a drag at pos (in the window's coordinates) may leave there: shows and
// effect set-ups anywhere on the window, a frame file only over the strip,
// where it goes in.
DroppedKind TakenDrop(const QMimeData* data, QPoint pos, const QWidget* window, const QWidget* strip)
{
    const DroppedKind kind = KindOfFile(DraggedFile(data));
    if (kind == DroppedKind::Frame && !strip->rect().contains(strip->mapFrom(window, pos)))
        return DroppedKind::None;
    return kind;
}

} // namespace

void TBaseForm::OpenTapeFile(const QString& path)
{
    const PresetOpenAnswer answer(QStringLiteral("OpenDialogTape"), path);
    SpeedButtonLoadTapeClick();
}

QStringList TBaseForm::RecentFiles() const
{
    return RecentShows();
}

void TBaseForm::NoteRecentFile(const QString& path)
{
    NoteRecentShow(path);
    fillRecentFiles();
}

void TBaseForm::buildRecentFiles()
{
    QMenu* file = menuBar()->findChild<QMenu*>(QStringLiteral("MenuFile"));
    MenuRecentFiles = new QMenu(tr("Последние файлы"), file);
    MenuRecentFiles->setObjectName(QStringLiteral("MenuRecentFiles"));
    file->insertMenu(action(QStringLiteral("itemExit")), MenuRecentFiles);
    file->insertSeparator(action(QStringLiteral("itemExit")));
    fillRecentFiles();
    setAcceptDrops(true);
}

void TBaseForm::fillRecentFiles()
{
    MenuRecentFiles->clear();
    const QStringList files = RecentFiles();
    MenuRecentFiles->setEnabled(!files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction* item = MenuRecentFiles->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        item->setObjectName(QStringLiteral("itemRecentFile%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, path] {
            if (!PathExists(path)) {
                QStringList left = RecentFiles();
                left.removeAll(path);
                StoreRecentShows(left);
                fillRecentFiles();
                ShowMessage(this, MessageKind::Error,
                            tr("Файла %1 больше нет: он убран из последних файлов.")
                                .arg(QDir::toNativeSeparators(path)));
                return;
            }
            OpenTapeFile(path);
        });
    }
}

void TBaseForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (KindOfFile(DraggedFile(event->mimeData())) != DroppedKind::None)
        event->acceptProposedAction();
}

void TBaseForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (TakenDrop(event->mimeData(), event->position().toPoint(), this, strip_->strip()) != DroppedKind::None)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TBaseForm::dropEvent(QDropEvent* event)
{
    const QString path = DraggedFile(event->mimeData());
    switch (TakenDrop(event->mimeData(), event->position().toPoint(), this, strip_->strip())) {
    case DroppedKind::Show:
        event->acceptProposedAction();
        OpenTapeFile(path);
        break;
    case DroppedKind::Frame:
        event->acceptProposedAction();
        {
            const PresetOpenAnswer answer(QStringLiteral("OpenDialogPic"), path);
            SpeedButtonOpenInsertKadrClick();
        }
        break;
    case DroppedKind::Effect:
        event->acceptProposedAction();
        {
            const PresetOpenAnswer answer(QStringLiteral("OpenDialogStatFigura"), path);
            SpeedButtonLoadEffectClick();
        }
        break;
    case DroppedKind::None:
        event->ignore();
        break;
    }
}
