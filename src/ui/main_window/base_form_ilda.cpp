// ILDA files in and out: Open of an .ild file, Save and Save as in an ILDA format.
#include "core/drawing_colour.h"
#include "core/safe_file.h"
#include "core/store.h"
#include "interchange/ilda_names.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/tape_formats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Past 1000 frames of 65,535 true-colour 3D points (655 MB) no byte can reach
// the show; a larger file is read only up to here and counts as cut short.
constexpr qint64 IldaMaxReadBytes = qint64(1) << 30;

struct SaveFilter {
    const char* name; // translated where shown
    IldaFormat format;
};
constexpr SaveFilter IldaSaveFilters[] = {
    {QT_TRANSLATE_NOOP("TBaseForm", "ILDA, 2D, цвет RGB (*.ild)"), IldaFormat::True2D},
    {QT_TRANSLATE_NOOP("TBaseForm", "ILDA, 3D, цвет RGB (*.ild)"), IldaFormat::True3D},
    {QT_TRANSLATE_NOOP("TBaseForm", "ILDA, 2D, палитра (*.ild)"), IldaFormat::Indexed2D},
    {QT_TRANSLATE_NOOP("TBaseForm", "ILDA, 3D, палитра (*.ild)"), IldaFormat::Indexed3D},
};

QString FilterName(const SaveFilter& f)
{
    return QCoreApplication::translate("TBaseForm", f.name);
}

// Whether a point of frames 0 .. lastKadr lies between the .alz file's steps of
// 65,536 units, which hold about 2 ILDA units each.
bool FramesOffAlzSteps(int lastKadr)
{
    for (int k = 0; k <= ClampKadr(lastKadr); ++k) {
        const int leng = KadrLeng(k) < 0 ? -1 : BoundedLeng(KadrLeng(k));
        for (int s = 0; s < 2 * (leng + 1); ++s)
            if (Kadr(k)[s] % 65536 != 0)
                return true;
    }
    return false;
}

} // namespace

QString AlzFilterName()
{
    return QCoreApplication::translate("TBaseForm", "Лазерные шоу (*.alz)");
}

QString TapeOpenFilter()
{
    return QCoreApplication::translate("TBaseForm", "Все шоу (*.alz *.ild)") + QStringLiteral("|*.alz;*.ild|")
           + AlzFilterName() + QStringLiteral("|*.alz|") + QCoreApplication::translate("TBaseForm", "Файлы ILDA (*.ild)")
           + QStringLiteral("|*.ild");
}

QString TapeSaveFilter()
{
    QString filter = AlzFilterName() + QStringLiteral("|*.alz");
    for (const SaveFilter& f : IldaSaveFilters)
        filter += QLatin1Char('|') + FilterName(f) + QStringLiteral("|*.ild");
    return filter;
}

std::optional<IldaFormat> IldaFormatOfFilter(const QString& filter)
{
    for (const SaveFilter& f : IldaSaveFilters)
        if (filter == FilterName(f))
            return f.format;
    return std::nullopt;
}

QString SaveFilterOf(std::optional<IldaFormat> format)
{
    for (const SaveFilter& f : IldaSaveFilters)
        if (format == f.format)
            return FilterName(f);
    return AlzFilterName();
}

QString AlzSaveQuestion(int lastKadr)
{
    const bool colours = FramesHoldOtherColours(lastKadr);
    // A show read from ILDA holds its points finer than the .alz file's steps.
    const bool steps = !ShowIldaNames().empty() && FramesOffAlzSteps(lastKadr);
    if (colours && steps)
        return QCoreApplication::translate("TBaseForm",
                                           "Цвета и гашение в файле .alz не сохраняются, а точки из файла ILDA "
                                           "сдвинутся к его шагу координат (около 2 единиц ILDA). Сохранить?");
    if (steps)
        return QCoreApplication::translate("TBaseForm",
                                           "Точки из файла ILDA сдвинутся к шагу координат файла .alz "
                                           "(около 2 единиц ILDA). Сохранить?");
    if (colours)
        return QCoreApplication::translate("TBaseForm", "Цвета и гашение в файле .alz не сохраняются. Сохранить?");
    return {};
}

bool IsIldaPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("ild"), Qt::CaseInsensitive) == 0;
}

bool IsAlzPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("alz"), Qt::CaseInsensitive) == 0;
}

// Replaces the frames and LastKadr from an ILDA file; the settings block stays.
// A file that is no ILDA file, or whose first frame is cut short, leaves the show
// as it was.
bool TBaseForm::LoadIldaTape(const QString& path)
{
    info(tr(" Загрузка ленты..."));
    QByteArray bytes;
    QString error;
    // The size from the name's own bytes: Qt's file information reads a name
    // that is not UTF-8 as a file that is not there.
    struct stat st {};
    const qint64 size = ::stat(PathBytes(path).constData(), &st) == 0 ? qint64(st.st_size) : 0;
    IldaFile file;
    IldaStoreLoad load;
    // The first header is looked at before the whole read (a read of at most the
    // file's size: a bound of its own would be allocated whole), and every refusal
    // comes before the first frame reaches the tape.
    if (!ReadWholeFile(path, &bytes, &error, IldaStartBytes)
        || (CheckIldaStart(bytes, size, &file.refusal) == IldaRead::Loaded
            && !ReadWholeFile(path, &bytes, &error, std::clamp<qint64>(size, 0, IldaMaxReadBytes)))) {
        showFileError(error);
        return false;
    }
    if (file.refusal.kind != IldaRefusalKind::None
        || ReadIldaIntoStore(bytes, Tape, TapeAttr, &file, &load) != IldaRead::Loaded) {
        ShowMessage(this, MessageKind::Error,
                    tr("Файл имеет другой формат!") + QLatin1Char('\n') + QDir::toNativeSeparators(path)
                        + QStringLiteral(": ") + IldaRefusalReason(file.refusal));
        return false;
    }
    LastKadr = load.frames - 1;
    ClearBeyondLastKadr();
    TapeIldaFormat = file.saveFormat();
    ShowIldaNames() = std::move(load.names);

    // What the show lost of the file stays on screen until the user has read it.
    const QString shown = QDir::toNativeSeparators(path);
    QStringList notes;
    if (file.has(IldaQuirk::CutShort))
        notes << tr("Файл %1 обрывается: загружены полные кадры до обрыва (%2).").arg(shown).arg(file.frameCount);
    if (load.truncated)
        notes << tr("Файл %1 длиннее 1000 кадров: загружены первые 1000, остальные %2 пропущены.")
                     .arg(shown)
                     .arg(load.framesPast);
    if (load.reducedFrames > 0)
        notes << tr("Кадров длиннее 2045 точек: %1, их точки прорежены до 2045.").arg(load.reducedFrames);
    if (load.droppedStrokes > 0)
        notes << tr("Штрихов, которые не уместились в кадр даже по концам и отброшены: %1.").arg(load.droppedStrokes);
    if (!notes.isEmpty())
        ShowMessage(this, MessageKind::Warning, notes.join(QLatin1Char('\n')));
    return true;
}

// Writes frames 0 .. LastKadr to path in the format; a failure leaves any old
// file as it was and shows an error box.
bool TBaseForm::SaveIldaTape(const QString& path, IldaFormat format)
{
    const QByteArray bytes =
        WriteIlda(StoreToIlda(Tape, TapeAttr, LastKadr, ShowIldaNames()), format, QFileInfo(path).completeBaseName());
    QString error;
    if (!WriteWholeFile(path, bytes, &error)) {
        showFileError(error);
        return false;
    }
    MarkShowSaved();
    NoteRecentFile(path);
    return true;
}
