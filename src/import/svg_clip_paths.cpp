#include "import/svg_clip_paths.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace {
// Barely visible (an opacity of 0.004, which Qt SVG gives the painter) and of
// a blue no drawing of its own makes at that opacity by chance: the clip's
// number in red and green.
constexpr int RegionBlue = 171, EndBlue = 205;
const QString MarkerOpacity = QStringLiteral("0.004");

QString RegionStyle(int clip)
{
    return QStringLiteral("fill:rgb(%1,%2,%3);fill-opacity:%4;stroke:none;opacity:1;display:inline;visibility:visible")
        .arg(clip & 255).arg((clip >> 8) & 255).arg(RegionBlue).arg(MarkerOpacity);
}

// The id a clip-path reference names, from the attribute or the style.
QString ClipReference(const QXmlStreamAttributes& a)
{
    static const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?#([^)'\"\\s]+)['\"]?\\s*\\)"));
    static const QRegularExpression inStyle(QStringLiteral("clip-path\\s*:\\s*(url\\([^)]*\\))"));
    QString value = a.value(QLatin1String("clip-path")).toString();
    if (value.isEmpty())
        if (const QRegularExpressionMatch m = inStyle.match(a.value(QLatin1String("style"))); m.hasMatch())
            value = m.captured(1);
    const QRegularExpressionMatch m = url.match(value);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The children of a clip path as marker shapes: each start tag without the
// paint, style, class and id of its own, with the marker's style instead.
QString MarkerShapes(QString body)
{
    static const QRegularExpression dropped(QStringLiteral(
        "\\s(id|class|style|fill|fill-opacity|stroke|stroke-width|opacity|display|visibility|clip-path|mask|filter)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    static const QRegularExpression startTag(QStringLiteral("<([A-Za-z_][\\w:.-]*)((?:\\s[^<>]*?)?)(/?)>"));
    QString out;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = startTag.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += body.mid(at, m.capturedStart() - at);
        QString attributes = m.captured(2);
        attributes.remove(dropped);
        out += QLatin1Char('<') + m.captured(1) + attributes + QStringLiteral(" style=\"%STYLE%\"") + m.captured(3) + QLatin1Char('>');
        at = m.capturedEnd();
    }
    return out + body.mid(at);
}

struct ClipPath {
    QString shapes;          // its children as marker shapes, the style to be filled in
    bool userSpace = true;   // clipPathUnits="userSpaceOnUse" (the default)
};

// Every <clipPath> of the text by id.
QHash<QString, ClipPath> ClipPaths(const QString& text)
{
    QHash<QString, ClipPath> paths;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("clipPath"))
            continue;
        ClipPath clip;
        const QString id = xml.attributes().value(QLatin1String("id")).toString();
        clip.userSpace = xml.attributes().value(QLatin1String("clipPathUnits")) != QLatin1String("objectBoundingBox");
        const qint64 from = xml.characterOffset();
        qint64 to = from;
        for (int depth = 1; depth > 0 && !xml.atEnd();) {
            to = xml.characterOffset();
            xml.readNext();
            depth += xml.isStartElement() ? 1 : xml.isEndElement() ? -1 : 0;
        }
        // The reader has taken the end tag's '<' with the text before it.
        to = text.lastIndexOf(QLatin1Char('<'), to);
        clip.shapes = MarkerShapes(text.mid(from, std::max<qint64>(0, to - from)));
        if (!id.isEmpty())
            paths.insert(id, clip);
    }
    return xml.hasError() ? QHash<QString, ClipPath>() : paths;
}
} // namespace

QByteArray WithClipPathMarkers(const QByteArray& svg)
{
    if (!svg.contains("clip-path"))
        return svg;
    const QString text = QString::fromUtf8(svg);
    const QHash<QString, ClipPath> paths = ClipPaths(text);
    if (paths.isEmpty())
        return svg;
    // Insertions into the text at character offsets, made in order.
    std::vector<std::pair<qint64, QString>> inserts;
    QXmlStreamReader xml(text);
    std::vector<std::pair<int, QString>> ends; // depth and prefix of each clipped element
    int depth = 0, clips = 0;
    while (!xml.atEnd()) {
        const qint64 before = xml.characterOffset();
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto clip = paths.constFind(ClipReference(xml.attributes()));
            if (depth > 1 && clip != paths.constEnd() && clip->userSpace && clips < 65536) {
                const QString prefix = xml.prefix().isEmpty() ? QString() : xml.prefix().toString() + QLatin1Char(':');
                // The region in the element's user space: its own transform applies.
                const QString transform = xml.attributes().value(QLatin1String("transform")).toString();
                QString shapes = clip->shapes;
                if (shapes.trimmed().isEmpty()) // an empty clip path hides the element: a region of no area
                    shapes = QStringLiteral("<%1path d=\"M0,0\" style=\"%STYLE%\"/>").arg(prefix);
                // Before the element's '<', which the reader may have taken with the text before it.
                inserts.emplace_back(text.lastIndexOf(QLatin1Char('<'), before), QStringLiteral("<%1g%2 style=\"%3\">%4</%1g>")
                                                 .arg(prefix, transform.isEmpty() ? QString() : QStringLiteral(" transform=\"%1\"").arg(transform.toHtmlEscaped()),
                                                      RegionStyle(clips), shapes.replace(QStringLiteral("%STYLE%"), RegionStyle(clips))));
                ++clips;
                ends.emplace_back(depth, prefix);
            }
        } else if (xml.isEndElement()) {
            if (!ends.empty() && ends.back().first == depth) {
                inserts.emplace_back(xml.characterOffset(),
                                     QStringLiteral("<%1rect width=\"1\" height=\"1\" style=\"fill:rgb(0,0,%2);fill-opacity:%3;stroke:none;"
                                                    "opacity:1;display:inline;visibility:visible\"/>")
                                         .arg(ends.back().second).arg(EndBlue).arg(MarkerOpacity));
                ends.pop_back();
            }
            --depth;
        }
    }
    if (xml.hasError() || inserts.empty())
        return svg;
    QString marked;
    qint64 at = 0;
    for (const auto& [offset, insert] : inserts) {
        marked += QStringView(text).mid(at, offset - at);
        marked += insert;
        at = offset;
    }
    marked += QStringView(text).mid(at);
    return marked.toUtf8();
}

namespace {
bool MarkerOpacityOf(double opacity)
{
    return opacity > 0 && opacity < 0.01;
}
} // namespace

bool IsClipRegionMarker(const QColor& c, double opacity, int* clip)
{
    if (!MarkerOpacityOf(opacity) || c.blue() != RegionBlue)
        return false;
    *clip = c.red() | (c.green() << 8);
    return true;
}

bool IsClipEndMarker(const QColor& c, double opacity)
{
    return MarkerOpacityOf(opacity) && c.blue() == EndBlue && c.red() == 0 && c.green() == 0;
}

std::vector<Polyline> CutToRegion(const Polyline& line, const QPainterPath& region)
{
    std::vector<Polyline> out;
    if (line.empty())
        return out;
    const QList<QPolygonF> edges = region.toSubpathPolygons();
    Polyline run;
    const auto keep = [&](QPointF a, QPointF b) {
        if (run.empty() || run.back() != a) {
            if (run.size() >= 2)
                out.push_back(std::move(run));
            run = {a};
        }
        run.push_back(b);
    };
    if (line.size() == 1) {
        if (region.contains(line[0]))
            out.push_back(line);
        return out;
    }
    std::vector<double> cuts;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], b = line[i + 1], d = b - a;
        cuts.assign({0.0, 1.0});
        for (const QPolygonF& poly : edges)
            for (qsizetype j = 0; j + 1 < poly.size(); ++j) {
                const QPointF p = poly[j], e = poly[j + 1] - p;
                const double den = d.x() * e.y() - d.y() * e.x();
                if (den == 0)
                    continue;
                const QPointF ap = p - a;
                const double t = (ap.x() * e.y() - ap.y() * e.x()) / den, u = (ap.x() * d.y() - ap.y() * d.x()) / den;
                if (t > 0 && t < 1 && u >= 0 && u <= 1)
                    cuts.push_back(t);
            }
        std::sort(cuts.begin(), cuts.end());
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            if (cuts[k + 1] - cuts[k] < 1e-12)
                continue;
            if (region.contains(a + d * ((cuts[k] + cuts[k + 1]) / 2)))
                keep(a + d * cuts[k], a + d * cuts[k + 1]);
        }
    }
    if (run.size() >= 2)
        out.push_back(std::move(run));
    return out;
}
