/*
 * Samples a timeline at a fixed rate and turns each sample into an ILDA frame. A sample is first
 * put into the working frame, from the tape or from a figure clip; with effects on, the engine is
 * then stepped and the picture is read from UsbBuffer, otherwise it is read from MadeBuffer
 * directly. All of this runs through global buffers and the global EffectsEngine, so a guard
 * object saves them before the first sample and puts them back on the way out. The export checks
 * options and frame count first, then renders, stamps the format on the frames and encodes them.
 */
#include "timeline/timeline_ilda.h"

#include "core/settings_slots.h"
#include "core/store.h"
#include "edit/rotate_xy.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"
#include "output/effects_engine.h"
#include "timeline/timeline_effects.h"
#include "timeline/timeline_evaluation.h"
#include "timeline/timeline_figures.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace {
constexpr double EffectsTickSeconds = 0.030;
// The ILDA header holds the number of frames in 16 bits, so a longer file could not state its own
// length.
constexpr int MaxIldaFrames = 65535;

// The live effects state and the working buffers, put back when the export ends.
class KeptEffects {
public:
    KeptEffects() : engine_(EffectsEngine), scaleX_(RotateScaleX), scaleY_(RotateScaleY)
    {
        save(MadeBuffer, MadeAttr, made_);
        save(JobBuffer, JobAttr, job_);
        save(UsbBuffer, UsbAttr, usb_);
    }
    ~KeptEffects()
    {
        EffectsEngine = engine_;
        RotateScaleX = scaleX_;
        RotateScaleY = scaleY_;
        restore(MadeBuffer, MadeAttr, made_);
        restore(JobBuffer, JobAttr, job_);
        restore(UsbBuffer, UsbAttr, usb_);
    }
    KeptEffects(const KeptEffects&) = delete;
    KeptEffects& operator=(const KeptEffects&) = delete;

private:
    struct Buffer {
        std::array<int32_t, BufferSlotCount> slots;
        std::array<PointAttr, BufferAttrCount> attrs;
    };
    // The byte counts come from the Buffer arrays, so the live arrays passed here must hold
    // BufferSlotCount slots and BufferAttrCount attributes.
    static void save(const int32_t* slots, const PointAttr* attrs, std::unique_ptr<Buffer>& into)
    {
        into = std::make_unique<Buffer>();
        std::memcpy(into->slots.data(), slots, sizeof(into->slots));
        std::memcpy(into->attrs.data(), attrs, sizeof(into->attrs));
    }
    static void restore(int32_t* slots, PointAttr* attrs, const std::unique_ptr<Buffer>& from)
    {
        std::memcpy(slots, from->slots.data(), sizeof(from->slots));
        std::memcpy(attrs, from->attrs.data(), sizeof(from->attrs));
    }
    EffectsEngineState engine_;
    long double scaleX_, scaleY_;
    std::unique_ptr<Buffer> made_, job_, usb_;
};

IldaFrame FrameOfBuffer(const int32_t* slots, const PointAttr* attrs)
{
    // LengSlot holds the index of the last point, not a count: a Leng of 4 gives 5 points, read
    // from slots 0 to 9. A negative Leng gives a frame without points, while 0 still gives one.
    IldaFrame f;
    const int32_t leng = slots[LengSlot];
    const int count = leng < 0 ? 0 : BoundedLeng(leng) + 1;
    f.points.resize(size_t(count));
    for (int j = 0; j < count; ++j) {
        const PointColour c = DecodeAttr(attrs[j]);
        f.points[size_t(j)] = {ShowToIldaX(slots[2 * j]), ShowToIldaY(slots[2 * j + 1]), 0, c.r, c.g, c.b, c.blanked};
    }
    return f;
}

bool RateValid(double fps) { return std::isfinite(fps) && fps >= 1.0 && fps <= 120.0; }
} // namespace

int TimelineIldaFrameCount(double seconds, double framesPerSecond)
{
    if (!RateValid(framesPerSecond) || !(seconds > 0))
        return 0;
    // Rounded up so that the tail of the show gets a frame: 2.51 s at 30 is 75.3 and gives 76. The
    // small subtraction keeps a product that lands a hair above a whole number from adding one
    // frame more.
    const double n = std::ceil(seconds * framesPerSecond - 1e-9);
    // Capped one above the limit: the cast to int cannot overflow, and a caller can still tell a
    // show that is too long from one that just fits.
    return int(std::min<double>(n, MaxIldaFrames + 1));
}

std::vector<IldaFrame> RenderTimelineIlda(const Timeline& timeline, const TimelineIldaOptions& options)
{
    // A direct caller gets a show that is too long cut at the limit; the export refuses it before
    // coming here.
    const int count = std::min(TimelineIldaFrameCount(timeline.duration(), options.framesPerSecond), MaxIldaFrames);
    std::vector<IldaFrame> frames(size_t(std::max(count, 0)));
    if (frames.empty())
        return frames;
    // Must be made before the engine is reset below, or the fresh state would be kept in place of
    // the live one.
    KeptEffects kept;
    FigureClipFrames figures;
    EffectsEngine = EffectsEngineState{};
    std::vector<LaneValue> lanes;
    long long ticks = 0; // engine steps taken so far
    for (int i = 0; i < count; ++i) {
        // Worked out from the index each time, so rounding errors do not add up over a long show.
        const double t = i / options.framesPerSecond;
        const TimelineFrame shown = FrameAt(timeline, t, LastKadr);
        // A figure clip's frame is drawn into the working frame, as a frame of the tape is put there.
        const bool figure = FigureClipToMade(figures, timeline, shown);
        // No engine steps are taken for such a frame; the next one shown catches up on them
        // through `due`.
        if (shown.source != TimelineFrame::Source::Kadr && !figure)
            continue; // a gap (or a set-up that draws nothing): a frame without points
        if (!figure)
            TapeToMade(shown.kadr);
        if (!options.effects) {
            frames[size_t(i)] = FrameOfBuffer(MadeBuffer, MadeAttr);
            continue;
        }
        LaneValuesAt(timeline, t, lanes);
        EffectsInput in;
        TimelineEffectsInput(SettingsBlock, lanes, in);
        // The engine animates per tick: as many ticks as the show time since the last frame holds, at least one.
        const long long due = std::max(ticks + 1, (long long)std::floor(t / EffectsTickSeconds) + 1);
        // At 10 frames a second frame 0 takes one tick; frame 1, at 0.1 s, has floor(3.33) + 1 = 4
        // due and takes three more. After a gap, all the missed ticks run with the lane values of
        // this moment.
        for (; ticks < due; ++ticks)
            EffectsStep(in);
        frames[size_t(i)] = FrameOfBuffer(UsbBuffer, UsbAttr);
    }
    return frames;
}

QByteArray ExportTimelineIlda(const Timeline& timeline, const TimelineIldaOptions& options, QString* error)
{
    if (!RateValid(options.framesPerSecond)) {
        *error = QCoreApplication::translate("ShowProject", "Частота кадров должна быть от 1 до 120 в секунду");
        return {};
    }
    if (options.format != IldaFormat::Indexed3D && options.format != IldaFormat::Indexed2D
        && options.format != IldaFormat::True3D && options.format != IldaFormat::True2D) {
        *error = QCoreApplication::translate("ShowProject", "Формат ILDA должен быть 0, 1, 4 или 5");
        return {};
    }
    const int count = TimelineIldaFrameCount(timeline.duration(), options.framesPerSecond);
    // The rate has already passed, so a count of 0 here means a timeline without duration.
    if (count == 0) {
        *error = QCoreApplication::translate("ShowProject", "Таймлайн пуст: нечего выводить");
        return {};
    }
    if (count > MaxIldaFrames) {
        *error = QCoreApplication::translate("ShowProject", "Слишком много кадров для файла ILDA (не больше 65535): уменьшите частоту кадров");
        return {};
    }
    std::vector<IldaFrame> frames = RenderTimelineIlda(timeline, options);
    for (IldaFrame& f : frames)
        f.format = options.format;
    return WriteIlda(frames, options.format, QStringLiteral("ORV"));
}
