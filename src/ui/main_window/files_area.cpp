/*
 * Builds the main window's file dialogs with their translated filters and keeps the names the save
 * dialogs propose in step with the files in use. A lookup by name returns a pointer to the member
 * itself, so whatever is changed through it remains for the next use, and the pointer is valid
 * only while the area lives. A filter is a chain of shown text and patterns separated by vertical
 * bars.
 */
#include "ui/main_window/files_area.h"

#include "audio/audio_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing and
// returns the source text.
QString Tr(const char* text)
{
    return QCoreApplication::translate("TBaseForm", text);
}

QString ProjectFilter()
{
    return Tr(QT_TRANSLATE_NOOP("TBaseForm", "Проекты шоу (*.orvproj)")) + QStringLiteral("|*.orvproj");
}

// The patterns are joined twice, with spaces for the shown text and with semicolons for matching:
// *.a and *.b give "(*.a *.b)|*.a;*.b".
QString SongFilter()
{
    return Tr(QT_TRANSLATE_NOOP("TBaseForm", "Песни")) + QStringLiteral(" (") + AudioFilePatterns().join(QLatin1Char(' '))
           + QStringLiteral(")|") + AudioFilePatterns().join(QLatin1Char(';'));
}

// Open takes shows and show projects: the first filter shows both.
QString OpenFilter()
{
    return Tr(QT_TRANSLATE_NOOP("TBaseForm", "Шоу и проекты (*.alz *.ild *.orvproj)"))
           + QStringLiteral("|*.alz;*.ild;*.orvproj|") + TapeOpenFilter() + QLatin1Char('|') + ProjectFilter();
}
} // namespace

// Members are initialised in the order of the header, not of this list; that is harmless as long
// as no dialog is built from another.
TFilesArea::TFilesArea()
    : OpenDialogTape{QStringLiteral("OpenDialogTape"), OpenFilter(), QStringLiteral("alz"), QStringLiteral(".\\*.alz")},
      SaveDialogTape{QStringLiteral("SaveDialogTape"), TapeSaveFilter(), QStringLiteral("alz"),
                     QStringLiteral(".\\anima001.alz")},
      OpenDialogPic{QStringLiteral("OpenDialogPic"), Tr(QT_TRANSLATE_NOOP("TBaseForm", "Лазерные фигуры|*.ilz")),
                    QStringLiteral("ilz"), QStringLiteral(".\\*.ilz")},
      SaveDialogPic{QStringLiteral("SaveDialogPic"), Tr(QT_TRANSLATE_NOOP("TBaseForm", "Лазерные фигуры|*.ilz")),
                    QStringLiteral("ilz"), QStringLiteral(".\\image001.ilz")},
      OpenDialogStatFigura{QStringLiteral("OpenDialogStatFigura"),
                           Tr(QT_TRANSLATE_NOOP("TBaseForm", "Файлы Динамических изменений *.fls|*.fls")),
                           QStringLiteral("fls"), QString()},
      SaveDialogStatFigura{QStringLiteral("SaveDialogStatFigura"),
                           Tr(QT_TRANSLATE_NOOP("TBaseForm", "Файлы Динамических изменений *.fls|*.fls")),
                           QStringLiteral("fls"), QStringLiteral(".\\effect001.fls")},
      OpenDialogProject{QStringLiteral("OpenDialogProject"), ProjectFilter(), QStringLiteral("orvproj"), QString()},
      SaveDialogProject{QStringLiteral("SaveDialogProject"), ProjectFilter(), QStringLiteral("orvproj"),
                        QStringLiteral(".\\show001.orvproj")},
      OpenDialogSong{QStringLiteral("OpenDialogSong"), SongFilter(), QStringLiteral("wav"), QString()}
{
}

// The name must match exactly, including case.
FileDialog* TFilesArea::dialog(const QString& name)
{
    for (FileDialog* d : {&OpenDialogTape, &SaveDialogTape, &OpenDialogPic, &SaveDialogPic, &OpenDialogStatFigura,
                          &SaveDialogStatFigura, &OpenDialogProject, &SaveDialogProject, &OpenDialogSong})
        if (d->name == name)
            return d;
    return nullptr;
}

const FileDialog* TFilesArea::dialog(const QString& name) const
{
    return const_cast<TFilesArea*>(this)->dialog(name);
}

// The two .fls dialogs are left out on purpose of the list, so asking for one here gives nullptr
// although dialog() finds it.
FileDialog* TFilesArea::commandDialog(const QString& name)
{
    for (FileDialog* d : {&OpenDialogTape, &SaveDialogTape, &OpenDialogPic, &SaveDialogPic, &OpenDialogProject,
                          &SaveDialogProject, &OpenDialogSong})
        if (d->name == name)
            return d;
    return nullptr;
}

void TFilesArea::followShowFile(const QString& fileName, std::optional<IldaFormat> format, const QString& projectPath)
{
    // The format is taken over even when no file name is known yet.
    SaveDialogTape.selectedFilter = SaveFilterOf(format);
    if (!fileName.isEmpty())
        SaveDialogTape.fileName = fileName;
    // A known project path wins. Otherwise the name comes from the show, losing only its last
    // suffix: /a/show.v2.alz proposes /a/show.v2.orvproj. With both empty the earlier proposal
    // stays.
    if (!projectPath.isEmpty())
        SaveDialogProject.fileName = projectPath;
    else if (!fileName.isEmpty())
        SaveDialogProject.fileName = QFileInfo(fileName).dir().filePath(QFileInfo(fileName).completeBaseName()
                                                                        + QStringLiteral(".orvproj"));
}

void TFilesArea::followKadrFile(const QString& path)
{
    SaveDialogPic.fileName = path;
}
