/*
 * Reads an SVG into coloured polylines by letting Qt SVG paint it onto a device that records paths
 * instead of pixels. ReadSvg checks the XML and finds the view box, adds the clip markers,
 * renders, and scales the recorded points from device pixels back to view box units. During
 * rendering the engine keeps the current pen, brush, opacity and a stack of open clips, so its
 * results depend on the calls arriving in document order.
 */
#include "import/svg_import.h"

#include "import/curve_flattening.h"
#include "import/svg_clip_paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {
// More points than any frame takes by far; beyond it a file is cut.
constexpr size_t MaxPoints = 4'000'000;

// A gradient is reduced to the colour of its first stop, since a stroke has a single colour.
PointColour ColourOf(const QBrush& brush)
{
    QColor c = brush.color();
    if (const QGradient* g = brush.gradient(); g && !g->stops().isEmpty())
        c = g->stops().first().second;
    return PointColour{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), false};
}

class RecordingEngine final : public QPaintEngine {
public:
    // AllFeatures keeps QPainter from emulating what an engine lacks, so paths arrive
    // untransformed and the engine applies combinedTransform itself.
    RecordingEngine(SvgImport& out, double tolerance)
        : QPaintEngine(QPaintEngine::AllFeatures), out_(out), tolerance_(tolerance) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        // Only the parts flagged dirty are taken; the others keep their value from earlier calls,
        // and drawPath relies on that.
        if (state.state() & DirtyPen)
            pen_ = state.pen();
        if (state.state() & DirtyBrush)
            brush_ = state.brush();
        if (state.state() & DirtyOpacity)
            opacity_ = state.opacity();
    }
    void drawPath(const QPainterPath& path) override
    {
        // Markers are solid fills without a pen. They are taken out first, so that they are
        // neither counted as paths nor drawn.
        if (brush_.style() == Qt::SolidPattern && pen_.style() == Qt::NoPen && Clipping(path))
            return;
        const bool stroked = pen_.style() != Qt::NoPen && pen_.brush().style() != Qt::NoBrush;
        const bool filled = brush_.style() != Qt::NoBrush;
        if (!stroked && !filled)
            return;
        ++out_.paths;
        // A path both stroked and filled is recorded once, in the stroke's colour.
        const PointColour colour = stroked ? ColourOf(pen_.brush()) : ColourOf(brush_);
        size_t used = size_t(out_.drawing.pointCount());
        // Later paths are still counted once the limit is reached, but add no points. Below it,
        // FlattenPath gets only what remains of the budget.
        if (used >= MaxPoints) {
            out_.cut = true;
            return;
        }
        bool cut = false;
        for (Polyline& line : FlattenPath(path, painter()->combinedTransform(), tolerance_, MaxPoints - used, &cut)) {
            // This has to come before the clipping, which may leave open parts: (0,0), (10,0),
            // (10,10) gains a fourth point (0,0) here, and only then is cut.
            if (filled && !stroked && line.size() >= 2 && line.front() != line.back())
                line.push_back(line.front()); // a fill's outline is closed
            if (clips_.empty()) {
                out_.drawing.strokes.push_back(DrawnStroke{std::move(line), colour});
                continue;
            }
            // The line and the region are both in device units. A line that crosses the region
            // several times becomes several strokes.
            for (Polyline& part : CutToRegion(line, clipRegion()))
                out_.drawing.strokes.push_back(DrawnStroke{std::move(part), colour});
        }
        out_.cut = out_.cut || cut;
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        if (count <= 0)
            return;
        path.moveTo(points[0]);
        for (int k = 1; k < count; ++k)
            path.lineTo(points[k]);
        if (mode != PolylineMode)
            path.closeSubpath();
        const QBrush kept = brush_;
        // An open polyline has no fill. With the brush left in place and no pen, drawPath would
        // record it as a closed outline; the brush is restored afterwards for the next path.
        if (mode == PolylineMode)
            brush_ = Qt::NoBrush;
        drawPath(path);
        brush_ = kept;
    }
    // Images and texts leave no strokes, only a count in the result.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++out_.skippedImages; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++out_.skippedImages; }
    void drawTextItem(const QPointF&, const QTextItem&) override { ++out_.skippedTexts; }

private:
    // A clip path's marker (svg_clip_paths.h): a shape of the region of the
    // clip opened last, or the end of the element it clips.
    bool Clipping(const QPainterPath& path)
    {
        int clip = 0;
        const QColor c = brush_.color();
        if (IsClipRegionMarker(c, opacity_, &clip)) {
            // Shapes with the same number in a row belong to one clip; a new number opens a clip
            // inside the current one. With clip 1 opened inside clip 0 the stack is 0, 1, and the
            // next end marker removes 1.
            if (clips_.empty() || clips_.back().id != clip)
                clips_.push_back(Clip{clip, {}, {}, false});
            // Mapped at once, because the painter's transform at this moment is the one that
            // belongs to the shape.
            clips_.back().own.addPath(painter()->combinedTransform().map(path));
            // With the odd-even rule, the overlap of two shapes of one clip would be a hole in it.
            clips_.back().own.setFillRule(Qt::WindingFill);
            // Only the top of the stack changes, so the regions cached below it stay valid.
            clips_.back().ready = false;
            return true;
        }
        if (IsClipEndMarker(c, opacity_)) {
            if (!clips_.empty())
                clips_.pop_back();
            return true;
        }
        return false;
    }
    // Where the open clips overlap, in device units.
    const QPainterPath& clipRegion() { return clipRegion(clips_.size() - 1); }
    // Needs an open clip, which drawPath checks first. Clip 0 is its own shapes, clip 1 those cut
    // to clip 0, and so on; each result is cached until a shape is added. The reference holds only
    // while the stack is unchanged.
    const QPainterPath& clipRegion(size_t k)
    {
        Clip& c = clips_[k];
        if (!c.ready) {
            c.region = k > 0 ? clipRegion(k - 1).intersected(c.own) : c.own;
            c.ready = true;
        }
        return c.region;
    }
    // own is the union of the clip's shapes, region is own cut to the enclosing clips and is valid
    // only while ready is set.
    struct Clip {
        int id;
        QPainterPath own, region;
        bool ready;
    };
    std::vector<Clip> clips_;
    SvgImport& out_;
    double tolerance_;
    QPen pen_;
    QBrush brush_;
    double opacity_ = 1;
};

class RecordingDevice final : public QPaintDevice {
public:
    RecordingDevice(SvgImport& out, double tolerance, QSize size) : engine_(out, tolerance), size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() / 4;
        case PdmHeightMM: return size_.height() / 4;
        case PdmNumColors: return INT32_MAX;
        case PdmDepth: return 32;
        // The same 96 dots per inch that CssPixels reckons with.
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    // Mutable because paintEngine() is const but must return an engine that can be changed.
    mutable RecordingEngine engine_;
    QSize size_;
};

// A length of the root element in CSS pixels (96 a inch); 0 for a percentage or nothing.
double CssPixels(QStringView text)
{
    text = text.trimmed();
    struct Unit {
        const char* name;
        double pixels;
    };
    // Each name has two letters, which the chop(2) below relies on. "210mm" gives 210 * 96 / 25.4,
    // about 793.7 pixels.
    static constexpr Unit units[] = {{"px", 1}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}, {"pt", 96 / 72.0}, {"pc", 16}};
    double factor = 1;
    for (const Unit& u : units)
        if (text.endsWith(QLatin1String(u.name))) {
            factor = u.pixels;
            text.chop(2);
            break;
        }
    // A suffix not in the table, such as % or em, makes the conversion fail and so gives 0, as do
    // zero and negative lengths.
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && v > 0 ? v * factor : 0;
}

// Qt SVG reports a broken file only on its log; the XML is checked first so
// that the message can say where. The root's view box (or its width and
// height in CSS pixels) goes to *box, as other renderers take it.
QString XmlError(const QByteArray& bytes, QRectF* box)
{
    // The whole file is parsed, not just the root, so that an error further down is found too.
    QXmlStreamReader xml(bytes);
    bool root = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !root) {
            root = true;
            if (xml.name() != QLatin1String("svg"))
                return QCoreApplication::translate("SvgImport", "это не SVG: первый элемент <%1>").arg(xml.name().toString());
            const QXmlStreamAttributes a = xml.attributes();
            const QList<QStringView> view = a.value(QLatin1String("viewBox")).split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
            // A view box without four values or with no area is passed over for the width and
            // height, which must both be positive; otherwise *box stays as it was.
            if (view.size() == 4 && view[2].toDouble() > 0 && view[3].toDouble() > 0)
                *box = QRectF(view[0].toDouble(), view[1].toDouble(), view[2].toDouble(), view[3].toDouble());
            else if (const double w = CssPixels(a.value(QLatin1String("width"))), h = CssPixels(a.value(QLatin1String("height"))); w > 0 && h > 0)
                *box = QRectF(0, 0, w, h);
        }
    }
    if (xml.hasError())
        return QCoreApplication::translate("SvgImport", "ошибка XML в строке %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    if (!root)
        return QCoreApplication::translate("SvgImport", "в файле нет элемента <svg>");
    return {};
}
} // namespace

SvgImport ReadSvg(const QByteArray& bytes, double tolerance)
{
    SvgImport out;
    QRectF box;
    if (QString e = XmlError(bytes, &box); !e.isEmpty()) {
        out.error = e;
        return out;
    }
    QSvgRenderer renderer;
    if (!renderer.load(WithClipPathMarkers(bytes)) || !renderer.isValid()) {
        out.error = QCoreApplication::translate("SvgImport", "Qt SVG не читает файл");
        return out;
    }
    // The fallbacks in order: the root element, the renderer's view box, its default size, and
    // last a square of 100.
    if (box.isEmpty())
        box = renderer.viewBoxF();
    if (box.isEmpty())
        box = QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize()));
    // isEmpty() is false for a NaN size, so finiteness is tested separately.
    const auto sane = [](double v) { return std::isfinite(v) && std::abs(v) < 1e12; };
    if (box.isEmpty() || !sane(box.left()) || !sane(box.top()) || !sane(box.width()) || !sane(box.height()))
        box = QRectF(0, 0, 100, 100);
    out.viewBox = box;
    renderer.setViewBox(box);
    // The device: the view box's larger side at 1024 pixels (the flattening's
    // tolerance is a fraction of it).
    const double side = std::max(box.width(), box.height());
    const double toDevice = 1024 / side;
    // A 200 x 50 box becomes 1024 x 256 pixels. The lower bound of 1 keeps a very thin box from
    // getting a side of 0, by which the scaling back divides; there the two axes have different
    // scales, so each is converted on its own.
    const QSize size(std::clamp(int(box.width() * toDevice + 0.5), 1, 1024), std::clamp(int(box.height() * toDevice + 0.5), 1, 1024));
    // A tolerance of 0.001 means about one pixel of 1024; the floor keeps zero or a negative value
    // from reaching the flattening.
    RecordingDevice device(out, std::max(tolerance, 1e-6) * std::max(size.width(), size.height()), size);
    {
        // The scope ends the painter before the strokes are rescaled.
        QPainter painter(&device);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // Back to the view box's units.
    for (DrawnStroke& s : out.drawing.strokes)
        for (QPointF& p : s.points)
            p = box.topLeft() + QPointF(p.x() * box.width() / size.width(), p.y() * box.height() / size.height());
    // Set for a drawing without strokes as well; one that hit the point limit is told by cut.
    out.ok = true;
    return out;
}

SvgImport ReadSvgFile(const QString& path, double tolerance)
{
    QFile f(path);
    SvgImport out;
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QFileInfo(path).fileName() + QStringLiteral(": ") + f.errorString();
        return out;
    }
    constexpr qint64 MaxBytes = qint64(64) << 20;
    // Checked before readAll, so that a larger file is not loaded into memory.
    if (f.size() > MaxBytes) {
        out.error = QCoreApplication::translate("SvgImport", "%1: файл больше 64 МБ").arg(QFileInfo(path).fileName());
        return out;
    }
    QByteArray bytes = f.readAll();
    // Goes by the file name's ending alone, in either case.
    if (path.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive)) {
        out.error = QCoreApplication::translate("SvgImport", "%1: сжатый SVG не поддерживается").arg(QFileInfo(path).fileName());
        return out;
    }
    out = ReadSvg(bytes, tolerance);
    if (!out.ok)
        out.error = QFileInfo(path).fileName() + QStringLiteral(": ") + out.error;
    return out;
}
