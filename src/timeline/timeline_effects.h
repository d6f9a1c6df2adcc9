#pragma once
// The effects tick's input under a timeline: the settings and the bars as
// they stand, with every keyed control at the value its lane holds.
#include "timeline/timeline_evaluation.h"

#include <cstdint>

struct EffectsInput;

// Fills `in` from the settings block and the bars (as the tick without a
// timeline does), then puts the lane values over them.
void TimelineEffectsInput(const int32_t* settings, const std::vector<LaneValue>& lanes, EffectsInput& in);
// Puts only the lane values over an input already filled.
void ApplyLaneValues(const std::vector<LaneValue>& lanes, EffectsInput& in);
