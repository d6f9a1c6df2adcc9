#pragma once
// A timeline rendered to ILDA frames at a frame rate: frame i shows the
// timeline at i / rate seconds, through the live effects with the lanes'
// values baked in (the effects engine steps once per 30 ms of show time, as
// its tick does). Frame count = duration × rate, rounded up.
#include "interchange/ilda_model.h"
#include "timeline/timeline.h"

#include <QByteArray>

#include <vector>

struct TimelineIldaOptions {
    double framesPerSecond = 30.0;      // 1 .. 120
    IldaFormat format = IldaFormat::True2D; // 0, 1, 4 or 5
    bool effects = true;                // false: the frames as the clips show them
};

// How many frames an export of `seconds` at `rate` holds.
int TimelineIldaFrameCount(double seconds, double framesPerSecond);
// The frames; a moment no clip covers is a frame without points. The live
// engine state and working buffers are left as they were.
std::vector<IldaFrame> RenderTimelineIlda(const Timeline& timeline, const TimelineIldaOptions& options);
// The file's bytes; empty with a message when the options are refused.
QByteArray ExportTimelineIlda(const Timeline& timeline, const TimelineIldaOptions& options, QString* error);
