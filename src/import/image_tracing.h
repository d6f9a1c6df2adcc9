#pragma once
// Pictures traced into outlines with potrace: the pixels darker than the
// threshold (or lighter, inverted) are the shapes; each of potrace's paths
// (an outline or a hole) becomes a closed stroke, its curves flattened within
// the tolerance. Smoothing is potrace's corner threshold (0 all corners,
// 1.334 none), despeckling the area in pixels below which a spot is dropped.
#include "import/drawing.h"

#include <QImage>
#include <QString>

struct TraceOptions {
    double threshold = 0.5;  // of the luminance, 0 .. 1
    bool invert = false;     // trace the light parts
    double smoothing = 1.0;  // potrace's alphamax
    int despeckle = 2;       // potrace's turdsize
    double tolerance = 0.2;  // of the flattening, in pixels
    PointColour colour = StartColour;
};

struct TraceResult {
    bool ok = false;
    QString error;
    Drawing drawing; // in pixels, Y down
    QSize size;
    int paths = 0;
    double area = 0; // outlines less holes, of the flattened strokes, in square pixels
};

// Pictures beyond this many pixels (in their header) are refused before reading.
inline constexpr qint64 TracePixelLimit = qint64(64) << 20;

TraceResult TraceImage(const QImage& image, const TraceOptions& options);
TraceResult TraceImageFile(const QString& path, const TraceOptions& options);
