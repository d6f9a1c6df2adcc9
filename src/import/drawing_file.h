#pragma once
// A drawing file of any kind the import takes, read into a drawing: SVG and
// DXF through their readers, every other file as a picture traced with potrace.
// The flattening tolerance is a fraction of the drawing's larger side (of the
// view box, the extents, the picture).
#include "import/drawing.h"
#include "import/image_tracing.h"

#include <QString>

struct DrawingFileOptions {
    double tolerance = 1e-3;   // of the flattening, a fraction of the drawing's size
    bool pictureTolerance = false; // apply it to a picture too (else the picture's trace.tolerance, in pixels)
    TraceOptions trace;        // for a picture
};

struct DrawingFile {
    QString error; // why nothing was read, naming the file; empty when read
    Drawing drawing;
};

// Whether the file is read as a picture (threshold and smoothing apply).
bool IsTracedPicturePath(const QString& path);

DrawingFile ReadDrawingFile(const QString& path, const DrawingFileOptions& options);
