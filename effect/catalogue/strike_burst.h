#pragma once
// Weapon strike bursts: a bright streak crossing the target in a screen direction, two ring
// meshes, two flashes and a circle of sparks, with an extra by strength (a smoke spiral, ice
// shards or a burst of bolts), shock rings and layered sounds; and the extras on their own.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

// The angle (degrees) that means "no streak".
float NoStreakAngle();

// The strike with a start delay; `lightning` above 0 adds the bolt burst, colour set 3 is green.
void SpawnSparkStrike(const D3DXVECTOR3& position, bool sounds, float size, float angle, float mirror, float length,
                      float lightning, bool rings, int colour_set, double delay);
// The strike with a smoke spiral of `spiral` length (none at 0), in the switched colours on
// request.
void SpawnEffectId144(const D3DXVECTOR3& position, bool sounds, float size, float angle, float mirror, float length,
                      float spiral, bool rings, bool switched);
// The strike with ice shards (`shards` above 0).
void SpawnEffectId308(const D3DXVECTOR3& position, bool sounds, float size, float angle, float mirror, float length,
                      float shards, bool rings);
// The three strengths of the smoke-spiral strike.
void SpawnEffectId199(const D3DXVECTOR3& position, float size, float angle, float mirror);
void SpawnEffectId200(const D3DXVECTOR3& position, float size, float angle, float mirror);
void SpawnEffectId201(const D3DXVECTOR3& position, float size, float angle, float mirror);
// Four arms of 40 smoke puffs each unwinding in the screen plane over 0.5 s.
void SpawnEffectId660(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float phi, float length, double delay);
// Twelve ice shards thrown out in a vertical disc.
void SpawnEffectId661(const D3DXVECTOR3& position, float size, double delay);
// Thirty short running bolts in all directions; a delay up to `lead` starts them at once.
void SpawnLightningBurst(const D3DXVECTOR3& position, float size, double delay, double lead);
// A strike without streak, ball bursts, shock rings and sparks.
void SpawnEffectId716(const D3DXVECTOR3& position, float size);

// The world direction of a screen angle (0 up the screen, positive toward its right).
D3DXVECTOR3 ScreenDirection(float phi);

} // namespace efEffect
