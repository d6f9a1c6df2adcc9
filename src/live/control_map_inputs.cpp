#include "live/control_map_inputs.h"

#include "core/lasting_owners.h"
#include "live/cue_grid.h"
#include "live/cue_output_gate.h"
#include "live/midi_jack_client.h"

#include <QSocketNotifier>

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
ControlInputs* theInputs = nullptr;
// Distinct controls and universes held for the tick; beyond, a value applies at once.
constexpr size_t MaxHeldMidi = 256;
constexpr size_t MaxHeldDmx = 16;
void ResetControlInputs()
{
    if (theInputs)
        theInputs->reset();
}
const LastingOwner registered("control inputs", ResetControlInputs);
} // namespace

ControlInputs::ControlInputs()
{
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            uint64_t n = 0;
            [[maybe_unused]] const auto r = ::read(wakeFd_, &n, sizeof n);
            drainBetweenTicks();
        });
    }
    pendingMidi_.reserve(MaxHeldMidi + 1024);
    pendingDmx_.reserve(MaxHeldDmx + 64);
    heldMidi_.reserve(MaxHeldMidi);
    heldDmx_.reserve(MaxHeldDmx);
    // What waits is applied at the start of each effects tick too.
    SetLiveDrain(this, [](void* self) { static_cast<ControlInputs*>(self)->drain(); });
    // A pad lit or put out in the grid lights or darkens the notes mapped to it.
    connect(&Cues(), &CueGrid::padLit, this, [this](int page, int pad, bool lit) { padLit(page, pad, lit); });
}

ControlInputs::~ControlInputs()
{
    ClearLiveDrain(this);
    midiClient_.reset();
    receiver_.stop();
    notifier_.reset();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void ControlInputs::wake()
{
    const uint64_t one = 1;
    if (wakeFd_ >= 0)
        [[maybe_unused]] const auto w = ::write(wakeFd_, &one, sizeof one);
}

void ControlInputs::postMidi(const ControlEvent& event)
{
    midi_.push(event);
    wake();
}

void ControlInputs::postDmx(const DmxFrame& frame)
{
    dmx_.push(frame);
    wake();
}

bool ControlInputs::startDmx(const DmxReceiverSettings& settings, QString* why)
{
    return receiver_.start(settings, [this](const DmxFrame& f) { postDmx(f); }, why);
}

void ControlInputs::drain()
{
    take(true);
}

void ControlInputs::drainBetweenTicks()
{
    take(!LiveTicksRunning());
}

void ControlInputs::holdMidi(const ControlEvent& event)
{
    for (ControlEvent& held : heldMidi_)
        if (held.input == event.input) {
            held = event;
            ++coalesced_;
            return;
        }
    heldMidi_.push_back(event);
}

void ControlInputs::holdDmx(const DmxFrame& frame)
{
    for (DmxFrame& held : heldDmx_)
        if (held.universe == frame.universe && held.protocol == frame.protocol) {
            held = frame;
            ++coalesced_;
            return;
        }
    heldDmx_.push_back(frame);
}

void ControlInputs::take(bool everything)
{
    // A target that waits in an event loop of its own (a dialog) lets the
    // wake-up or the next tick come again: that round leaves the rings alone.
    if (draining_)
        return;
    draining_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{draining_};
    ControlMap& map = TheControlMap();
    // Learning takes the next input as it comes: nothing waits for the tick.
    everything = everything || map.learning();
    pendingMidi_.clear();
    if (everything) {
        // The held values are older than anything in the ring: they go first.
        pendingMidi_.insert(pendingMidi_.end(), heldMidi_.begin(), heldMidi_.end());
        heldMidi_.clear();
    }
    const size_t heldTaken = pendingMidi_.size();
    ControlEvent e;
    while (pendingMidi_.size() < heldTaken + 1024 && midi_.pop(e))
        pendingMidi_.push_back(e);
    bool appliedAny = false;
    for (size_t i = 0; i < pendingMidi_.size(); ++i) {
        const ControlEvent& ev = pendingMidi_[i];
        // A control change followed by a newer value of the same control is skipped.
        if (ev.input.source == ControlSource::MidiCc) {
            bool newer = false;
            for (size_t j = i + 1; j < pendingMidi_.size() && !newer; ++j)
                newer = pendingMidi_[j].input == ev.input;
            if (newer) {
                ++coalesced_;
                continue;
            }
            if (!everything && map.drivesAControl(ev.input) && heldMidi_.size() < MaxHeldMidi) {
                holdMidi(ev);
                continue;
            }
        }
        ++applied_;
        appliedAny = true;
        map.apply(ev);
    }
    pendingDmx_.clear();
    if (everything) {
        pendingDmx_.insert(pendingDmx_.end(), heldDmx_.begin(), heldDmx_.end());
        heldDmx_.clear();
    }
    const size_t heldFrames = pendingDmx_.size();
    DmxFrame f;
    while (pendingDmx_.size() < heldFrames + 64 && dmx_.pop(f)) {
        ++dmxTaken_;
        bool replaced = false;
        for (DmxFrame& earlier : pendingDmx_)
            if (earlier.universe == f.universe && earlier.protocol == f.protocol) {
                earlier = f; // the newest frame of a universe is all that counts
                ++coalesced_;
                replaced = true;
            }
        if (!replaced)
            pendingDmx_.push_back(f);
    }
    for (const DmxFrame& frame : pendingDmx_) {
        const bool whole = everything || heldDmx_.size() >= MaxHeldDmx;
        applyDmx(frame, whole);
        if (!whole)
            holdDmx(frame); // its effect channels at the tick
        appliedAny = appliedAny || whole;
    }
    if (appliedAny || !pendingDmx_.empty())
        Q_EMIT drained();
    if (!midi_.empty() || !dmx_.empty())
        wake(); // more than one round held: the rest at the next turn
}

void ControlInputs::applyDmx(const DmxFrame& frame, bool everything)
{
    // A frame taken between ticks runs only what must not wait; the tick runs
    // it whole (the channels already run are unchanged by then and skipped).
    if (everything)
        ++applied_;
    ControlMap& map = TheControlMap();
    auto last = lastFrame_.find(frame.universe);
    if (map.learning()) {
        // The channel the user moved: the first that differs from the last frame.
        if (last != lastFrame_.end()) {
            for (int c = 0; c < frame.count; ++c)
                if (frame.data[size_t(c)] != last->second.data[size_t(c)]) {
                    map.apply({{ControlSource::Dmx, frame.universe, c + 1}, frame.data[size_t(c)]});
                    break;
                }
        }
    } else {
        for (size_t i = 0; i < map.mappings().size(); ++i) {
            const ControlMapping m = map.mappings()[i];
            if (m.input.source != ControlSource::Dmx || m.input.channel != frame.universe
                || m.input.number > frame.count)
                continue;
            if (!everything && m.target.kind == TargetKind::Control)
                continue;
            map.applyChanged({m.input, frame.data[size_t(m.input.number - 1)]});
        }
    }
    fixture_.apply(frame, everything ? DmxFixture::Channels::All : DmxFixture::Channels::Immediate);
    if (last == lastFrame_.end())
        lastFrame_.emplace(frame.universe, frame);
    else
        last->second = frame;
}

bool ControlInputs::openMidi(const QString& server, QString* why)
{
    closeMidi();
    auto client = std::make_unique<MidiJackClient>(*this);
    if (!client->open(server, QStringLiteral("orv-control"), why))
        return false;
    midiClient_ = std::move(client);
    return true;
}

void ControlInputs::closeMidi()
{
    midiClient_.reset();
}

bool ControlInputs::midiOpen() const
{
    return midiClient_ != nullptr;
}

void ControlInputs::padLit(int page, int pad, bool lit)
{
    // The grid counts pages and pads from 1, the map from 0.
    for (const MidiFeedback& f : TheControlMap().padFeedback(page - 1, pad - 1, lit))
        feedback_.push(f);
}

void ControlInputs::reset()
{
    closeMidi();
    receiver_.stop();
    ControlEvent e;
    while (midi_.pop(e)) {
    }
    DmxFrame f;
    while (dmx_.pop(f)) {
    }
    MidiFeedback fb;
    while (feedback_.pop(fb)) {
    }
    heldMidi_.clear();
    heldDmx_.clear();
    lastFrame_.clear();
    fixture_ = DmxFixture{};
    applied_ = coalesced_ = dmxTaken_ = 0;
}

ControlInputs& TheControlInputs()
{
    static ControlInputs* inputs = [] {
        theInputs = new ControlInputs;
        return theInputs;
    }();
    return *inputs;
}
