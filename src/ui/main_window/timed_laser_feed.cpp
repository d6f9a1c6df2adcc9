/*
 * Makes the timeline's coming frame changes ahead of time and hands them to the JACK drivers of
 * the laser outputs, each output with its own feed and optimiser state. A tick decides output by
 * output whether frames can be placed, then either feeds the driver or ends what was placed there.
 * The feed calls back into pointsOf, which runs the effects on the global engine buffers for one
 * moment, copies the result out, restores the buffers and optimises the copy. Those buffers and
 * the one snapshot are shared by all outputs, so frames are made one after another on a single
 * thread. Without ORV_HAVE_JACK, tick and end do nothing.
 */
#include "ui/main_window/timed_laser_feed.h"

#include "core/store.h"
#include "devices/laser_outputs.h"
#include "document/control_bindings.h"
#include "edit/rotate_xy.h"
#include "live/cue_output_gate.h"
#include "output/effects_engine.h"
#include "timeline/show_player.h"
#include "timeline/timeline_effects.h"
#include "timeline/timeline_evaluation.h"
#include "timeline/timeline_figures.h"
#include "timeline/timeline_model.h"

#ifdef ORV_HAVE_JACK
#include "audio/jack_show_clock.h"
#include "devices/jack_driver.h"
#endif

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// What one made-ahead frame overwrites, put back after it.
struct EngineSnapshot {
    // The copies below take their byte count from these arrays, so each size must match its global
    // buffer. State added here needs a line in both take() and putBack().
    std::array<int32_t, BufferSlotCount> made, job, usb;
    std::array<PointAttr, BufferAttrCount> madeAttr, jobAttr, usbAttr;
    EffectsEngineState state;
    long double scaleX = 1, scaleY = 1;

    // There is one saved level: a second take() before putBack() would overwrite the state to be
    // restored.
    void take()
    {
        std::memcpy(made.data(), MadeBuffer, sizeof made);
        std::memcpy(job.data(), JobBuffer, sizeof job);
        std::memcpy(usb.data(), UsbBuffer, sizeof usb);
        std::memcpy(madeAttr.data(), MadeAttr, sizeof madeAttr);
        std::memcpy(jobAttr.data(), JobAttr, sizeof jobAttr);
        std::memcpy(usbAttr.data(), UsbAttr, sizeof usbAttr);
        state = EffectsEngine;
        scaleX = RotateScaleX;
        scaleY = RotateScaleY;
    }
    void putBack() const
    {
        std::memcpy(MadeBuffer, made.data(), sizeof made);
        std::memcpy(JobBuffer, job.data(), sizeof job);
        std::memcpy(UsbBuffer, usb.data(), sizeof usb);
        std::memcpy(MadeAttr, madeAttr.data(), sizeof madeAttr);
        std::memcpy(JobAttr, jobAttr.data(), sizeof jobAttr);
        std::memcpy(UsbAttr, usbAttr.data(), sizeof usbAttr);
        EffectsEngine = state;
        RotateScaleX = scaleX;
        RotateScaleY = scaleY;
    }
};

} // namespace

// The feed keeps a callback bound to this object's address, so an Output must not move; the vector
// therefore holds pointers and can grow freely.
struct TimedLaserFeed::Output {
    TimelineTimedFeed<DevicePoint> feed;
    OptimiserSettings settings;
    OutputFrame frame;
    // Owns the points that pointsOf returns as a span: they hold until the next frame is made on
    // this output.
    OptimisedFrame made;
    FigureClipFrames figures;
    std::vector<LaneValue> lanes;
    DevicePoint position{}; // where the frame made last ends: the next one starts there
    bool on = false;        // frames are placed on this output
    bool failed = false;    // its link failed: nothing until the player stops
    const void* driver = nullptr; // the driver the frames went to

    Output()
        : feed([this](const TimelineFrame& f, double seconds) { return pointsOf(f, seconds); }, 0.03)
    {
    }

    // The output's points for the frame of a moment, as the effects tick and
    // the output stage would make them.
    std::span<const DevicePoint> pointsOf(const TimelineFrame& f, double seconds)
    {
        // Leaves before the snapshot is taken, so there is nothing to put back.
        if (f.source == TimelineFrame::Source::None)
            return {};
        static EngineSnapshot saved; // large: kept out of the stack; the window's thread only
        saved.take();
        const Timeline& timeline = ShowTimeline().timeline();
        // A figure clip is tried first and fills the working frame itself; only when there is none
        // is the tape frame f.kadr loaded. From here on, each way out has to restore the snapshot.
        if (!FigureClipToMade(figures, timeline, f)) {
            if (f.source != TimelineFrame::Source::Kadr) {
                saved.putBack();
                return {};
            }
            TapeToMade(f.kadr);
        }
        EffectsInput in;
        ReadEffectSlots(SettingsBlock, in);
        ReadEffectBars(in);
        // The lanes go on after the settings and the bars, so that they act on values already
        // read.
        LaneValuesAt(timeline, seconds, lanes);
        ApplyLaneValues(lanes, in);
        EffectsStep(in);
        // The length slot holds the last point's index, not a count: 0 gives one point, 99 gives
        // 100, and a negative value gives an empty frame.
        const int32_t leng = UsbBuffer[LengSlot];
        const int count = leng < 0 ? 0 : BoundedLeng(leng) + 1;
        GateOutputAttrs(count, UsbAttr);
        frame.count = std::clamp(count, 0, OutputFramePoints);
        // Coordinates lie in pairs, so 100 points copy 200 numbers but 100 attributes.
        std::copy(UsbBuffer, UsbBuffer + 2 * frame.count, frame.xy.begin());
        std::copy(UsbAttr, UsbAttr + frame.count, frame.attr.begin());
        ++frame.serial;
        // The optimiser needs only the copy in frame, so the engine is given back before it runs.
        saved.putBack();
        Optimise(frame, settings, DevicePoint{position.x, position.y, 0, 0, 0}, made);
        // An empty result keeps the old position, so the next frame still starts where the beam
        // was last sent.
        if (!made.points.empty())
            position = made.points.back();
        return made.points;
    }
};

TimedLaserFeed::TimedLaserFeed() = default;
TimedLaserFeed::~TimedLaserFeed() = default;

void TimedLaserFeed::tick(LaserOutputs& outputs)
{
#ifdef ORV_HAVE_JACK
    ShowPlayer& player = Player();
    // Another kind of clock gives null here, which makes wanted false for every output.
    auto* clock = dynamic_cast<JackShowClock*>(&player.clock());
    const bool wanted = clock && player.playing() && player.followsTimeline() && player.jackServer() == outputs.jackServer();
    const int n = 1 + outputs.furtherOutputs();
    if (int(outputs_.size()) < n)
        for (int i = int(outputs_.size()); i < n; ++i)
            outputs_.push_back(std::make_unique<Output>());
    // The list never shrinks. If it holds three outputs and n falls to 2, the third gets a null
    // stage and is switched off below.
    for (int i = 0; i < int(outputs_.size()); ++i) {
        Output& o = *outputs_[std::size_t(i)];
        OutputStage* stage = i < n ? outputs.stageOf(i) : nullptr;
        const LaserDeviceKind kind = i == 0 ? outputs.chosenKind() : outputs.outputKind(i);
        const bool armed = stage && stage->armed() && kind == LaserDeviceKind::Jack;
        if (!wanted || !armed || o.failed) {
            if (o.on && stage)
                stage->withTimedJack([](JackDriver& d) {
                    d.endTimedFrames();
                    return true;
                });
            // Repeated on each idle tick, so that a later start plans from nothing; the driver is
            // told only once, while on is still set.
            o.feed.forget();
            o.on = false;
            // Cleared only when playing is over: arming a failed output again during the same run
            // does not bring it back.
            if (!wanted)
                o.failed = false;
            continue;
        }
        // Read before feeding, because pointsOf uses these settings inside the call.
        o.settings = stage->runningSettings();
        QString error;
        bool ok = true;
        const bool reached = stage->withTimedJack([&](JackDriver& d) {
            if (o.driver != &d) { // armed again since: nothing of ours is placed there
                o.feed.forget();
                o.driver = &d;
            }
            ok = o.feed.feed(ShowTimeline().timeline(), LastKadr, *clock, d, error);
            if (!ok)
                d.endTimedFrames();
            return true;
        });
        // A stage that was not reached is merely off and is tried again at the next tick; only a
        // feed that was reached and refused counts as failed.
        o.on = reached && ok;
        if (reached && !ok) {
            o.failed = true; // the stage's own link check stops the output and says why
            error_ = error;
        }
    }
#else
    (void)outputs;
#endif
}

// Leaves the failed marks alone, and a later tick may place frames again if its conditions hold.
void TimedLaserFeed::end(LaserOutputs& outputs)
{
#ifdef ORV_HAVE_JACK
    for (int i = 0; i < int(outputs_.size()); ++i) {
        Output& o = *outputs_[std::size_t(i)];
        if (OutputStage* stage = o.on ? outputs.stageOf(i) : nullptr)
            stage->withTimedJack([](JackDriver& d) {
                d.endTimedFrames();
                return true;
            });
        o.feed.forget();
        o.on = false;
    }
#else
    (void)outputs;
#endif
}

int TimedLaserFeed::feeding() const
{
    return int(std::count_if(outputs_.begin(), outputs_.end(), [](const auto& o) { return o->on; }));
}

uint64_t TimedLaserFeed::framesPlaced() const
{
    // Includes outputs that are off now, since their entries stay in the list.
    uint64_t n = 0;
    for (const auto& o : outputs_)
        n += o->feed.framesPlaced();
    return n;
}

TimedLaserFeed& LaserTimedFeed()
{
    static TimedLaserFeed feed;
    return feed;
}
