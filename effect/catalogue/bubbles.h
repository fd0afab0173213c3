#pragma once
// Water effects: one bubble that rises and wobbles while it swells and bursts, and a bubble hit
// (a red flash, spark balls, two rings and a spray of twenty bubbles).
#include "effect/catalogue/catalogue_effect.h"

namespace halvex::core {
struct EffectRequest;
}

// Eases from the start to p1 and swings along p2 as it goes: the swing widens from a fifth of
// p2 to all of it and makes one and a half waves, so it is zero at the start and at a third
// and two thirds of the life. The curve is applied to the travel only.
bool AnimLerpWave3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                    const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);

namespace efEffect {

// One bubble rising 4 × size from the point, swinging to one side or the other, its four
// cells played along a cube and the last one held; null when the layer refused it.
CBBSprite* SpawnRisingBubble(const D3DXVECTOR3& position, float size);
// The bubble hit at the request's point and scale, with its two sounds.
void SpawnEffectId287(const halvex::core::EffectRequest& request);

} // namespace efEffect
