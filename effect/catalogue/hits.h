#pragma once
// What a landing blow leaves: impact bursts in the colours of a weapon or an element, blood
// splashes, the crossed double slash, the directional slash hit, small hit glows and growing
// circles. Each emits its particles at once and keeps nothing.
#include "core/effect_port.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

// Impact bursts: a flash turned by `rotation`, spark balls and (some) hit sparks.
void SpawnEffectId166(const D3DXVECTOR3& position, float scale, float rotation);
void SpawnHitImpactOrange(const D3DXVECTOR3& position, float scale, float rotation, double delay);
void SpawnEffectId169(const D3DXVECTOR3& position, float scale, float rotation);
void SpawnEffectId170(const D3DXVECTOR3& position, float scale, float rotation);
void SpawnHitImpactBlue(const D3DXVECTOR3& position, float scale, float rotation);
// Twelve blood sprites sliding outward; 174 adds a thirteenth at the centre.
void SpawnEffectId173(const D3DXVECTOR3& position, float scale);
void SpawnEffectId174(const D3DXVECTOR3& position, float scale);
// Two "hit2" streaks of length 1.5 × `length` turned by `rotation`.
void SpawnSlashStreak(const D3DXVECTOR3& position, float length, float width_factor, double lifetime, float rotation);
// The crossed double slash facing the camera, at `angle` on screen.
void SpawnEffectId600(const D3DXVECTOR3& position, float scale, float angle);
// The directional slash hit: the request's first value is the angle in degrees, its second
// the element (1..6).
void SpawnEffectId154(const halvex::core::EffectRequest& request, double delay);
void SpawnEffectId291(const halvex::core::EffectRequest& request);
void SpawnHitGlow(const D3DXVECTOR3& position, float scale, D3DCOLOR colour, double delay);
void SpawnGrowingCircle(const D3DXVECTOR3& position, float scale, D3DCOLOR colour, double delay);

// The rotation that turns +z onto the horizontal part of the camera's view direction (the
// identity when the camera looks straight along z, where that part has no direction).
D3DXMATRIX SlashFacing(const D3DXVECTOR3& view_direction);

} // namespace efEffect
