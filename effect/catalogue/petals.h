#pragma once
// Falling petals and leaves (the class is the dispatcher's record `CSakura`, in_place.h), the
// rising petals of 585 and the healing leaves of 393.
#include "effect/catalogue/catalogue_effect.h"
#include "effect/dispatch/in_place.h"

namespace efEffect {

// Rising cherry petals on layer 5 from the centre, after the start delay.
CSakura* SpawnEffectId585(const D3DXVECTOR3& centre, float petal_size, D3DCOLOR colour, float spread, int count,
                          float ground_height, double duration, double start_delay);
// An area healing of radius a and height b at the point, and three waves of leaves falling
// through it, 0.2 s apart.
void SpawnHealingLeaves(const D3DXVECTOR3& position, float a, float b);

} // namespace efEffect
