#pragma once
// The program as a DMX fixture: a lighting desk patches it at a start address
// of a universe and drives it over these channels (the guide's table):
//   +0  intensity         the cue grid's master, 0..100 %
//   +1  blackout          128 and above: blackout on
//   +2  cue page          the page the cue channel fires on (0: the first)
//   +3  cue               1..255 fires that pad of the page, 0 releases it
//   +4  rotation speed    +5 move level X   +6 move level Y
//   +7  move speed X      +8 move speed Y   +9 size level X   +10 size level Y
//   +11 beam position X   +12 beam position Y  +13 beam size X  +14 beam size Y
//   +15 beam rotation     +16 playback speed
// An effect channel spans its control's whole range (0 its lowest value, 255
// its highest). A channel runs its target only when its value changes.
#include "live/dmx_frame.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct DmxFixtureChannel {
    const char* name;    // Russian, translated in the "DmxFixture" context
    const char* command; // the command it drives (a value command of a bound control, or a cue command)
};

// The channel table, in channel order.
const std::vector<DmxFixtureChannel>& DmxFixtureProfile();

class DmxFixture {
public:
    bool enabled = false;
    int universe = 0; // 0..63999
    int start = 1;    // 1..512; channels past 512 are not used

    // Which channels apply() runs: all, or only those that must not wait for
    // the effects tick (intensity, blackout, the cue page and the cue).
    enum class Channels : uint8_t { All, Immediate };
    // Runs the targets of the channels that changed since the last frame of the universe.
    void apply(const DmxFrame& frame, Channels channels = Channels::All);
    // Forget the last values (the next frame runs every channel).
    void forget();
    int64_t refusedCount() const { return refused_; }

private:
    std::array<int, 32> last_{};
    std::array<bool, 32> haveLast_{}; // per channel: last_ holds a value
    int page_ = 0;
    int pad_ = -1; // the pad the cue channel holds, on padPage_
    int padPage_ = 0;
    int64_t refused_ = 0;
};
