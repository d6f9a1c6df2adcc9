/*
 * Builds the filter strings of the open and save dialogs and turns a chosen save filter back into
 * a format by comparing translated text, so both directions rest on one table and the same
 * translation calls. It also scans the frames of the global store to word the question asked
 * before an .alz save, and tells file kinds apart by suffix.
 */
#include "document/show_formats.h"

#include "core/drawing_colour.h"
#include "core/store.h"
#include "interchange/ilda_names.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace {

struct SaveFilter {
    const char* name; // translated where shown
    IldaFormat format;
};
// The table's order is the order in the save dialog. QT_TRANSLATE_NOOP only marks the texts for
// extraction; FilterName translates them at each use.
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
        // The length is the index of the last point: 4 means 5 points, so 10 values. A negative
        // one becomes -1, which gives 0 values and skips the frame.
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

// Labels and patterns alternate between bars. The SD-card filter stands outside the table, so
// IldaFormatOfFilter returns empty for it just as for .alz; only its text tells them apart.
QString TapeSaveFilter()
{
    QString filter = AlzFilterName() + QStringLiteral("|*.alz");
    for (const SaveFilter& f : IldaSaveFilters)
        filter += QLatin1Char('|') + FilterName(f) + QStringLiteral("|*.ild");
    return filter + QLatin1Char('|') + SdCardFilterName() + QStringLiteral("|*.ild");
}

QString SdCardFilterName()
{
    return QCoreApplication::translate("TBaseForm", "Карта SD: ILDA, палитра 64 цвета, имена 8.3 (*.ild)");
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
    // An empty optional equals no format, so it falls through to the .alz name.
    for (const SaveFilter& f : IldaSaveFilters)
        if (format == f.format)
            return FilterName(f);
    return AlzFilterName();
}

// Without ILDA names the scan of the points is skipped. SaveShowTo takes an empty result as leave
// to write without asking.
QString AlzSaveQuestion(int lastKadr)
{
    const bool colours = FramesHoldOtherColours(lastKadr);
    // A show read from ILDA holds its points finer than the .alz file's steps.
    const bool steps = !ShowIldaNames().empty() && FramesOffAlzSteps(lastKadr);
    // Tested first, or the question would name only one of the two losses.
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
    // The suffix is what follows the last dot: "a.ild.alz" is not an ILDA path.
    return QFileInfo(path).suffix().compare(QLatin1String("ild"), Qt::CaseInsensitive) == 0;
}

bool IsAlzPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("alz"), Qt::CaseInsensitive) == 0;
}
