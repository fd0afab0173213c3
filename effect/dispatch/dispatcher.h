#pragma once
// Effects by id: `DispatchEffect` runs the body of a request's effect id (1..716), which makes
// that effect's pieces and starts its sounds. The effects it makes belong to the effect table;
// for the ids whose effect a caller holds (auras, effects on a puppet, flying fire balls,
// traps, barriers) it returns the main effect, else null. Any other id, and 106, 108 and 109,
// make the fallback smoke at the request's position and return null.
#include "core/effect_port.h"

class CEffect;

CEffect* DispatchEffect(const halvex::core::EffectRequest& request);

namespace efEffect {
// Whether the id is one whose main effect comes back to the caller.
bool IsHeldEffectId(int id);
} // namespace efEffect
