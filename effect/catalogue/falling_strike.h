#pragma once
// Musical notes, the light tubes that rise and sink, the burst of tubes, glows and wind rings,
// and the skill flash of rising tubes; the falling strike's Update (the dispatcher builds it).
#include "effect/mesh/effect_model.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

// One bobbing note, cell `note` (0..11) of the 4 × 4 note sheet, at Q.
void SpawnEffectId603(const D3DXVECTOR3& q, int note, float size);
// A tube that widens to `radius` while it rises to `height` and sinks back; its top ring is
// transparent. Null when refused; bare (no picture, no channels) when its mesh cannot be made.
CEffectModel* SpawnEffectCylinder01(const D3DXVECTOR3& position, D3DCOLOR colour, float radius, float height,
                                    float top_radius, int layer, double lifetime, double delay);
// Four light tubes and six wind rings, `delay` seconds later.
void SpawnBallWindBurst(const D3DXVECTOR3& position, float scale, double delay);
// Six rising tubes with their ground rings, two shock rings and smoke.
void SpawnEffectId180(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
