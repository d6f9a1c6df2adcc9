/*
 * Picks the reader for a drawing by its file suffix, ignoring case: SVG, DXF, and picture tracing
 * for anything else. The reader's error and drawing are handed back in one common result.
 */
#include "import/drawing_file.h"

#include "import/dxf_import.h"
#include "import/svg_import.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

bool IsTracedPicturePath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix != QLatin1String("svg") && suffix != QLatin1String("dxf");
}

DrawingFile ReadDrawingFile(const QString& path, const DrawingFileOptions& options)
{
    DrawingFile out;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg")) {
        SvgImport svg = ReadSvgFile(path, options.tolerance);
        out.error = svg.error;
        out.drawing = std::move(svg.drawing);
    } else if (suffix == QLatin1String("dxf")) {
        DxfImport dxf = ReadDxfFile(path, options.tolerance);
        out.error = dxf.error;
        out.drawing = std::move(dxf.drawing);
    } else {
        TraceOptions trace = options.trace;
        if (options.pictureTolerance) {
            const QSize size = QImageReader(path).size();
            // options.tolerance counts here as a fraction of the picture's longer side and is
            // turned into pixels: 0.001 of 4000 gives 4, and small pictures stop at 0.05. Without
            // a valid size the trace keeps its own tolerance.
            if (size.isValid())
                trace.tolerance = std::max(0.05, options.tolerance * std::max(size.width(), size.height()));
        }
        TraceResult traced = TraceImageFile(path, trace);
        out.error = traced.error;
        out.drawing = std::move(traced.drawing);
    }
    return out;
}
