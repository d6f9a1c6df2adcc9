#include "tool/tool_commands.h"
#include "tool/show_facts.h"
#include "tool/tool_load.h"

#include "core/store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>


namespace {

// The same words in every language, for scripts: the kind of file, and for
// ILDA its format number as a number.
QString FormatKey(ToolFormat format)
{
    switch (format) {
    case ToolFormat::Show: return QStringLiteral("alz");
    case ToolFormat::Figure: return QStringLiteral("ilz");
    case ToolFormat::Ilda: return QStringLiteral("ilda");
    }
    return QString();
}

QJsonObject FactsJson(const QString& path, const ToolLoad& load, const ShowFacts& f)
{
    QJsonObject o;
    o[QStringLiteral("file")] = path;
    o[QStringLiteral("format")] = FormatKey(load.format);
    if (load.format == ToolFormat::Ilda) {
        o[QStringLiteral("ildaFormat")] = load.ildaFirstFormat;
        o[QStringLiteral("ildaMixedFormats")] = load.ildaMixedFormats;
    }
    o[QStringLiteral("frames")] = f.frames;
    o[QStringLiteral("points")] = QJsonObject{{QStringLiteral("fewest"), f.fewestPoints},
                                              {QStringLiteral("most"), f.mostPoints},
                                              {QStringLiteral("total"), double(f.totalPoints)}};
    o[QStringLiteral("x")] = QJsonObject{{QStringLiteral("min"), double(f.minX)}, {QStringLiteral("max"), double(f.maxX)}};
    o[QStringLiteral("y")] = QJsonObject{{QStringLiteral("min"), double(f.minY)}, {QStringLiteral("max"), double(f.maxY)}};
    o[QStringLiteral("colours")] = f.colours;
    o[QStringLiteral("blanked")] = double(f.blanked);
    o[QStringLiteral("quirks")] = QJsonArray::fromStringList(load.quirks);
    return o;
}

void PrintFacts(QTextStream& out, const QString& path, const ToolLoad& load, const ShowFacts& f)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("OrvTool", text); };
    out << tr(QT_TRANSLATE_NOOP("OrvTool", "файл: %1\n")).arg(QDir::toNativeSeparators(path))
        << tr(QT_TRANSLATE_NOOP("OrvTool", "формат: %1\n")).arg(load.formatName)
        << tr(QT_TRANSLATE_NOOP("OrvTool", "кадров: %1\n")).arg(f.frames)
        << tr(QT_TRANSLATE_NOOP("OrvTool", "точек в кадре: от %1 до %2, всего %3\n"))
               .arg(f.fewestPoints).arg(f.mostPoints).arg(f.totalPoints)
        << tr(QT_TRANSLATE_NOOP("OrvTool", "X: от %1 до %2\n")).arg(f.minX).arg(f.maxX)
        << tr(QT_TRANSLATE_NOOP("OrvTool", "Y: от %1 до %2\n")).arg(f.minY).arg(f.maxY)
        << tr(QT_TRANSLATE_NOOP("OrvTool", "цветов: %1\n")).arg(f.colours)
        << tr(QT_TRANSLATE_NOOP("OrvTool", "погашенных точек: %1\n")).arg(f.blanked);
    for (const QString& quirk : load.quirks)
        out << tr(QT_TRANSLATE_NOOP("OrvTool", "допущено: %1\n")).arg(quirk);
}

} // namespace

int RunInfo(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("json")));
    if (!parser.parse(QStringList{QStringLiteral("orv-tool info")} + args))
        return UsageError(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return UsageError(QCoreApplication::translate("OrvTool", "info: не указан файл"));
    const bool json = parser.isSet(QStringLiteral("json"));
    QTextStream out(stdout);
    QJsonArray all;
    int status = ToolDone;
    bool first = true;
    for (const QString& path : files) {
        ToolLoad load;
        QString error;
        if (!LoadIntoStore(path, &load, &error)) {
            PrintError(error);
            status = ToolRefused;
            continue;
        }
        const ShowFacts facts = FactsOfStore();
        if (json) {
            all.append(FactsJson(path, load, facts));
        } else {
            if (!first)
                out << '\n';
            PrintFacts(out, path, load, facts);
        }
        first = false;
    }
    if (json)
        out << QJsonDocument(all).toJson(QJsonDocument::Indented);
    return status;
}
