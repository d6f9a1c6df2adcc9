#include "live/cue_output_gate.h"

#include "core/store.h"
#include "live/cue_grid.h"

#include <algorithm>
#include <array>

namespace {
void* DrainOwner = nullptr;
LiveDrain Drain = nullptr;

// The output frame's colours as the engine left them at the last tick, before
// the gate, and the frame's length then: a blackout or master changed between
// ticks gates the same frame again at once.
std::array<PointAttr, BufferAttrCount> Ungated{};
static_assert(MaxPointIndex + 1 <= BufferAttrCount);
int32_t UngatedLeng = -1;
bool InTick = false;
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
    DrainOwner = owner;
    Drain = owner ? drain : nullptr;
}

void ClearLiveDrain(void* owner)
{
    if (DrainOwner == owner)
        SetLiveDrain(nullptr, nullptr);
}

void LiveTickBeforeEffects()
{
    InTick = true;
    if (Drain)
        Drain(DrainOwner);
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
