#pragma once
// DXF drawings through libdxflib: lines, polylines (with their bulges),
// arcs, circles, ellipses and splines, each a stroke in its colour (its own,
// or its layer's: layers become colours). Blocks and their inserts, text,
// hatches and dimensions are not taken and are counted. DXF's Y points up:
// the drawing's points down, as the show's.
#include "import/drawing.h"

#include <QString>

struct DxfImport {
    bool ok = false;
    QString error;
    Drawing drawing;  // in the file's units, Y down
    int entities = 0; // taken
    int skipped = 0;  // of kinds not taken
    int layers = 0;
};

// Refused beyond this many entities (a drawing for one frame has far fewer).
inline constexpr int DxfEntityLimit = 200'000;

// tolerance: the largest distance of an arc's or spline's points from the
// curve, as a fraction of the drawing's larger side.
DxfImport ReadDxfFile(const QString& path, double tolerance = 1e-3);
// The same from the file's bytes; name is the file's name for the messages.
DxfImport ReadDxf(const QByteArray& bytes, const QString& name, double tolerance = 1e-3);
