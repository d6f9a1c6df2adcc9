#include "live/cue_output_gate.h"

#include "core/store.h"
#include "live/cue_grid.h"

namespace {
void* DrainOwner = nullptr;
LiveDrain Drain = nullptr;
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
    if (Drain)
        Drain(DrainOwner);
}

void LiveTickAfterEffects()
{
    const int32_t leng = UsbBuffer[LengSlot];
    GateOutputAttrs(leng < 0 ? 0 : BoundedLeng(leng) + 1, UsbAttr);
}
