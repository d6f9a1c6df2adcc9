#pragma once
// SVG drawings through Qt SVG's renderer: a paint device records every path
// the renderer draws (groups, <use>, transforms and CSS already applied by
// it), each subpath flattened within the tolerance into a stroke coloured by
// its stroke, else its fill (a filled shape becomes its outline). Qt SVG draws
// text as outlines, which come through as any path; pictures are counted and
// left out, a gradient gives its first stop's colour, and what Qt SVG itself
// does not draw (filters, masks, most clip paths) is not there either.
#include "import/drawing.h"

#include <QByteArray>
#include <QString>

struct SvgImport {
    bool ok = false;
    QString error;     // why nothing was read
    Drawing drawing;   // in the SVG's user units (its view box), Y down
    QRectF viewBox;
    int paths = 0;     // paths the renderer drew
    int skippedTexts = 0;
    int skippedImages = 0;
    bool cut = false;  // more points than the reader keeps: the rest was left out
};

// tolerance: the flattening's, as a fraction of the view box's larger side.
SvgImport ReadSvg(const QByteArray& bytes, double tolerance = 1e-3);
SvgImport ReadSvgFile(const QString& path, double tolerance = 1e-3);
