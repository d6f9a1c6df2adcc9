#include "live/cue_output_gate.h"

#include "core/store.h"
#include "live/cue_grid.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace {
// Who feeds outside control in at the tick: the OSC server, the MIDI and DMX inputs.
struct Feeder {
    void* owner = nullptr;
    LiveDrain drain = nullptr;
};
std::array<Feeder, 4> Feeders{};

// The output frame's colours as the engine left them at the last tick, before
// the gate, and the frame's length then: a blackout or master changed between
// ticks gates the same frame again at once.
std::array<PointAttr, BufferAttrCount> Ungated{};
static_assert(MaxPointIndex + 1 <= BufferAttrCount);
int32_t UngatedLeng = -1;
bool InTick = false;
std::chrono::steady_clock::time_point LastTick{};
bool Ticked = false;
std::function<void()> HandOver;
bool FollowingGrid = false;

int GatedCount(int32_t leng)
{
    return leng < 0 ? 0 : BoundedLeng(leng) + 1;
}

void RegateBetweenTicks()
{
    if (InTick || !HandOver || UngatedLeng < 0 || UsbBuffer[LengSlot] != UngatedLeng)
        return; // the tick gates it; or the frame changed since the tick: the next tick hands it over
    const int count = GatedCount(UngatedLeng);
    std::copy(Ungated.begin(), Ungated.begin() + count, UsbAttr);
    GateOutputAttrs(count, UsbAttr);
    HandOver();
}
} // namespace

void GateOutputAttrs(int count, PointAttr* attr)
{
    const CueGrid& grid = Cues();
    const int master = grid.master();
    if (!grid.blackout() && master >= CueMasterMax)
        return;
    for (int i = 0; i < count; ++i) {
        PointColour c = DecodeAttr(attr[i]);
        if (grid.blackout() || master == 0) {
            c.blanked = true;
        } else {
            c.r = uint8_t(c.r * master / CueMasterMax);
            c.g = uint8_t(c.g * master / CueMasterMax);
            c.b = uint8_t(c.b * master / CueMasterMax);
        }
        attr[i] = EncodeAttr(c);
    }
}

void SetLiveDrain(void* owner, LiveDrain drain)
{
    if (!owner)
        return;
    Feeder* free = nullptr;
    for (Feeder& f : Feeders) {
        if (f.owner == owner) {
            f.drain = drain;
            return;
        }
        if (!f.owner && !free)
            free = &f;
    }
    if (free)
        *free = Feeder{owner, drain};
}

void ClearLiveDrain(void* owner)
{
    for (Feeder& f : Feeders)
        if (f.owner == owner)
            f = Feeder{};
}

void LiveTickBeforeEffects()
{
    InTick = true;
    Ticked = true;
    LastTick = std::chrono::steady_clock::now();
    for (const Feeder& f : Feeders)
        if (f.owner && f.drain)
            f.drain(f.owner);
}

bool LiveTicksRunning()
{
    return Ticked && std::chrono::steady_clock::now() - LastTick < std::chrono::milliseconds(250);
}

void LiveTickAfterEffects()
{
    const int32_t leng = UsbBuffer[LengSlot];
    const int count = GatedCount(leng);
    std::copy(UsbAttr, UsbAttr + count, Ungated.begin());
    UngatedLeng = leng;
    GateOutputAttrs(count, UsbAttr);
    InTick = false;
}

void SetGateHandOver(std::function<void()> handOver)
{
    HandOver = std::move(handOver);
    UngatedLeng = -1;
    if (FollowingGrid)
        return;
    FollowingGrid = true;
    QObject::connect(&Cues(), &CueGrid::blackoutChanged, [] { RegateBetweenTicks(); });
    QObject::connect(&Cues(), &CueGrid::masterChanged, [] { RegateBetweenTicks(); });
}
