#include "tool/tool_commands.h"
#include "tool/tool_ilda.h"
#include "tool/tool_load.h"

#include "core/figure_file.h"
#include "core/safe_file.h"
#include "core/show_file.h"
#include "core/store.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

bool StoreHoldsColours()
{
    for (int k = 0; k <= ClampKadr(LastKadr); ++k) {
        const int points = BoundedLeng(std::max(KadrLeng(k), 0)) + 1;
        for (int j = 0; j < points; ++j)
            if (KadrAttr(k)[j] != 0)
                return true;
    }
    return false;
}

} // namespace

int RunConvert(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("format"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("frame"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("force")));
    if (!parser.parse(QStringList{QStringLiteral("orv-tool convert")} + args))
        return UsageError(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return UsageError(QCoreApplication::translate("OrvTool", "convert: нужны два файла, ВХОД и ВЫХОД"));
    const QString in = files[0];
    const QString out = files[1];
    ToolFormat outFormat;
    if (!ToolFormatOfName(out, &outFormat))
        return UsageError(QCoreApplication::translate("OrvTool", "convert: %1: выход должен быть .alz, .ilz или .ild").arg(out));
    const std::optional<int> asked = NumberOption(parser, QStringLiteral("format"), 0, 5, -1);
    if (!asked || *asked == 2 || *asked == 3)
        return UsageError(QCoreApplication::translate("OrvTool", "convert: --format принимает 0, 1, 4 или 5"));
    int ildaFormat = *asked;
    if (ildaFormat >= 0 && outFormat != ToolFormat::Ilda)
        return UsageError(QCoreApplication::translate("OrvTool", "convert: --format только для выхода .ild"));
    const std::optional<int> frame = NumberOption(parser, QStringLiteral("frame"), 1, KadrCount, 1);
    if (!frame)
        return UsageError(QCoreApplication::translate("OrvTool", "convert: --frame принимает номер кадра от 1 до 1000"));
    if (parser.isSet(QStringLiteral("frame")) && outFormat != ToolFormat::Figure)
        return UsageError(QCoreApplication::translate("OrvTool", "convert: --frame только для выхода .ilz"));
    if (PathExists(out) && !parser.isSet(QStringLiteral("force"))) {
        PrintError(QCoreApplication::translate("OrvTool", "файл %1 уже есть; --force заменит его").arg(QDir::toNativeSeparators(out)));
        return ToolRefused;
    }
    ToolLoad load;
    QString error;
    if (!LoadIntoStore(in, &load, &error)) {
        PrintError(error);
        return ToolRefused;
    }
    QByteArray bytes;
    switch (outFormat) {
    case ToolFormat::Show:
        if (StoreHoldsColours())
            PrintError(QCoreApplication::translate("OrvTool", "внимание: цвета и гашение в файле .alz не сохраняются"));
        bytes = EncodeShow(Tape, ClampKadr(LastKadr));
        break;
    case ToolFormat::Figure:
        if (*frame - 1 > ClampKadr(LastKadr)) {
            PrintError(QCoreApplication::translate("OrvTool", "в файле %1 нет кадра %2: кадров %3")
                           .arg(QDir::toNativeSeparators(in)).arg(*frame).arg(ClampKadr(LastKadr) + 1));
            return ToolRefused;
        }
        bytes = EncodeFigure(Kadr(*frame - 1));
        break;
    case ToolFormat::Ilda:
        if (ildaFormat < 0)
            ildaFormat = load.format == ToolFormat::Ilda ? load.ildaFormat : 5;
        if (!EncodeStoreAsIlda(ildaFormat, out, &bytes, &error)) {
            PrintError(error);
            return ToolRefused;
        }
        break;
    }
    if (!WriteWholeFile(out, bytes, &error)) {
        PrintError(error);
        return ToolRefused;
    }
    return ToolDone;
}
