/*
 * Turns a timeline into pixels and back. The layout methods map times and rows to x and y and find
 * what lies under the mouse; PaintTimeline draws the whole picture with the same mapping, so what
 * is hit is what is seen. Clips, markers and keys are found by binary search, so each of these
 * lists has to be in ascending time order. Painting goes from back to front: ground, beat grid,
 * markers, waveform, clips, the dragged clip, effect lanes and the play head. Helpers merge
 * whatever falls into one pixel, which bounds the work when the view is zoomed far out.
 */
#include "ui/windows/timeline_picture.h"

#include "document/control_bindings.h"
#include "timeline/timeline_evaluation.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <vector>

int TimelineLayout::trackAt(const Timeline& t, int y) const
{
    // The test comes before the division because integer division rounds toward zero: y = 81 is
    // one pixel above the first row (82), yet (81 - 82) / 30 gives 0, not -1.
    if (y < trackTop(0))
        return -1;
    const int track = (y - trackTop(0)) / TrackHeight;
    return track < int(t.tracks.size()) ? track : -1;
}

// The left edge is rounded down and the width up, so a clip from x = 10.4 to 15.2 gets left 10 and
// width 5. Even a clip shorter than a pixel keeps a width of 1 and can be seen. The row leaves 2
// pixels free above and below.
QRect TimelineLayout::clipRect(const TimelineClip& clip, int track) const
{
    // Clamped while still a double: at deep zoom a far clip's x may exceed what an int holds, and
    // such a conversion is undefined.
    const double x0 = std::clamp(xAt(clip.start), -1e6, 1e6), x1 = std::clamp(xAt(clip.end()), -1e6, 1e6);
    return QRect(int(std::floor(x0)), trackTop(track) + 2, std::max(1, int(std::ceil(x1 - x0))), TrackHeight - 4);
}

// Writes track and clip only when it returns true; on false the caller's values stay as they were.
bool TimelineLayout::clipAt(const Timeline& t, QPoint p, int* track, int* clip) const
{
    const int tr = trackAt(t, p.y());
    if (tr < 0)
        return false;
    const double at = timeAt(p.x());
    const auto& clips = t.tracks[size_t(tr)].clips;
    // Finds the first clip that starts after the time, so the one before it is the only candidate.
    // A clip holds its start but not its end: where two clips touch, the shared moment belongs to
    // the later one.
    auto after = std::upper_bound(clips.begin(), clips.end(), at,
                                  [](double time, const TimelineClip& c) { return time < c.start; });
    if (after == clips.begin() || at >= (after - 1)->end())
        return false;
    *track = tr;
    *clip = int(after - 1 - clips.begin());
    return true;
}

int TimelineLayout::laneAt(const Timeline& t, int y) const
{
    // The lanes begin right under the last track, so this top moves whenever a track is added or
    // removed. The early return guards against rounding toward zero, as in trackAt.
    const int top = laneTop(t, 0);
    if (y < top)
        return -1;
    const int lane = (y - top) / LaneHeight;
    return lane < int(t.lanes.size()) ? lane : -1;
}

int TimelineLayout::markerNear(const BeatGrid& grid, double x) const
{
    const auto& m = grid.markers;
    int best = -1;
    // Starts at the reach itself and shrinks with each nearer marker. As the comparison is <=, the
    // later of two equally near markers wins: with markers at 97 and 103 and x = 100, the one at
    // 103 is returned.
    double distance = 4.0;
    for (auto i = std::lower_bound(m.begin(), m.end(), timeAt(x - 4)); i != m.end() && xAt(*i) <= x + 4; ++i) {
        const double d = std::fabs(xAt(*i) - x);
        if (d <= distance) {
            distance = d;
            best = int(i - m.begin());
        }
    }
    return best;
}

int TimelineLayout::keyNear(const EffectLane& lane, double x) const
{
    int best = -1;
    double distance = 5.0;
    const auto& keys = lane.keys;
    // Skips to the first key that can be in reach; the loop ends at the first one past x + 5. Of
    // keys at the same distance the last is taken, so of several keys at one time the last in the
    // list is found.
    auto k = std::lower_bound(keys.begin(), keys.end(), timeAt(x - 5),
                              [](const Keyframe& key, double time) { return key.time < time; });
    for (; k != keys.end() && xAt(k->time) <= x + 5; ++k) {
        const double d = std::fabs(xAt(k->time) - x);
        if (d <= distance) {
            distance = d;
            best = int(k - keys.begin());
        }
    }
    return best;
}

// The inverse of the y mapping in PaintLane: both keep 3 pixels free at the top and bottom of the
// row, and a change to one has to be made to the other, or a dragged key would not stay under the
// mouse. A command without a binding gives 0.
int TimelineLayout::valueAt(const EffectLane& lane, int laneTop, int y) const
{
    const int b = BindingOfCommand(lane.command);
    if (b < 0)
        return 0;
    const ControlBinding& binding = ControlBindings()[size_t(b)];
    // The range spans 20 pixels and grows upward. For a row at 82 and y = 95 the share is (82 + 26
    // - 3 - 95) / 20 = 0.5, so a range of 0 to 100 gives 50.
    const double share = double(laneTop + LaneHeight - 3 - y) / (LaneHeight - 6);
    return std::clamp(int(std::lround(binding.min + share * (binding.max - binding.min))), binding.min, binding.max);
}

void TimelineLayout::zoom(double factor, double x)
{
    // Has to be read before the scale changes. With left 0, 0.01 s per pixel, x = 400 and factor
    // 0.5, the time is 4 s, the new scale 0.005 and the new left 4 - 2 = 2, which keeps 4 s under
    // x.
    const double at = timeAt(x);
    secondsPerPixel = std::clamp(secondsPerPixel * factor, MinSecondsPerPixel, MaxSecondsPerPixel);
    // The view never starts before zero, so when zooming out near the beginning the time under x
    // does shift.
    left = std::max(0.0, at - x * secondsPerPixel);
}

namespace {

// Draws one vertical line per pixel from the lowest to the highest sample value beneath it, read
// from the summary level chosen for the zoom. Columns are the level's entries, each covering
// framesPerColumn frames.
void PaintWaveform(QPainter& p, const TimelineLayout& l, const WaveformSummary& wave)
{
    if (wave.empty() || wave.sampleRate <= 0)
        return;
    const double framesPerPixel = l.secondsPerPixel * wave.sampleRate;
    const WaveformLevel* level = wave.levelFor(framesPerPixel);
    if (!level || level->framesPerColumn <= 0 || level->minimum.empty())
        return;
    const int64_t columns = int64_t(std::min(level->minimum.size(), level->maximum.size()));
    const double columnsPerPixel = framesPerPixel / level->framesPerColumn;
    const double mid = TimelineLayout::RulerHeight + TimelineLayout::WaveHeight / 2.0;
    const double half = TimelineLayout::WaveHeight / 2.0 - 2;
    const double firstColumn = l.left * wave.sampleRate / level->framesPerColumn;
    std::vector<QLineF> lines;
    lines.reserve(size_t(std::max(l.width, 0)));
    for (int x = 0; x < l.width; ++x) {
        const int64_t c0 = int64_t(std::floor(firstColumn + x * columnsPerPixel));
        // At least one column per pixel: zoomed in, several neighbouring pixels share a column,
        // and without the + 1 the range would be empty and leave gaps in the wave.
        const int64_t c1 = std::max(c0 + 1, int64_t(std::floor(firstColumn + (x + 1) * columnsPerPixel)));
        if (c0 >= columns)
            break;
        if (c1 <= 0)
            continue;
        // Starts inverted, so that the first column read replaces both bounds.
        float lo = 1, hi = -1;
        for (int64_t c = std::max<int64_t>(c0, 0); c < std::min(c1, columns); ++c) {
            lo = std::min(lo, level->minimum[size_t(c)]);
            hi = std::max(hi, level->maximum[size_t(c)]);
        }
        if (hi < lo)
            continue;
        // Screen y grows downward, so the highest value gives the upper end. With mid 50 and half
        // 30, a value of 1 lies at y = 20 and -1 at y = 80; louder values are cut off there.
        lines.emplace_back(QPointF(x + 0.5, mid - std::clamp(hi, -1.f, 1.f) * half),
                           QPointF(x + 0.5, mid - std::clamp(lo, -1.f, 1.f) * half));
    }
    p.setPen(QColor(60, 140, 220));
    p.drawLines(lines.data(), int(lines.size()));
}

void PaintGrid(QPainter& p, const TimelineLayout& l, const BeatGrid& grid, int bottom)
{
    if (!grid.valid())
        return;
    // Beats closer than 6 pixels are left out: only bars, or every so many bars.
    const double pixelsPerBeat = grid.beatSeconds() / l.secondsPerPixel;
    const bool barsOnly = pixelsPerBeat < 6;
    const double pixelsPerBar = pixelsPerBeat * grid.beatsPerBar;
    int everyBars = 1;
    // Doubles the step until the drawn bars are at least 6 pixels apart: at 2 pixels a bar it goes
    // 1, 2, 4 and stops, as 4 bars take 8 pixels. The upper limit ends the loop at extreme tempos.
    while (barsOnly && pixelsPerBar * everyBars < 6 && everyBars < (1 << 24))
        everyBars *= 2;
    // The whole view's lines would be too many when bars crowd: ask for a stretch a line at a time.
    const double from = l.left, to = l.timeAt(l.width);
    // When more beats are in view than kMostLines, no grid is drawn at all.
    if ((to - from) / grid.beatSeconds() > double(BeatGrid::kMostLines))
        return;
    std::vector<QLineF> beats, bars;
    const double top = TimelineLayout::RulerHeight / 2.0;
    for (const BeatGrid::Line& line : grid.lines(from, to)) {
        const bool isBar = line.beatInBar == 0;
        // The choice goes by the bar's own number, not by its place in the view, so the same bars
        // stay drawn while the view scrolls.
        if ((barsOnly && !isBar) || (isBar && barsOnly && line.bar % everyBars != 0))
            continue;
        const double x = l.xAt(line.seconds);
        (isBar ? bars : beats).emplace_back(QPointF(x, top), QPointF(x, bottom));
    }
    p.setPen(QColor(200, 200, 200));
    p.drawLines(beats.data(), int(beats.size()));
    p.setPen(QColor(120, 120, 120));
    p.drawLines(bars.data(), int(bars.size()));
}

// The markers in view as ticks in the lower half of the ruler, one a pixel
// column at most; the dragged one where it is dragged to.
void PaintBeatMarkers(QPainter& p, const TimelineLayout& l, const BeatGrid& grid, const TimelineDrag& drag)
{
    const auto& m = grid.markers;
    std::vector<QLineF> ticks;
    const double top = TimelineLayout::RulerHeight / 2.0, bottom = TimelineLayout::RulerHeight;
    double lastColumn = -1e9;
    for (auto i = std::lower_bound(m.begin(), m.end(), l.left); i != m.end(); ++i) {
        const double x = l.xAt(*i);
        if (x > l.width)
            break;
        const double column = std::floor(x);
        // The dragged marker is skipped before lastColumn is set, so another marker in the same
        // pixel column still gets its tick.
        if (int(i - m.begin()) == drag.beat || column == lastColumn)
            continue;
        lastColumn = column;
        ticks.emplace_back(QPointF(column + 0.5, top), QPointF(column + 0.5, bottom));
    }
    // Drawn after the loop and over the full height of the ruler, so it stands out from the
    // resting ticks and shows even if its old place is out of view.
    if (drag.beat >= 0 && drag.beat < int(m.size())) {
        const double x = std::floor(l.xAt(drag.beatAt)) + 0.5;
        ticks.emplace_back(QPointF(x, 0), QPointF(x, bottom));
    }
    p.setPen(QPen(QColor(QRgb(BeatMarkerRgb)), 1));
    p.drawLines(ticks.data(), int(ticks.size()));
}

// Clips of a few pixels, gathered and drawn at once.
struct NarrowClips {
    std::vector<QRect> frames, figures;
    void paint(QPainter& p)
    {
        // The two fills repeat those in PaintClip, so a clip keeps its colour when zooming makes
        // it narrow. The lists are emptied at the end, ready to gather again.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 220, 150));
        p.drawRects(frames.data(), int(frames.size()));
        p.setBrush(QColor(190, 170, 240));
        p.drawRects(figures.data(), int(figures.size()));
        frames.clear();
        figures.clear();
    }
};

// A clip's caption laid out once (the window thread's own cache: the same
// few captions are drawn again at every repaint).
const QStaticText& Caption(const QString& text)
{
    static QHash<QString, QStaticText> laidOut;
    // Emptied before the lookup, never after it, so the entry returned is still there. The
    // reference holds only until the next call, which may clear or rehash the table.
    if (laidOut.size() > 4096)
        laidOut.clear();
    auto at = laidOut.find(text);
    if (at == laidOut.end()) {
        at = laidOut.insert(text, QStaticText(text));
        // A file name may look like markup; as plain text it is drawn letter for letter.
        at->setTextFormat(Qt::PlainText);
    }
    return *at;
}

void PaintClip(QPainter& p, const QRect& r, const TimelineClip& c, bool dragged)
{
    p.setPen(dragged ? QColor(255, 140, 0) : QColor(40, 90, 40));
    p.setBrush(c.kind == TimelineClip::Kind::Figure ? QColor(190, 170, 240) : QColor(150, 220, 150));
    // An outline drawn with a one pixel pen reaches one pixel past the rectangle on the right and
    // at the bottom; the adjustment keeps it inside.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (r.width() > 30) {
        // Frame numbers are stored from 0 and shown from 1, so 0 to 23 reads "1–24". That is 4
        // characters and needs a clip of 6 + 28 = 34 pixels.
        const QString text = c.kind == TimelineClip::Kind::Figure
                                 ? QFileInfo(c.figurePath).fileName()
                                 : QStringLiteral("%1–%2").arg(c.fromKadr + 1).arg(c.toKadr + 1);
        // At a point, without a layout: a caption that fits (about 7 pixels a letter) is drawn.
        if (r.width() >= 6 + 7 * text.size())
            p.drawStaticText(QPointF(r.left() + 3, r.center().y() - 7), Caption(text));
    }
}

// Draws a lane's keys as a curve: steps or slopes where keys are apart, one vertical line per
// pixel column where they crowd. A lane without keys or with an unknown command gets neither curve
// nor caption. The caller lends lines as a buffer, reused from lane to lane and cleared here.
void PaintLane(QPainter& p, const TimelineLayout& l, const EffectLane& lane, int top, std::vector<QLineF>& lines)
{
    const int b = BindingOfCommand(lane.command);
    if (b < 0 || lane.keys.empty())
        return;
    const ControlBinding& binding = ControlBindings()[size_t(b)];
    // At least 1, so that a control whose minimum equals its maximum does not divide by zero.
    const double span = std::max(1, binding.max - binding.min);
    const auto y = [&](int value) {
        return top + TimelineLayout::LaneHeight - 3 - (value - binding.min) / span * (TimelineLayout::LaneHeight - 6);
    };
    const auto& keys = lane.keys;
    // Steps back to the last key at or before the left edge, because the segment that starts there
    // runs into the view.
    auto from = std::upper_bound(keys.begin(), keys.end(), l.left,
                                 [](double time, const Keyframe& k) { return time < k.time; });
    if (from != keys.begin())
        --from;
    lines.clear();
    std::vector<QPointF> dots;
    double column = -1e9, low = 0, high = 0; // the pixel column being gathered
    const auto flush = [&] {
        if (column > -1e9 && high > low)
            lines.emplace_back(QPointF(column + 0.5, low), QPointF(column + 0.5, high));
    };
    double lastX = -1e9;
    for (auto k = from; k != keys.end(); ++k) {
        const double x = std::clamp(l.xAt(k->time), -1e6, 1e6);
        const auto next = k + 1;
        const bool end = next == keys.end();
        // After the last key the value holds up to the right edge.
        const double x1 = end ? l.width : std::clamp(l.xAt(next->time), -1e6, 1e6);
        const double y0 = y(k->value), y1 = end ? y0 : y(next->value);
        // Keys at x = 10.2, 10.5 and 10.9 with the next at 11.6 all gather into column 10, which
        // becomes one line at 10.5 spanning their values and the next key's. Taking in y1 keeps
        // the curve joined to what follows.
        if (x1 - x < 1.0 && !end) {
            // Inside one pixel: gathered into its column.
            const double c = std::floor(x);
            if (c != column) {
                flush();
                column = c;
                low = high = y0;
            }
            low = std::min({low, y0, y1});
            high = std::max({high, y0, y1});
        } else {
            // Closes the gathered column before a normal segment; the reset keeps a later flush
            // from drawing it twice.
            flush();
            column = -1e9;
            // A step holds its value until the next key and then jumps, hence a level line and an
            // upright one. Other changes are drawn as a straight slope.
            if (end || k->change == Keyframe::Change::Step) {
                lines.emplace_back(QPointF(x, y0), QPointF(x1, y0));
                if (!end)
                    lines.emplace_back(QPointF(x1, y0), QPointF(x1, y1));
            } else {
                lines.emplace_back(QPointF(x, y0), QPointF(x1, y1));
            }
        }
        // A key is marked where it stands apart from its neighbours.
        if (x >= -3 && x <= l.width + 3 && x - lastX >= 6 && (end || x1 - x >= 6)) {
            dots.emplace_back(x, y0);
            lastX = x;
        }
        // Checked at the end of the pass: the segment leading to this key was already added by the
        // key before it, so the curve reaches the edge of the view.
        if (x > l.width)
            break;
    }
    flush();
    p.setPen(QColor(200, 60, 60));
    p.drawLines(lines.data(), int(lines.size()));
    p.setBrush(QColor(200, 60, 60));
    for (const QPointF& d : dots)
        p.drawEllipse(d, 2.5, 2.5);
    p.setPen(Qt::black);
    p.drawText(QRect(4, top, l.width - 8, TimelineLayout::LaneHeight), Qt::AlignTop | Qt::AlignLeft,
               QString::fromLatin1(binding.command));
}

} // namespace

void PaintTimeline(QPainter& p, const TimelineLayout& l, const Timeline& t, const WaveformSummary* wave,
                   double playhead, const TimelineDrag& drag)
{
    const int bottom = l.height(t);
    p.fillRect(QRect(0, 0, l.width, bottom), QColor(250, 250, 250));
    p.fillRect(QRect(0, 0, l.width, TimelineLayout::RulerHeight), QColor(225, 225, 225));
    PaintGrid(p, l, t.grid, bottom);
    PaintBeatMarkers(p, l, t.grid, drag);
    if (wave)
        PaintWaveform(p, l, *wave);
    NarrowClips narrow;
    for (size_t tr = 0; tr < t.tracks.size(); ++tr) {
        const int top = l.trackTop(int(tr));
        p.setPen(QColor(210, 210, 210));
        p.drawLine(0, top, l.width, top);
        const auto& clips = t.tracks[tr].clips;
        // The clips in view: from the last that starts before the view's left edge.
        auto c = std::upper_bound(clips.begin(), clips.end(), l.left,
                                  [](double time, const TimelineClip& clip) { return time < clip.start; });
        if (c != clips.begin())
            --c;
        for (; c != clips.end() && l.xAt(c->start) <= l.width; ++c) {
            const int index = int(c - clips.begin());
            // Skipped only in its old place. The indices are those of the unchanged timeline,
            // which is not edited while it is painted.
            if (int(tr) == drag.track && index == drag.clip)
                continue; // drawn where it is dragged to, below
            const QRect r = l.clipRect(*c, int(tr));
            if (r.width() < 12) // too narrow for a caption: filled with the others at once
                (c->kind == TimelineClip::Kind::Figure ? narrow.figures : narrow.frames).push_back(r);
            else
                PaintClip(p, r, *c, false);
        }
    }
    narrow.paint(p);
    if (drag.track >= 0 && drag.track < int(t.tracks.size()) && drag.clip >= 0
        && drag.clip < int(t.tracks[size_t(drag.track)].clips.size())) {
        // A copy, so the drag shows in the picture alone. The limits keep the start at 0 or later
        // and a trimmed clip at least one pixel long.
        TimelineClip moved = t.tracks[size_t(drag.track)].clips[size_t(drag.clip)];
        if (drag.part == TimelineDrag::Part::Whole) {
            moved.start = std::max(0.0, moved.start + drag.seconds);
        } else if (drag.part == TimelineDrag::Part::End) {
            moved.length = std::max(l.secondsPerPixel, moved.length + drag.seconds);
        } else {
            // Trimming the start leaves the end in place: a clip from 2 to 5 s dragged by 1 s
            // starts at 3 and lasts 2. The length is set first, while end() still goes by the old
            // start.
            const double start = std::clamp(moved.start + drag.seconds, 0.0, moved.end() - l.secondsPerPixel);
            moved.length = moved.end() - start;
            moved.start = start;
        }
        // Drawn after the resting clips, so it lies over them; a negative toTrack leaves it in its
        // own row.
        PaintClip(p, l.clipRect(moved, drag.toTrack >= 0 ? drag.toTrack : drag.track), moved, true);
    }
    std::vector<QLineF> lines;
    for (size_t i = 0; i < t.lanes.size(); ++i) {
        const int top = l.laneTop(t, int(i));
        p.setPen(QColor(210, 210, 210));
        p.drawLine(0, top, l.width, top);
        PaintLane(p, l, t.lanes[i], top, lines);
    }
    // Drawn last, to stay visible over clips and lanes.
    const double x = l.xAt(playhead);
    if (x >= 0 && x <= l.width) {
        p.setPen(QPen(QColor(220, 0, 0), 2));
        p.drawLine(QPointF(x, 0), QPointF(x, bottom));
    }
}
