#include "tool/tool_commands.h"
#include "tool/tool_load.h"

#include "core/store.h"

#include <QCommandLineParser>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <set>

namespace {

struct ShowFacts {
    int frames = 0;
    int fewestPoints = INT_MAX;
    int mostPoints = 0;
    long long totalPoints = 0;
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    int colours = 0;
    long long blanked = 0;
};

// Frames 0 .. LastKadr of the store; a frame holds points 0 .. Leng.
ShowFacts FactsOfStore()
{
    ShowFacts facts;
    std::set<uint32_t> colours;
    facts.frames = ClampKadr(LastKadr) + 1;
    for (int k = 0; k < facts.frames; ++k) {
        const int32_t* kadr = Kadr(k);
        const PointAttr* attrs = KadrAttr(k);
        const int32_t leng = kadr[LengSlot];
        const int points = (leng < 0 ? 0 : BoundedLeng(leng)) + 1;
        facts.fewestPoints = std::min(facts.fewestPoints, points);
        facts.mostPoints = std::max(facts.mostPoints, points);
        facts.totalPoints += points;
        for (int j = 0; j < points; ++j) {
            facts.minX = std::min(facts.minX, kadr[2 * j]);
            facts.maxX = std::max(facts.maxX, kadr[2 * j]);
            facts.minY = std::min(facts.minY, kadr[2 * j + 1]);
            facts.maxY = std::max(facts.maxY, kadr[2 * j + 1]);
            const PointColour c = DecodeAttr(attrs[j]);
            if (c.blanked)
                ++facts.blanked;
            else
                colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    }
    facts.colours = int(colours.size());
    return facts;
}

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
