#pragma once
// A video traced frame by frame (FFmpeg's libraries decode it, potrace
// traces each picture) into frames of the show: each video frame fitted into
// the picture as a whole video is (the same scale for all), its paths ordered
// for the scanners. Nothing is written until the last frame is traced: a
// cancel or a broken file leaves the show as it was.
#include "import/image_tracing.h"

#include <functional>

struct VideoImport {
    bool ok = false;
    bool cancelled = false;
    QString error;      // names the file
    int frames = 0;     // written
    int videoFrames = 0; // decoded
};

// Traces up to last - first + 1 video frames into frames first .. last of the
// store (clamped into it). progress(done, total) after each frame (total: the
// frames to trace); false from it cancels.
VideoImport TraceVideoIntoFrames(const QString& path, int first, int last, const TraceOptions& options,
                                 const std::function<bool(int done, int total)>& progress = {});
