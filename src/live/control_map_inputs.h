#pragma once
// Where the outside inputs meet the control map. The MIDI client (JACK's
// process thread) and the DMX receiver (its own thread) post events and
// frames into fixed rings without allocating or locking; a wake-up on an
// eventfd brings the window thread to take them as soon as it is free. What
// must not wait (notes, commands, pads, the DMX intensity, blackout and cue
// channels) is applied then; an effect's value (a control change or a DMX
// channel driving a bound control) is held for the next effects tick, as an
// OSC message is, so that the window follows it after the tick's frame went
// out rather than before it. With no tick running everything applies at the
// wake-up. What piled up is coalesced: a control change or a DMX universe
// takes only its newest value; notes keep their order (a press and its
// release both count).
#include "live/control_map.h"
#include "live/control_map_queue.h"
#include "live/dmx_fixture.h"
#include "live/dmx_frame.h"
#include "live/dmx_receiver.h"

#include <QObject>

#include <memory>
#include <unordered_map>
#include <vector>

class MidiJackClient;
class QSocketNotifier;

class ControlInputs : public QObject {
    Q_OBJECT
public:
    ControlInputs();
    ~ControlInputs() override;

    // From any one producer thread each (MIDI: the JACK client; DMX: the receiver).
    void postMidi(const ControlEvent& event);
    void postDmx(const DmxFrame& frame);

    // Applies everything posted and held (each effects tick calls it; tests
    // may too); a call from inside a call does nothing.
    void drain();
    // What the wake-up does: with the effects tick running, applies what must
    // not wait and holds the effect values for the tick; else everything.
    void drainBetweenTicks();
    // Effect values waiting for the next tick (MIDI control changes, DMX universes).
    int heldValues() const { return int(heldMidi_.size() + heldDmx_.size()); }

    DmxFixture& fixture() { return fixture_; }
    DmxReceiver& dmxReceiver() { return receiver_; }
    // Starts receiving DMX into this hub.
    bool startDmx(const DmxReceiverSettings& settings, QString* why = nullptr);

    // MIDI in and out through JACK (a server name; empty: JACK's default).
    bool openMidi(const QString& server, QString* why = nullptr);
    void closeMidi();
    bool midiOpen() const;

    // Notes to send to the controllers (the MIDI client takes them from here).
    ControlQueue<MidiFeedback, 256>& feedback() { return feedback_; }
    // A pad's lit state changed (page and pad as the grid counts them, from
    // 1): the notes of its mappings go back out. The grid's padLit calls it.
    void padLit(int page, int pad, bool lit);

    int64_t appliedEvents() const { return applied_; }
    int64_t coalescedEvents() const { return coalesced_; }
    int64_t dmxFramesTaken() const { return dmxTaken_; } // applied or coalesced
    int64_t droppedEvents() const { return midi_.dropped() + dmx_.dropped(); }

    // Forget the universes seen and stop receiving (between tests).
    void reset();

Q_SIGNALS:
    void drained();

private:
    void wake();
    // Takes what the rings hold; `everything`: the held values too and every
    // target, else only what must not wait (the rest is held).
    void take(bool everything);
    void holdMidi(const ControlEvent& event);
    void holdDmx(const DmxFrame& frame);
    void applyDmx(const DmxFrame& frame, bool everything);
    ControlQueue<ControlEvent, 1024> midi_;
    ControlQueue<DmxFrame, 64> dmx_;
    ControlQueue<MidiFeedback, 256> feedback_;
    int wakeFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<ControlEvent> pendingMidi_;
    std::vector<DmxFrame> pendingDmx_;
    std::vector<ControlEvent> heldMidi_; // the newest value per control, for the tick
    std::vector<DmxFrame> heldDmx_;      // the newest frame per universe, for the tick
    std::unordered_map<uint16_t, DmxFrame> lastFrame_;
    DmxFixture fixture_;
    DmxReceiver receiver_;
    std::unique_ptr<MidiJackClient> midiClient_;
    int64_t applied_ = 0, coalesced_ = 0, dmxTaken_ = 0;
    bool draining_ = false;
};

// The editor's one hub (on the window thread).
ControlInputs& TheControlInputs();
