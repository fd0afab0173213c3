#pragma once
// Easing curves of the catalogue that more than one family of effects uses, by the names the
// recipes give them (EaseSqrtIn15 is beside its curve in ice.h).
#include "effect/catalogue/ice.h"

namespace efEffect {

// sqrt(t / 0.2) below 0.2, then 1: a ring that has closed at a fifth of its life.
inline constexpr auto* EaseSqrtIn20 = &EaseRiseSqrt20;
// 0 below 0.2, then rising straight to 1 at 0.5: a change that runs from 20 % to 50 % of the life.
float EaseRamp20To50(double t);

} // namespace efEffect
