#pragma once
// The timeline's frame changes on the program's JACK laser outputs at their
// very sample. While the player plays the timeline from the song's clock and
// an armed output (the main one or a further one) is a JACK driver on the
// song's server, each change of the coming stretch is made ahead as the
// effects tick would make it (the frame of that moment, the live effects and
// the beam with the effect lanes of that moment, the cue grid's blackout and
// master, then the output's optimiser, correction and blind zones) and placed
// at the server frame that plays that moment. Anything else (another driver,
// the tape, no timeline, another server) goes on with the tick's frame.
//
// Widget-free: the effects tick calls tick() after it made its own frame.
// The engine's state is the latest tick's for every frame made ahead (its
// movement goes on at the tick, not between the changes), and the working
// frame, the engine's buffers and state are as they were after each.
// A player that stops, an output disarmed or a failed link end the frames
// placed: the output goes back to the tick's frame, a stop to blanked points.
#include "devices/optimiser.h"
#include "timeline/show_player_timed_feed.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class LaserOutputs;

class TimedLaserFeed {
public:
    TimedLaserFeed();
    ~TimedLaserFeed();
    // One look ahead from the effects tick.
    void tick(LaserOutputs& outputs);
    // Ends the frames placed on every output (back to the tick's frame).
    void end(LaserOutputs& outputs);
    // Outputs whose frames are placed in time now.
    int feeding() const;
    // Frame changes placed so far, over every output.
    uint64_t framesPlaced() const;
    // Why the last feed ended on its own (a lost server), empty otherwise.
    const QString& lastError() const { return error_; }

private:
    struct Output;
    std::vector<std::unique_ptr<Output>> outputs_; // by output number, 0 the main one
    QString error_;
};

// The program's one feed, ticked by the effects tick.
TimedLaserFeed& LaserTimedFeed();
