#include "tool/tool_load.h"

#include "core/figure_file.h"
#include "core/ini_file.h"
#include "core/safe_file.h"
#include "core/show_file.h"
#include "core/store.h"
#include "state/lasting_state.h"
#include "tool/tool_ilda.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

void ApplyDesignSettings()
{
    QFile file(QStringLiteral(":/orv-tool/OrvAniBN.ini"));
    if (file.open(QIODevice::ReadOnly))
        ApplyIniBytes(file.readAll(), SettingsBlock);
}

QString Refused(const QString& path)
{
    return QCoreApplication::translate("OrvTool", "Файл %1 имеет другой формат!").arg(QDir::toNativeSeparators(path));
}

} // namespace

bool ToolFormatOfName(const QString& path, ToolFormat* format)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("alz"))
        *format = ToolFormat::Show;
    else if (suffix == QLatin1String("ilz"))
        *format = ToolFormat::Figure;
    else if (suffix == QLatin1String("ild"))
        *format = ToolFormat::Ilda;
    else
        return false;
    return true;
}

bool LoadIntoStore(const QString& path, ToolLoad* load, QString* error)
{
    // The store starts zeroed with the process; only a second file needs the
    // clear (a fresh process would otherwise fault in 48 MB of pages to zero them).
    static bool storeUsed = false;
    if (storeUsed)
        ResetLastingState();
    storeUsed = true;
    *load = ToolLoad{};
    if (!ToolFormatOfName(path, &load->format)) {
        *error = QCoreApplication::translate("OrvTool", "Файл %1: неизвестный вид файла (ожидается .alz, .ilz или .ild)")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (load->format == ToolFormat::Ilda && !IldaFileMayLoad(path, error))
        return false;
    // A show is read only up to 1000 frames and one more word, as the editor does.
    const qint64 limit = load->format == ToolFormat::Show ? ShowMaxBytes + 2 : -1;
    // A regular file is mapped rather than copied: a 16 MB show then costs no
    // second 16 MB of fresh pages.
    QFile mapped(path);
    QByteArray bytes;
    const QFileInfo info(path);
    uchar* view = nullptr;
    qint64 viewed = 0;
    if (info.isFile() && info.size() > 0 && mapped.open(QIODevice::ReadOnly)) {
        viewed = limit < 0 ? mapped.size() : std::min(limit, mapped.size());
        view = mapped.map(0, viewed);
    }
    if (view)
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(view), qsizetype(viewed));
    else if (!ReadWholeFile(path, &bytes, error, limit))
        return false;
    switch (load->format) {
    case ToolFormat::Show: {
        const ShowDecode result = DecodeShow(bytes, Tape, &LastKadr);
        if (result == ShowDecode::TooShort) {
            *error = Refused(path);
            return false;
        }
        if (result == ShowDecode::Truncated) {
            load->quirks << QCoreApplication::translate("OrvTool", "файл длиннее 1000 кадров: прочитаны первые 1000");
            load->losses << QCoreApplication::translate("OrvTool", "потеря: в файле больше 1000 кадров, кадры после 1000-го не прочитаны");
        }
        // The frame after the last one may hold the words of an incomplete frame.
        ClearBeyondLastKadr();
        load->formatName = QStringLiteral("alz");
        load->hasSettings = true;
        return true;
    }
    case ToolFormat::Figure:
        if (!DecodeFigure(bytes, Kadr(0))) {
            *error = Refused(path);
            return false;
        }
        ApplyDesignSettings();
        load->formatName = QStringLiteral("ilz");
        LastKadr = 0;
        return true;
    case ToolFormat::Ilda:
        ApplyDesignSettings();
        if (!LoadIldaIntoStore(bytes, path, load, error)) {
            ResetLastingState();
            return false;
        }
        return true;
    }
    return false;
}
