/*
 * Turns DXF bytes into coloured strokes with Y pointing down. ReadDxf turns away bytes without a
 * section or with oversized counts, then lets libdxflib parse the rest and call Reader once per
 * layer, entity, vertex, knot or control point. Lines, arcs, circles and ellipses become strokes
 * at once; polylines and splines gather state over several callbacks and are emitted when
 * something closes them. Reader.finish() must run after the parse and before the strokes are
 * taken, so that an entity still open is not lost. Thinning comes last, because its tolerance
 * depends on the bounds of the whole drawing.
 */
#include "import/dxf_import.h"

#include <dxflib/dl_codes.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {
// Table components run from 0 to 1 and are scaled to bytes, so 0.5 becomes 128. The range check
// comes first because the index is used directly on the table.
PointColour AciColour(int index)
{
    if (index < 1 || index > 255)
        index = 7; // by block, by layer without one, or off: white
    return PointColour{uint8_t(std::lround(dxfColors[index][0] * 255)), uint8_t(std::lround(dxfColors[index][1] * 255)),
                       uint8_t(std::lround(dxfColors[index][2] * 255)), false};
}

// Curves are kept as dense points first and thinned later, once the
// drawing's size (and so the tolerance) is known.
constexpr int ArcSteps = 256; // a full turn

// Callbacks share one set of polyline fields and one set of spline fields, so at most one of each
// can be open; starting another closes the one before.
class Reader final : public DL_CreationAdapter {
public:
    std::vector<DrawnStroke> strokes;
    // entities also counts the one that breaks the limit; skipped takes in both the kinds not
    // drawn and whatever stands inside a block.
    int entities = 0, skipped = 0, layers = 0;
    bool tooMany = false;

    void addLayer(const DL_LayerData& data) override
    {
        // DXF marks a layer that is off by a negative colour number, so the sign is dropped and
        // its entities are still drawn in the layer's colour.
        layerColour_[data.name] = std::abs(getAttributes().getColor());
        ++layers;
    }
    void addLine(const DL_LineData& d) override
    {
        if (!take())
            return;
        add({P(d.x1, d.y1), P(d.x2, d.y2)});
    }
    void addArc(const DL_ArcData& d) override
    {
        if (!take())
            return;
        // Arc angles come in degrees, while those of an ellipse are used as radians without
        // conversion. The end is start plus sweep, not angle2 itself, so that an arc passing zero
        // keeps running forward.
        const double a1 = d.angle1 * M_PI / 180;
        add(Arc(d.cx, d.cy, d.radius, d.radius, 0, a1, a1 + Sweep(d.angle1 * M_PI / 180, d.angle2 * M_PI / 180)));
    }
    void addCircle(const DL_CircleData& d) override
    {
        if (!take())
            return;
        add(Arc(d.cx, d.cy, d.radius, d.radius, 0, 0, 2 * M_PI));
    }
    void addEllipse(const DL_EllipseData& d) override
    {
        if (!take())
            return;
        // The major axis comes as a vector from the centre: its length is the one radius, its
        // direction the tilt. With (3, 4) and a ratio of 0.5 the radii are 5 and 2.5.
        const double major = std::hypot(d.mx, d.my);
        add(Arc(d.cx, d.cy, major, major * d.ratio, std::atan2(d.my, d.mx), d.angle1, d.angle1 + Sweep(d.angle1, d.angle2)));
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        // The previous polyline is closed before take() can return, otherwise a refused entity
        // would leave it open to collect foreign vertices.
        endPolyline();
        if (!take())
            return;
        inPolyline_ = true;
        closed_ = d.flags & 1;
        // The colour is fixed here because the stroke is emitted later, possibly from the next
        // entity's callback, when getAttributes() already describes that one.
        polyColour_ = colour();
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (!inPolyline_)
            return;
        // A bulge belongs to the segment leaving its vertex, so it waits in lastBulge_ until the
        // next vertex gives the segment's other end.
        if (!vertices_.empty() && std::abs(lastBulge_) > 1e-9)
            Bulge(vertices_.back(), P(d.x, d.y), lastBulge_, points_);
        points_.push_back(P(d.x, d.y));
        vertices_.push_back(P(d.x, d.y));
        lastBulge_ = d.bulge;
        // Curved segments add many points per vertex, so the limit is on the points made, not on
        // the vertices read. Passing it refuses the whole file through tooMany.
        if (points_.size() > 4'000'000)
            tooMany = true, inPolyline_ = false;
    }
    void addSpline(const DL_SplineData& d) override
    {
        // A spline only opens here; its knots and control points follow in callbacks of their own,
        // and endSpline() computes the curve.
        endPolyline();
        if (!take())
            return;
        inSpline_ = true;
        degree_ = int(d.degree);
        knots_.clear();
        control_.clear();
        polyColour_ = colour();
    }
    void addControlPoint(const DL_ControlPointData& d) override
    {
        // A weight that is zero, negative or not a number becomes 1, which leaves a spline without
        // usable weights an ordinary, non-rational one.
        if (inSpline_ && control_.size() < 100'000)
            control_.push_back({P(d.x, d.y), d.w > 0 ? d.w : 1});
    }
    void addKnot(const DL_KnotData& d) override
    {
        if (inSpline_ && knots_.size() < 100'000)
            knots_.push_back(d.k);
    }
    void addPoint(const DL_PointData&) override { ++skipped; }
    void addInsert(const DL_InsertData&) override { ++skipped; }
    void addText(const DL_TextData&) override { ++skipped; }
    void addMText(const DL_MTextData&) override { ++skipped; }
    void addHatch(const DL_HatchData&) override { ++skipped; }
    void addSolid(const DL_SolidData&) override { ++skipped; }
    void addImage(const DL_ImageData&) override { ++skipped; }
    void addBlock(const DL_BlockData&) override { inBlock_ = true; }
    void endBlock() override { inBlock_ = false; }
    void endEntity() override
    {
        // Both calls return at once when nothing is open, so several closing callbacks for one
        // entity emit its stroke once.
        endPolyline();
        endSpline();
    }
    void endSequence() override { endPolyline(); }
    void finish()
    {
        endPolyline();
        endSpline();
    }

private:
    // The flip to Y down happens here, so callers compute in DXF's own Y-up sense and pass the
    // finished coordinates through.
    static QPointF P(double x, double y) { return QPointF(x, -y); }

    bool take()
    {
        // The block test precedes the counting, so entities inside blocks do not use up the limit.
        // Of the others, number 200,000 is still taken and number 200,001 sets tooMany.
        if (inBlock_) {
            ++skipped; // a block's entities are drawn by its inserts, which are not taken
            return false;
        }
        if (++entities > DxfEntityLimit) {
            tooMany = true;
            return false;
        }
        return true;
    }
    PointColour colour()
    {
        DL_Attributes a = getAttributes();
        // A 24-bit colour wins over the index; a negative value means that there is none. 0xFF8000
        // splits into 255, 128, 0.
        if (a.getColor24() >= 0) {
            const int c = a.getColor24();
            return PointColour{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), false};
        }
        int index = a.getColor();
        // An entity coloured by block is treated like one by layer, since blocks carry no colour
        // here. A layer that was not announced gives 7.
        if (index == 256 || index == 0) { // by layer, by block
            const auto layer = layerColour_.find(a.getLayer());
            index = layer == layerColour_.end() ? 7 : layer->second;
        }
        return AciColour(index);
    }
    void add(std::vector<QPointF> points)
    {
        strokes.push_back(DrawnStroke{std::move(points), colour()});
    }
    // The counter-clockwise sweep from a1 to a2, in (0, 2 pi]; 0 for angles that are no numbers.
    static double Sweep(double a1, double a2)
    {
        if (!std::isfinite(a1) || !std::isfinite(a2))
            return 0;
        // fmod keeps the sign of the difference, so an arc from 350 to 10 degrees gives -340, and
        // adding a turn makes it 20. Equal angles give 0 and so become a full turn.
        double sweep = std::fmod(a2 - a1, 2 * M_PI);
        if (!(sweep > 0))
            sweep += 2 * M_PI;
        return std::isfinite(sweep) ? std::clamp(sweep, 0.0, 2 * M_PI) : 0;
    }
    static std::vector<QPointF> Arc(double cx, double cy, double rx, double ry, double tilt, double a1, double a2)
    {
        if (!std::isfinite(a1) || !std::isfinite(a2))
            return {P(cx, cy)};
        // Steps grow with the sweep: a quarter turn gets 64 steps, that is 65 points, and a tiny
        // arc still gets 2. Clamping before the conversion keeps the value within int.
        const double turns = std::clamp(std::ceil((a2 - a1) / (2 * M_PI) * ArcSteps), 2.0, double(ArcSteps));
        const int steps = int(turns);
        std::vector<QPointF> out;
        for (int i = 0; i <= steps; ++i) {
            const double a = a1 + (a2 - a1) * i / steps;
            const double x = rx * std::cos(a), y = ry * std::sin(a);
            out.push_back(P(cx + x * std::cos(tilt) - y * std::sin(tilt), cy + x * std::sin(tilt) + y * std::cos(tilt)));
        }
        return out;
    }
    // The arc from a to b whose bulge is the tangent of a quarter of its angle
    // (in DXF's Y-up sense; the points here are already Y down).
    static void Bulge(QPointF a, QPointF b, double bulge, std::vector<QPointF>& out)
    {
        // A bulge of 1 gives pi, a half circle, and about 0.414 a quarter turn; a negative bulge
        // gives a negative angle, turning the other way.
        const double angle = 4 * std::atan(bulge);
        if (!std::isfinite(angle))
            return;
        const QPointF chord = b - a;
        const double length = std::hypot(chord.x(), chord.y());
        if (length == 0)
            return;
        // From the chord and the half angle: a chord of 10 with a half circle gives 10 / (2 * 1) =
        // 5. The radius carries the sign of the angle, hence the absolute value taken below for
        // the points.
        const double radius = length / (2 * std::sin(angle / 2));
        // Centre: from the chord's middle along its normal (Y down flips the turn).
        const QPointF mid = (a + b) / 2, normal(chord.y() / length, -chord.x() / length);
        const double toCentre = radius * std::cos(angle / 2);
        const QPointF c = mid - normal * toCentre;
        const double start = std::atan2(a.y() - c.y(), a.x() - c.x());
        const int steps = std::clamp(int(std::abs(angle) / (2 * M_PI) * ArcSteps), 1, ArcSteps);
        const double r = std::abs(radius);
        // Both ends are left out: the callers have pushed the first and push the second
        // themselves, so no point is doubled.
        for (int i = 1; i < steps; ++i) {
            const double t = start - angle * i / steps;
            out.push_back(QPointF(c.x() + r * std::cos(t), c.y() + r * std::sin(t)));
        }
    }
    void endPolyline()
    {
        if (!inPolyline_)
            return;
        inPolyline_ = false;
        // The last vertex's bulge shapes the closing segment. Repeating the first vertex makes
        // both ends exactly equal, which is how the fitting into a frame recognises a closed
        // outline.
        if (closed_ && vertices_.size() > 1) {
            if (std::abs(lastBulge_) > 1e-9)
                Bulge(vertices_.back(), vertices_.front(), lastBulge_, points_);
            points_.push_back(vertices_.front());
        }
        if (!points_.empty())
            strokes.push_back(DrawnStroke{std::move(points_), polyColour_});
        // A moved-from vector has no promised contents, so points_ is cleared explicitly before
        // the next polyline uses it.
        points_.clear();
        vertices_.clear();
        lastBulge_ = 0;
    }
    // De Boor's evaluation of the (rational) B-spline at ArcSteps points a span.
    void endSpline()
    {
        if (!inSpline_)
            return;
        inSpline_ = false;
        const int p = degree_, n = int(control_.size());
        // A curve of degree p needs at least p + 1 control points; with fewer, or a degree outside
        // 1 to 10, no stroke is made.
        if (p < 1 || p > 10 || n <= p)
            return;
        std::vector<double> knots = knots_;
        // For degree 3 and 5 control points 9 knots are needed, and the loop makes 0 0 0 0 1 2 2 2
        // 2: the repeated ends pull the curve onto its first and last control points.
        if (int(knots.size()) != n + p + 1) { // clamped uniform when the file gives none that fit
            knots.clear();
            for (int i = 0; i < n + p + 1; ++i)
                knots.push_back(std::clamp(i - p, 0, n - p));
        }
        std::vector<QPointF> out;
        // The curve is defined between knots p and n only; outside them fewer than p + 1 control
        // points take part.
        const double t0 = knots[size_t(p)], t1 = knots[size_t(n)];
        if (!(t1 > t0))
            return;
        // Sixteen samples for each of the n - p spans: degree 3 with 5 control points gives 32,
        // hence 33 points. The upper bound limits the work for huge splines.
        const int samples = std::clamp(16 * (n - p), 16, 100'000);
        int k = p; // the knot span of t: t only grows, so the span is looked for from the last one
        for (int s = 0; s <= samples; ++s) {
            const double t = std::min(t0 + (t1 - t0) * s / samples, t1);
            // The span stops at n - 1, so that t equal to t1 is evaluated in the last span and k -
            // p + j stays within control_.
            while (k < n - 1 && knots[size_t(k + 1)] <= t)
                ++k;
            std::vector<double> x(size_t(p + 1)), y(size_t(p + 1)), w(size_t(p + 1));
            for (int j = 0; j <= p; ++j) {
                const auto& c = control_[size_t(k - p + j)];
                // Coordinates are multiplied by their weight and blended together with it;
                // dividing at the end gives the rational curve.
                w[size_t(j)] = c.second;
                x[size_t(j)] = c.first.x() * c.second;
                y[size_t(j)] = c.first.y() * c.second;
            }
            // Each round blends neighbours, leaving the result in place p. j runs downwards
            // because place j needs the previous round's value at j - 1, which an upward loop
            // would have overwritten.
            for (int r = 1; r <= p; ++r)
                for (int j = p; j >= r; --j) {
                    const double lo = knots[size_t(j + k - p)], hi = knots[size_t(j + 1 + k - r)];
                    // Repeated knots make lo equal to hi; a factor of 0 then avoids dividing by
                    // zero.
                    const double a = hi > lo ? (t - lo) / (hi - lo) : 0;
                    x[size_t(j)] = (1 - a) * x[size_t(j - 1)] + a * x[size_t(j)];
                    y[size_t(j)] = (1 - a) * y[size_t(j - 1)] + a * y[size_t(j)];
                    w[size_t(j)] = (1 - a) * w[size_t(j - 1)] + a * w[size_t(j)];
                }
            if (w[size_t(p)] != 0)
                out.push_back(QPointF(x[size_t(p)] / w[size_t(p)], y[size_t(p)] / w[size_t(p)]));
        }
        strokes.push_back(DrawnStroke{std::move(out), polyColour_});
    }

    std::map<std::string, int> layerColour_;
    bool inBlock_ = false;
    bool inPolyline_ = false, closed_ = false;
    // points_ holds the stroke with its arcs flattened, vertices_ just the file's vertices, needed
    // for the ends of bulged segments and for closing.
    std::vector<QPointF> points_, vertices_;
    double lastBulge_ = 0;
    PointColour polyColour_;
    bool inSpline_ = false;
    int degree_ = 0;
    std::vector<double> knots_;
    std::vector<std::pair<QPointF, double>> control_;
};

// libdxflib allocates what some counts of an entity announce (a polyline's
// vertices, a spline's knots and points, a leader's vertices, a hatch's loops
// and edges) before it reads them: such a count past this refuses the file.
constexpr long long AnnouncedLimit = 1'000'000;

// The first announced count past the limit, as "ENTITY code value", or nothing.
QString OversizedCount(const QByteArray& bytes)
{
    struct Counted {
        const char* entity;
        std::initializer_list<int> codes;
    };
    static const Counted counted[] = {
        {"LWPOLYLINE", {90}}, {"SPLINE", {72, 73, 74}}, {"LEADER", {76}}, {"HATCH", {91, 92, 93, 94, 95, 96, 97, 98}},
    };
    // DXF text is pairs of lines, a group code and then its value, so the walk goes two lines at a
    // time. trimmed() also takes off the carriage return of Windows line ends.
    const QList<QByteArray> lines = bytes.split('\n');
    QByteArray entity;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        bool ok = false;
        const int code = lines[i].trimmed().toInt(&ok);
        if (!ok)
            continue;
        const QByteArray value = lines[i + 1].trimmed();
        // Code 0 begins a new entity; the codes up to the next 0 belong to it, which is why the
        // name is remembered.
        if (code == 0) {
            entity = value;
            continue;
        }
        for (const Counted& c : counted)
            if (entity == c.entity)
                for (int counting : c.codes)
                    if (code == counting) {
                        // A count that is no number or is negative is refused like one too large.
                        // Exactly 1,000,000 still passes.
                        const long long n = value.toLongLong(&ok);
                        if (!ok || n > AnnouncedLimit || n < 0)
                            return QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(entity)).arg(code).arg(QString::fromLatin1(value.left(20)));
                    }
    }
    return {};
}

// Douglas-Peucker thinning of a dense curve.
void Thin(std::vector<QPointF>& pts, double tolerance)
{
    if (pts.size() < 3)
        return;
    std::vector<char> keep(pts.size(), 0);
    keep.front() = keep.back() = 1;
    // Ranges wait on an explicit stack instead of in recursion, so a long curve cannot exhaust the
    // call stack.
    std::vector<std::pair<size_t, size_t>> todo{{0, pts.size() - 1}};
    while (!todo.empty()) {
        const auto [a, b] = todo.back();
        todo.pop_back();
        double worst = -1;
        size_t at = a;
        const QPointF d = pts[b] - pts[a];
        const double len = std::hypot(d.x(), d.y());
        for (size_t k = a + 1; k < b; ++k) {
            const QPointF v = pts[k] - pts[a];
            // On a closed curve both ends coincide and the chord has no direction, so the distance
            // to that point is used; the first split then falls on the farthest point.
            const double dist = len > 0 ? std::abs(d.x() * v.y() - d.y() * v.x()) / len : std::hypot(v.x(), v.y());
            if (dist > worst) {
                worst = dist;
                at = k;
            }
        }
        if (worst > tolerance) {
            keep[at] = 1;
            todo.push_back({a, at});
            todo.push_back({at, b});
        }
    }
    std::vector<QPointF> out;
    for (size_t k = 0; k < pts.size(); ++k)
        if (keep[k])
            out.push_back(pts[k]);
    pts.swap(out);
}
} // namespace

DxfImport ReadDxfFile(const QString& path, double tolerance)
{
    DxfImport out;
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = name + QStringLiteral(": ") + f.errorString();
        return out;
    }
    // The size is checked before readAll(), which would bring the whole file into memory.
    if (f.size() > (qint64(256) << 20)) {
        out.error = QCoreApplication::translate("DxfImport", "%1: файл больше 256 МБ").arg(name);
        return out;
    }
    return ReadDxf(f.readAll(), name, tolerance);
}

DxfImport ReadDxf(const QByteArray& bytes, const QString& name, double tolerance)
{
    DxfImport out;
    if (!bytes.contains("SECTION")) {
        out.error = QCoreApplication::translate("DxfImport", "%1: это не DXF (нет ни одной секции)").arg(name);
        return out;
    }
    // This must come before dxf.in(), since the allocation it prevents happens while parsing.
    if (const QString count = OversizedCount(bytes); !count.isEmpty()) {
        out.error = QCoreApplication::translate("DxfImport", "%1: объявлено больше %2 элементов (%3)").arg(name).arg(AnnouncedLimit).arg(count);
        return out;
    }
    Reader reader;
    DL_Dxf dxf;
    std::istringstream stream(bytes.toStdString());
    // libdxflib throws on numbers it cannot convert (std::stoi and its kin).
    bool read = false;
    try {
        read = dxf.in(stream, &reader);
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) {
        out.error = QCoreApplication::translate("DxfImport", "%1: libdxflib не читает файл").arg(name);
        return out;
    }
    reader.finish();
    // Past a limit the reader has already dropped entities, so the file is refused whole rather
    // than returned in part.
    if (reader.tooMany) {
        out.error = QCoreApplication::translate("DxfImport", "%1: больше %2 объектов, столько не уместить в кадр")
                        .arg(name).arg(DxfEntityLimit);
        return out;
    }
    out.entities = reader.entities;
    out.skipped = reader.skipped;
    out.layers = reader.layers;
    out.drawing.strokes = std::move(reader.strokes);
    const QRectF b = out.drawing.bounds();
    // A drawing of 200 by 100 with a tolerance of 0.001 is thinned to 0.2 units. A negative
    // tolerance counts as 0, which drops only points lying on their chord.
    const double tol = std::max(b.width(), b.height()) * std::max(tolerance, 0.0);
    for (DrawnStroke& s : out.drawing.strokes)
        Thin(s.points, tol);
    out.ok = true;
    return out;
}
