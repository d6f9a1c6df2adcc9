// orv-tool import: a drawing (SVG, DXF), a picture (traced) or a text file
// (drawn in a stroke font) made into one frame, ordered for the scanners and
// written as a show, frame or ILDA file, as the editor's import does.
#include "tool/tool_commands.h"
#include "tool/tool_ilda.h"
#include "tool/tool_load.h"

#include "core/figure_file.h"
#include "core/safe_file.h"
#include "core/show_file.h"
#include "core/store.h"
#include "import/dxf_import.h"
#include "import/frame_fitting.h"
#include "import/image_tracing.h"
#include "import/import_commands.h"
#include "import/path_order.h"
#include "import/svg_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Texts passed here must be marked with QT_TRANSLATE_NOOP: Qt's tools cannot find a string that
// reaches translate() only as a variable.
QString Tr(const char* text)
{
    return QCoreApplication::translate("OrvTool", text);
}
} // namespace

// The input's suffix picks a reader, and each reader yields a Drawing and an error text, so
// everything after that is common to all inputs. The drawing is fitted, written over frame 0 of
// the store, put in order there and encoded from the store.
int RunImport(const QStringList& args)
{
    QCommandLineParser parser;
    for (const char* name : {"format", "tolerance", "threshold", "smoothing", "despeckle", "font", "size", "spacing", "align"})
        parser.addOption(QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("invert")));
    parser.addOption(QCommandLineOption(QStringLiteral("force")));
    if (!parser.parse(QStringList{QStringLiteral("orv-tool import")} + args))
        return UsageError(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        return UsageError(Tr(QT_TRANSLATE_NOOP("OrvTool", "import: нужны два файла, ВХОД и ВЫХОД")));
    const QString in = files[0], out = files[1];
    ToolFormat outFormat;
    if (!ToolFormatOfName(out, &outFormat))
        return UsageError(Tr(QT_TRANSLATE_NOOP("OrvTool", "import: %1: выход должен быть .alz, .ilz или .ild")).arg(out));
    // Each call names the lowest and highest value allowed and the default; an empty result means
    // a value that was refused. All are checked whatever the input, even those its reader does not
    // use.
    const std::optional<int> format = NumberOption(parser, QStringLiteral("format"), 0, 5, 5);
    const std::optional<int> tolerance = NumberOption(parser, QStringLiteral("tolerance"), 1, 1000, 10);
    const std::optional<int> threshold = NumberOption(parser, QStringLiteral("threshold"), 0, 100, 50);
    const std::optional<int> smoothing = NumberOption(parser, QStringLiteral("smoothing"), 0, 133, 100);
    const std::optional<int> despeckle = NumberOption(parser, QStringLiteral("despeckle"), 0, 100000, 2);
    const std::optional<int> size = NumberOption(parser, QStringLiteral("size"), 1, 100, 20);
    const std::optional<int> spacing = NumberOption(parser, QStringLiteral("spacing"), -50, 200, 0);
    const std::optional<int> align = NumberOption(parser, QStringLiteral("align"), 0, 2, 1);
    // 2 and 3 lie inside the range given to NumberOption, so they are turned away separately.
    if (!format || *format == 2 || *format == 3)
        return UsageError(Tr(QT_TRANSLATE_NOOP("OrvTool", "import: --format принимает 0, 1, 4 или 5")));
    if (!tolerance || !threshold || !smoothing || !despeckle || !size || !spacing || !align)
        return UsageError(Tr(QT_TRANSLATE_NOOP("OrvTool", "import: число вне допустимых пределов (см. orv-tool --help)")));
    // Checked before the input is read, so a refusal costs no import.
    if (PathExists(out) && !parser.isSet(QStringLiteral("force"))) {
        PrintError(Tr(QT_TRANSLATE_NOOP("OrvTool", "файл %1 уже есть; --force заменит его")).arg(QDir::toNativeSeparators(out)));
        return ToolRefused;
    }
    const QString suffix = QFileInfo(in).suffix().toLower();
    Drawing drawing;
    QString error;
    if (suffix == QLatin1String("svg")) {
        // The option counts in ten-thousandths: the default 10 becomes 0.001 and the largest,
        // 1000, becomes 0.1.
        SvgImport svg = ReadSvgFile(in, *tolerance / 10000.0);
        error = svg.error;
        drawing = std::move(svg.drawing);
    } else if (suffix == QLatin1String("dxf")) {
        DxfImport dxf = ReadDxfFile(in, *tolerance / 10000.0);
        error = dxf.error;
        drawing = std::move(dxf.drawing);
    } else if (suffix == QLatin1String("txt")) {
        QFile f(in);
        // The size is limited to 1 << 20, or 1,048,576 bytes, and checked before readAll brings
        // the file into memory.
        if (!f.open(QIODevice::ReadOnly) || f.size() > (1 << 20)) {
            error = QDir::toNativeSeparators(in) + QStringLiteral(": ") + f.errorString();
        } else {
            TextRequest r;
            // Trimming drops the newline that usually ends a text file, along with any white space
            // at either end.
            r.text = QString::fromUtf8(f.readAll()).trimmed();
            r.font = parser.value(QStringLiteral("font"));
            r.size = *size;
            r.spacing = *spacing;
            // The cast relies on the range check above, which lets only 0, 1 and 2 through.
            r.alignment = TextAlignment(*align);
            drawing = DrawTextRequest(r, &error).drawing;
        }
    } else {
        // Every other suffix comes here as a picture, including an unknown one. Percentages become
        // fractions: a threshold of 50 is 0.5, and a smoothing of 133 is 1.33.
        TraceOptions options;
        options.threshold = *threshold / 100.0;
        options.smoothing = *smoothing / 100.0;
        options.despeckle = *despeckle;
        options.invert = parser.isSet(QStringLiteral("invert"));
        TraceResult traced = TraceImageFile(in, options);
        error = traced.error;
        drawing = std::move(traced.drawing);
    }
    // The one check for all four readers; it stands before the first write to the store, so a
    // failed read leaves frame 0 as it was.
    if (!error.isEmpty()) {
        PrintError(error);
        return ToolRefused;
    }
    // A drawing fills most of the picture; a text keeps its size unless it is wider.
    if (suffix != QLatin1String("txt") || !ShowBox().contains(drawing.bounds()))
        drawing = FitDrawing(drawing, ShowBox(0.9e9));
    // The fit also tells how many lines were simplified or dropped to stay within a frame's room.
    const FrameFit fit = WriteDrawingIntoFrame(drawing, Kadr(0), KadrAttr(0));
    // Works in place on the points just written, so it has to follow the write and come before any
    // encoding.
    OptimiseFrameOrder(Kadr(0), KadrAttr(0));
    // Makes the store a show of one frame. EncodeStoreAsIlda is given no range of frames, so this
    // has to be set before it runs.
    LastKadr = 0;
    CurrentKadr = 0;
    // A simplified drawing is only reported; the file is still written and the result is still
    // ToolDone.
    if (fit.simplified())
        PrintError(Tr(QT_TRANSLATE_NOOP("OrvTool", "%1: %2 точек не помещаются в кадр: %3 линий упрощено, %4 самых мелких не вошли; в кадре %5 точек"))
                       .arg(QFileInfo(in).fileName()).arg(fit.sourcePoints).arg(fit.simplifiedStrokes).arg(fit.droppedStrokes).arg(fit.points));
    QByteArray bytes;
    switch (outFormat) {
    case ToolFormat::Show:
        // The 0 is the index of the last frame, not a count, so one frame is written.
        bytes = EncodeShow(Tape, 0);
        break;
    case ToolFormat::Figure:
        bytes = EncodeFigure(Kadr(0));
        break;
    case ToolFormat::Ilda:
        // The one output that uses --format; the other two have a single form.
        if (!EncodeStoreAsIlda(*format, out, &bytes, &error)) {
            PrintError(error);
            return ToolRefused;
        }
        break;
    }
    // The bytes are complete by now, so a failed encoding never touches a file that --force was to
    // replace.
    if (!WriteWholeFile(out, bytes, &error)) {
        PrintError(error);
        return ToolRefused;
    }
    return ToolDone;
}
