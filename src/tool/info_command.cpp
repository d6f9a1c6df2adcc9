/*
 * Loads show files one after another into the shared store, gathers facts about them and prints
 * these as plain text or, with --json, as one JSON array. The store is the link between the steps:
 * LoadIntoStore fills it, and FactsOfStore takes no argument, so it has to run before the next
 * file is loaded. A file that cannot be loaded is reported and skipped, and the command then ends
 * with ToolRefused even if the other files succeed.
 */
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

// Counts and coordinates that may be wide integers are cast to double, the number type of JSON
// values in Qt; whole numbers stay exact up to 2^53.
QJsonObject FactsJson(const QString& path, const ToolLoad& load, const ShowFacts& f)
{
    QJsonObject o;
    o[QStringLiteral("file")] = path;
    o[QStringLiteral("format")] = FormatKey(load.kind);
    // The two ILDA keys are left out for the other kinds, so a script must test "format" before it
    // reads them.
    if (load.kind == ToolFormat::Ilda) {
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
    QJsonArray quirks;
    for (const ToolQuirk& q : load.quirks) {
        QJsonObject quirk{{QStringLiteral("quirk"), q.key}, {QStringLiteral("count"), q.count}};
        // A negative offset means that no position is known; the key is then missing instead of
        // holding -1.
        if (q.firstOffset >= 0)
            quirk[QStringLiteral("firstOffset")] = double(q.firstOffset);
        quirks.append(quirk);
    }
    o[QStringLiteral("quirks")] = quirks;
    return o;
}

// The text form is translated and uses load.formatName, unlike the fixed keys of FactsJson, so
// scripts should not parse it.
void PrintFacts(QTextStream& out, const QString& path, const ToolLoad& load, const ShowFacts& f)
{
    out << QCoreApplication::translate("OrvTool", "файл: %1").arg(QDir::toNativeSeparators(path)) << '\n'
        << QCoreApplication::translate("OrvTool", "формат: %1").arg(load.formatName) << '\n'
        << QCoreApplication::translate("OrvTool", "кадров: %1").arg(f.frames) << '\n'
        << QCoreApplication::translate("OrvTool", "точек в кадре: от %1 до %2, всего %3")
               .arg(f.fewestPoints).arg(f.mostPoints).arg(f.totalPoints) << '\n'
        << QCoreApplication::translate("OrvTool", "X: от %1 до %2").arg(f.minX).arg(f.maxX) << '\n'
        << QCoreApplication::translate("OrvTool", "Y: от %1 до %2").arg(f.minY).arg(f.maxY) << '\n'
        << QCoreApplication::translate("OrvTool", "цветов: %1").arg(f.colours) << '\n'
        << QCoreApplication::translate("OrvTool", "погашенных точек: %1").arg(f.blanked) << '\n';
    for (const ToolQuirk& quirk : load.quirks)
        out << QCoreApplication::translate("OrvTool", "допущено: %1").arg(quirk.text) << '\n';
}

} // namespace

int RunInfo(const QStringList& args)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("json")));
    // parse() takes the first entry for the program name and skips it, so a name is put before the
    // real arguments.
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
            // The blank line separates printed files; a refused file leaves first as it was, so
            // the output never begins with one.
            if (!first)
                out << '\n';
            PrintFacts(out, path, load, facts);
        }
        first = false;
    }
    // Printed even when no file loaded: the result is then an empty array, still valid JSON.
    if (json)
        out << QJsonDocument(all).toJson(QJsonDocument::Indented);
    return status;
}
