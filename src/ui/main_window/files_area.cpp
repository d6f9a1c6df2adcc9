#include "ui/main_window/files_area.h"

#include <QCoreApplication>

namespace {
QString Tr(const char* text)
{
    return QCoreApplication::translate("TBaseForm", text);
}
} // namespace

TFilesArea::TFilesArea()
    : OpenDialogTape{QStringLiteral("OpenDialogTape"), TapeOpenFilter(), QStringLiteral("alz"), QStringLiteral(".\\*.alz")},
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
                           QStringLiteral("fls"), QStringLiteral(".\\effect001.fls")}
{
}

FileDialog* TFilesArea::dialog(const QString& name)
{
    for (FileDialog* d : {&OpenDialogTape, &SaveDialogTape, &OpenDialogPic, &SaveDialogPic, &OpenDialogStatFigura,
                          &SaveDialogStatFigura})
        if (d->name == name)
            return d;
    return nullptr;
}

const FileDialog* TFilesArea::dialog(const QString& name) const
{
    return const_cast<TFilesArea*>(this)->dialog(name);
}

FileDialog* TFilesArea::commandDialog(const QString& name)
{
    for (FileDialog* d : {&OpenDialogTape, &SaveDialogTape, &OpenDialogPic, &SaveDialogPic})
        if (d->name == name)
            return d;
    return nullptr;
}

void TFilesArea::followShowFile(const QString& fileName, std::optional<IldaFormat> format)
{
    SaveDialogTape.selectedFilter = SaveFilterOf(format);
    if (!fileName.isEmpty())
        SaveDialogTape.fileName = fileName;
}

void TFilesArea::followKadrFile(const QString& path)
{
    SaveDialogPic.fileName = path;
}
