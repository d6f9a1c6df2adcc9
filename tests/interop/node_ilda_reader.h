#pragma once
// Runs the independent ILDA reader (@laser-dac/ilda-reader, pinned under
// tools/ilda-reader) on a file and hands back what it read.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <array>
#include <vector>

struct NodePoint {
    int x, y, z, r, g, b;
    int flags; // 1 blanked, 2 last point, -1 unknown
    int index; // the colour index of formats 0 and 1, else -1
};

struct NodeSection {
    int type = 0;
    QString name, company;
    int count = 0;
    std::vector<NodePoint> points;
    std::vector<std::array<int, 3>> colors;
};

// The sections the reader returned, or an error text in *error.
inline std::vector<NodeSection> ReadWithNode(const QString& file, QString* error)
{
    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral(ORV_SOURCE_DIR "/tools/ilda-reader/print-ilda.js"), file});
    if (!node.waitForFinished(120000) || node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        *error = QStringLiteral("node on %1: %2 %3").arg(file, node.errorString(), QString::fromLocal8Bit(node.readAllStandardError()));
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(node.readAllStandardOutput(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = parse.errorString();
        return {};
    }
    std::vector<NodeSection> out;
    for (const QJsonValue& v : doc.object().value(QStringLiteral("sections")).toArray()) {
        const QJsonObject s = v.toObject();
        NodeSection& section = out.emplace_back();
        section.type = s.value(QStringLiteral("type")).toInt();
        section.name = s.value(QStringLiteral("name")).toString();
        section.company = s.value(QStringLiteral("company")).toString();
        section.count = s.value(QStringLiteral("count")).toInt();
        const QJsonArray points = s.value(QStringLiteral("points")).toArray();
        section.points.reserve(size_t(points.size()));
        for (const QJsonValue& p : points) {
            const QJsonArray a = p.toArray();
            section.points.push_back({a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt(), a[4].toInt(), a[5].toInt(),
                                      a[6].toInt(), a[7].toInt()});
        }
        for (const QJsonValue& c : s.value(QStringLiteral("colors")).toArray()) {
            const QJsonArray a = c.toArray();
            section.colors.push_back({a[0].toInt(), a[1].toInt(), a[2].toInt()});
        }
    }
    return out;
}

// The frames among the sections: the point sections before the end header.
inline std::vector<const NodeSection*> NodeFrames(const std::vector<NodeSection>& sections)
{
    std::vector<const NodeSection*> frames;
    for (const NodeSection& s : sections) {
        if (s.type != 0 && s.type != 1 && s.type != 4 && s.type != 5)
            continue;
        if (s.count == 0)
            break;
        frames.push_back(&s);
    }
    return frames;
}

// The reader turns a signed 16-bit raw word s above 32768 into s - 65535, not
// s - 65536: every negative coordinate but -32768 comes out one higher, -1 as 0,
// and -32768 as +32768. What it prints for a coordinate v:
constexpr int NodeCoordinate(int v)
{
    return v >= 0 ? v : (v == -32768 ? 32768 : v + 1);
}
