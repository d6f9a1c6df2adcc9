#pragma once
// A show clock that chases a timecode coming in through JACK: SMPTE LTC on an
// audio input, or MIDI timecode or MIDI clock on a MIDI input. The position
// is the timecode plus an offset; it follows within a frame, goes on through
// a short drop-out (state Freewheel) and then holds (Stopped). start() and
// stop() switch the following on and off; seek and a loop do not apply to a
// time that comes from outside.
#include "audio/chase_clock_follower.h"
#include "audio/ltc_reader.h"
#include "audio/midi_timecode.h"
#include "audio/show_clock.h"

#include <atomic>
#include <memory>
#include <string>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

enum class TimecodeSource { Ltc, MidiTimecode, MidiClock };

struct TimecodeChaseOptions {
    std::string server;
    std::string clientName = "orv-animator-timecode";
    TimecodeSource source = TimecodeSource::Ltc;
    double ltcFps = 25.0;          // LTC's frame rate (MIDI timecode says its own)
    double offsetSeconds = 0.0;    // added to the timecode
    double freewheelSeconds = 1.0; // how long a drop-out is bridged
    double showTempo = 120.0;      // MIDI clock: the show's beats per minute, for its seconds
    std::string connectFrom;       // a port to connect to our input at open; empty: none
};

class JackTimecodeClock : public ShowClock {
public:
    explicit JackTimecodeClock(TimecodeChaseOptions options);
    ~JackTimecodeClock() override;

    bool open(QString& error);
    void close();

    double positionSeconds() const override;
    State state() const override;
    QString sourceName() const override;
    void start() override;
    void stop() override;
    void seek(double) override {}
    void setLoop(double, double) override {}

    void setOffset(double seconds) { offset_.store(seconds, std::memory_order_relaxed); }
    // How fast the timecode runs against its own frame rate (1: as it should;
    // for MIDI clock, its tempo over the show's), for the window to show.
    double rate() const;
    // At a server frame: for a test or an output that places frames in time.
    double positionAt(uint32_t frameTime) const;
    State stateAt(uint32_t frameTime) const;
    uint32_t frameTimeNow() const;
    // The server went away: the position goes on as after a drop-out, then holds.
    bool gone() const { return gone_.load(std::memory_order_acquire); }
    // Our input's full name ("client:ltc_in" or "client:midi_in").
    std::string inputPort() const;
    static constexpr const char* LtcPort = "ltc_in";
    static constexpr const char* MidiPort = "midi_in";

private:
    friend struct JackTimecodeCallbacks;
    void process(uint32_t frames);
    void publish(const ChaseSnapshot& s);
    bool snapshot(ChaseSnapshot& s) const;

    TimecodeChaseOptions options_;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::unique_ptr<LtcReader> ltc_;
    MidiTimecodeParser mtc_;
    MidiClockParser midiClock_;
    std::unique_ptr<ChaseClockFollower> follower_;
    std::atomic<double> offset_{0.0};
    std::atomic<bool> following_{false};
    std::atomic<bool> restart_{false};
    std::atomic<bool> gone_{false};              // the server went away or dropped us
    std::atomic<uint32_t> lastFrameTime_{0};     // the last period's first frame

    // The follower's snapshot for the other threads, under a sequence count.
    std::atomic<uint32_t> sequence_{0};
    static constexpr std::size_t Words = (sizeof(ChaseSnapshot) + 7) / 8;
    std::atomic<uint64_t> words_[Words];
};
