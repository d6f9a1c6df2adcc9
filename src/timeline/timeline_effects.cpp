/*
 * Lays the values of keyed controls over the input of the effects tick. The settings slots and the
 * bars are read first; then each lane value goes through its control's binding to a settings slot,
 * and from that slot to the input field it feeds, so a lane wins over what the control itself
 * holds.
 */
#include "timeline/timeline_effects.h"

#include "core/settings_slots.h"
#include "document/control_bindings.h"
#include "output/effects_engine.h"

#include <array>

namespace {
// The input field each settings slot a lane may key feeds.
int32_t* FieldOfSlot(EffectsInput& in, int slot)
{
    // A keyed slot without a case here has its lane value passed over silently, so a new engine
    // input needs its own line.
    switch (slot) {
    case Slot::MoveOn: return &in.moveOn;
    case Slot::RotateMode: return &in.rotateMode;
    case Slot::SizeMode: return &in.sizeMode;
    case Slot::ExchangeXY: return &in.exchangeXY;
    case Slot::InvertX: return &in.invertX;
    case Slot::InvertY: return &in.invertY;
    case Slot::BeamPosX: return &in.beamPosX;
    case Slot::BeamPosY: return &in.beamPosY;
    case Slot::BeamSizeX: return &in.beamSizeX;
    case Slot::BeamSizeY: return &in.beamSizeY;
    case Slot::BeamRotate: return &in.beamRotate;
    case Slot::MoveSpeedX: return &in.moveSpeedX;
    case Slot::MoveLevelX: return &in.moveLevelX;
    case Slot::MoveSpeedY: return &in.moveSpeedY;
    case Slot::MoveLevelY: return &in.moveLevelY;
    case Slot::RotateSpeed: return &in.rotateSpeed;
    case Slot::RotateSwing: return &in.rotateSwing;
    case Slot::SizeSpeedX: return &in.sizeSpeedX;
    case Slot::SizeLevelX: return &in.sizeLevelX;
    case Slot::SizeSpeedY: return &in.sizeSpeedY;
    case Slot::SizeLevelY: return &in.sizeLevelY;
    default: return nullptr; // keyed, but no input of the engine (the beam speed: the output's)
    }
}
} // namespace

void ApplyLaneValues(const std::vector<LaneValue>& lanes, EffectsInput& in)
{
    const auto& bindings = ControlBindings();
    for (const LaneValue& v : lanes) {
        // The index is used unchecked: it must be one LaneValuesAt gave, not the -1 of a default
        // LaneValue.
        const ControlBinding& b = bindings[size_t(v.binding)];
        if (int32_t* field = b.hasSlot() ? FieldOfSlot(in, b.slot) : nullptr) {
            *field = b.slotOf(v.value); // a bar's position is its slot's value
        }
    }
}

void TimelineEffectsInput(const int32_t* settings, const std::vector<LaneValue>& lanes, EffectsInput& in)
{
    // The lanes go last so that neither read can overwrite them.
    ReadEffectSlots(settings, in);
    ReadEffectBars(in);
    ApplyLaneValues(lanes, in);
}
