#pragma once
// How the timeline window lays out and draws a timeline: the ruler with the
// play head, the song's waveform, the beat grid, a row per track of clips and
// a row per effect lane. Drawing reads the waveform summary, never the
// samples, and walks only what is in view.
#include "audio/waveform_summary.h"
#include "timeline/timeline.h"

#include <QRect>

class QPainter;

struct TimelineLayout {
    static constexpr int RulerHeight = 18;
    static constexpr int WaveHeight = 64;
    static constexpr int TrackHeight = 30;
    static constexpr int LaneHeight = 26;
    static constexpr double MinSecondsPerPixel = 1.0 / 4000; // a quarter millisecond
    static constexpr double MaxSecondsPerPixel = 10.0;

    int width = 800;
    double left = 0.0;               // seconds at x = 0
    double secondsPerPixel = 0.01;   // zoom

    double timeAt(double x) const { return left + x * secondsPerPixel; }
    double xAt(double t) const { return (t - left) / secondsPerPixel; }
    int trackTop(int track) const { return RulerHeight + WaveHeight + track * TrackHeight; }
    int laneTop(const Timeline& t, int lane) const { return trackTop(int(t.tracks.size())) + lane * LaneHeight; }
    int height(const Timeline& t) const { return laneTop(t, int(t.lanes.size())); }
    // The track whose row holds y; -1 when none.
    int trackAt(const Timeline& t, int y) const;
    // The clip under a point: its track and index; false when none.
    bool clipAt(const Timeline& t, QPoint p, int* track, int* clip) const;
    QRect clipRect(const TimelineClip& clip, int track) const;
    // The lane whose row holds y; -1 when none.
    int laneAt(const Timeline& t, int y) const;
    // The beat marker within 4 pixels of x; -1 when none.
    int markerNear(const BeatGrid& grid, double x) const;
    // The key of lane within 5 pixels of x; -1 when none.
    int keyNear(const EffectLane& lane, double x) const;
    // A lane's value at height y of its row, and back (the control's range spans the row).
    int valueAt(const EffectLane& lane, int laneTop, int y) const;
    // Zoom by factor about x (the time under x stays there), within the limits.
    void zoom(double factor, double x);
};

// Draws the timeline; `drag` offsets one clip (track, index) by seconds while
// it is dragged, and draws one beat marker where it is dragged to.
struct TimelineDrag {
    enum class Part { Whole, Start, End }; // the clip moved, or one of its edges (a trim)
    int track = -1, clip = -1, toTrack = -1;
    double seconds = 0.0;
    Part part = Part::Whole;
    int beat = -1; // a marker dragged on the ruler, to beatAt seconds
    double beatAt = 0.0;
};
// The beat markers' colour on the ruler.
inline constexpr unsigned BeatMarkerRgb = 0xE07800;
void PaintTimeline(QPainter& p, const TimelineLayout& layout, const Timeline& timeline, const WaveformSummary* wave,
                   double playhead, const TimelineDrag& drag = {});
