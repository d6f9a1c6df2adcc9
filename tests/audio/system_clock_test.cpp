/*
 * Drives a SystemShowClock through scripted steps against a fake time source, so seconds of show
 * time pass without waiting. Each case gets a fresh clock, and its steps build on the state left
 * by earlier ones. For each step the fake time is set first, then the action runs, then position
 * and state are read at that same instant.
 */
#include "audio/system_show_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Times count from the start of the case, not from the previous step, and may repeat when several
// actions happen at one instant.
struct Step {
    double at;                         // the fake clock's seconds when the step runs
    std::function<void(ShowClock&)> act;
    double position;                   // expected right after it
    ShowClock::State state;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

using S = ShowClock::State;

} // namespace

TEST(SystemShowClock, StartStopSeekAndLoopFollowTheSteadyClock)
{
    const auto start = [](ShowClock& c) { c.start(); };
    const auto stop = [](ShowClock& c) { c.stop(); };
    const auto none = [](ShowClock&) {};
    // The value is captured by copy because the returned action runs long after this call has
    // ended.
    const auto seek = [](double s) { return [s](ShowClock& c) { c.seek(s); }; };
    const auto loop = [](double f, double t) { return [f, t](ShowClock& c) { c.setLoop(f, t); }; };
    // Wrapping example: in a loop from 2 to 4 started at 0, time 9.25 has passed the end three
    // times, so the position is 9.25 - 3 * 2 = 3.25. A seek below zero is expected to land on 0.
    const std::vector<Case> cases = {
        {"stopped at first", {{5.0, none, 0.0, S::Stopped}, {9.0, none, 0.0, S::Stopped}}},
        {"runs and holds where it stopped",
         {{1.0, start, 0.0, S::Running}, {3.5, none, 2.5, S::Running}, {4.0, stop, 3.0, S::Stopped},
          {10.0, none, 3.0, S::Stopped}, {11.0, start, 3.0, S::Running}, {12.0, none, 4.0, S::Running}}},
        {"a second start changes nothing", {{0.0, start, 0.0, S::Running}, {2.0, start, 2.0, S::Running}}},
        {"seek while running and while stopped",
         {{0.0, start, 0.0, S::Running}, {1.0, seek(30.0), 30.0, S::Running}, {2.0, none, 31.0, S::Running},
          {2.0, stop, 31.0, S::Stopped}, {3.0, seek(7.0), 7.0, S::Stopped}, {4.0, none, 7.0, S::Stopped},
          {5.0, seek(-2.0), 0.0, S::Stopped}}},
        {"a loop wraps as often as it went round",
         {{0.0, loop(2.0, 4.0), 0.0, S::Stopped}, {0.0, start, 0.0, S::Running}, {3.0, none, 3.0, S::Running},
          {4.5, none, 2.5, S::Running}, {9.25, none, 3.25, S::Running}}},
        {"a run that began after the loop does not wrap",
         {{0.0, loop(2.0, 4.0), 0.0, S::Stopped}, {0.0, seek(5.0), 5.0, S::Stopped}, {0.0, start, 5.0, S::Running},
          {2.0, none, 7.0, S::Running}}},
        {"ending the loop plays on",
         {{0.0, loop(1.0, 2.0), 0.0, S::Stopped}, {0.0, start, 0.0, S::Running}, {2.5, none, 1.5, S::Running},
          {2.5, loop(0.0, 0.0), 1.5, S::Running}, {3.5, none, 2.5, S::Running}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at 100 shows that positions count from the clock's own start and not from the
        // time source's zero.
        double now = 100.0;
        // The clock reads `now` by reference, so the variable must be declared first and outlive
        // it.
        SystemShowClock clock([&now] { return now; });
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            now = 100.0 + s.at;
            s.act(clock);
            EXPECT_NEAR(clock.positionSeconds(), s.position, 1e-9) << "step " << i;
            EXPECT_EQ(clock.state(), s.state) << "step " << i;
        }
    }
}

TEST(SystemShowClock, SaysItIsTheSystemClock)
{
    SystemShowClock clock;
    EXPECT_EQ(clock.sourceName(), QStringLiteral("системные часы"));
}
