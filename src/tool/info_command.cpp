#include "tool/tool_commands.h"
#include "tool/show_facts.h"
#include "tool/tool_load.h"

#include "core/store.h"

#include <QCommandLineParser>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>


namespace {

QJsonObject FactsJson(const QString& path, const ToolLoad& load, const ShowFacts& f)
{
    QJsonObject o;
    o[QStringLiteral("file")] = path;
    o[QStringLiteral("format")] = load.formatName;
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
    out << "файл: " << QDir::toNativeSeparators(path) << '\n'
        << "формат: " << load.formatName << '\n'
        << "кадров: " << f.frames << '\n'
        << "точек в кадре: от " << f.fewestPoints << " до " << f.mostPoints << ", всего " << f.totalPoints << '\n'
        << "X: от " << f.minX << " до " << f.maxX << '\n'
        << "Y: от " << f.minY << " до " << f.maxY << '\n'
        << "цветов: " << f.colours << '\n'
        << "погашенных точек: " << f.blanked << '\n';
    for (const QString& quirk : load.quirks)
        out << "допущено: " << quirk << '\n';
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
        return UsageError(QStringLiteral("info: не указан файл"));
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
